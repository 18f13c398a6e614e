// norva-host: plays the suite's host program. Opens the server, prepares its session, writes the
// hand-over rows, loads the module, hands it the connection and calls its exports.
#include "host/AllocatorTuning.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/ModuleLoader.h"
#include "host/PrivateRuntimeFolder.h"
#include "host/ProcessLocale.h"
#include "host/RenderSignals.h"
#include "host/TerminalProgress.h"
#include "platform/cli/CommandLine.h"
#include "platform/db/Error.h"
#include "library/LibraryShell.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/MessageDialog.h"
#include "reports/GraficoRender.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"
#include "server/ConnectionMessages.h"
#include "server/Server.h"
#include "server/SuiteServer.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int check(const HostOptions &options)
{
    HostSession session(options);
    const QStringList keys = session.writeHandOver(options);
    ModuleLoader module;
    module.dbSync(0, &session.connection(), 0);
    const int left = session.handOverRowsLeft();
    out() << "Módulo carregado: " << ModuleLoader::defaultPath() << "\n";
    out() << "Parâmetros entregues ao módulo (" << keys.size() << "):\n";
    for (const QString &key : keys)
        out() << "  " << key << "\n";
    out() << "Linhas de entrega restantes após DBSync: " << left << "\n";
    out() << "Idioma: " << options.language << "\n";
    module.libExit();
    out() << "LibExit concluído; a conexão do host continua aberta.\n";
    out().flush();
    return left == 0 ? 0 : 1;
}

// Shows a failure that happened before the module took over its errors: in a plain box (a person
// started the window, maybe from the desktop's menu, and sees no terminal) and on stderr.
void reportStartFailure(const QString &text)
{
    err() << text << "\n";
    err().flush();
    // Off screen no one could see or close the box.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        ui::messageDialog(text, ui::DialogType::Error, ui::DialogButton::OK);
}

// Opens the report window through the module's export and unloads the module when it closes. Until
// DBSync has handed the connection over, failures show in the host's own plain box; afterwards
// the module's error dialog shows them.
int window(const HostOptions &options)
{
    std::unique_ptr<HostSession> started;
    std::unique_ptr<ModuleLoader> loaded;
    try {
        started = std::make_unique<HostSession>(options);
        started->writeHandOver(options);
        loaded = std::make_unique<ModuleLoader>();
        loaded->dbSync(0, &started->connection(), 0);
    } catch (...) {
        reportStartFailure(ui::Application::exceptionText(std::current_exception()));
        return 1;
    }
    ModuleLoader &module = *loaded;
    auto open = reinterpret_cast<ReportExportFunction>(module.symbol("Ex_F_Rel_GraficoAcompanhamentoEstoque"));
    if (open == nullptr)
        throw std::runtime_error("O módulo não exporta Ex_F_Rel_GraficoAcompanhamentoEstoque");
    open(0, options.modeless ? 0 : 1);
    if (options.modeless && !QApplication::topLevelWidgets().isEmpty()) {
        QApplication::setQuitOnLastWindowClosed(true);
        QApplication::exec();
    }
    module.libExit();
    return 0;
}

// The report without a window: the same form, filled as a user fills it, written to a PDF file,
// a workbook, or both from one run. On a terminal the run shows how far it is.
int render(const HostOptions &options)
{
    // A signal from here on removes what the run has written aside; the files at the outputs'
    // paths stay as they were.
    removeTemporariesOnSignals();
    // This program's own process: the PDF writer's per-page buffers stay in its heap (see the
    // function). The module, loaded into a host, leaves its host's allocator alone.
    keepLargeBlocksInHeap();
    HostSession session(options);
    session.writeHandOver(options);
    library::startUp();
    bool refused = false;
    TerminalProgress progress;
    ui::DialogSeam::setMessageAnswerer([&](const ui::MessageRequest &request) {
        progress.clear();
        err() << request.text << "\n";
        err().flush();
        refused = refused || request.type == ui::DialogType::Error || request.type == ui::DialogType::Warning;
        return ui::ModalResult::OK;
    });
    library::dbSync(&session.connection());
    // After DBSync, which installs the module's error dialog: a scripted run has no one to answer
    // it, so errors go to stderr, in Portuguese words where the server's text has them, the
    // server's own text on the next line.
    ui::Application::instance().setExceptionHandler([&](std::exception_ptr error) {
        progress.clear();
        err() << server::connectionFailureText(session.server(), ui::Application::exceptionText(error)) << "\n";
        err().flush();
        refused = true;
    });
    GraficoOutput written;
    GraficoFilters filters;
    filters.company = options.company;
    filters.warehouse = options.warehouse;
    filters.family = options.family;
    filters.material = options.material;
    filters.from = options.from;
    filters.to = options.to;
    filters.projection = options.projection;
    GraficoProgress shown;
    if (progress.shown())
        shown = [&](int pages, int materials) { progress.show(TerminalProgress::text(!options.pdfFile.isEmpty(), pages, materials)); };
    bool empty = false;
    const bool done = ui::Application::instance().invoke([&] {
        try {
            written = renderGraficoAcompanhamentoEstoque(filters, options.pdfFile, options.xlsxFile, shown);
        } catch (const RelatorioVazio &) {
            empty = true; // its sentence is on stderr; no file was written
        }
    });
    progress.clear();
    library::libExit();
    err().flush();
    if (empty)
        return 3;
    if (!done || refused)
        return 1;
    if (!options.pdfFile.isEmpty())
        out() << written.pages << " página(s) gravada(s) em " << options.pdfFile << "\n";
    if (!options.xlsxFile.isEmpty())
        out() << written.materials << " material(is) gravado(s) em " << options.xlsxFile << "\n";
    out().flush();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    HostOptions options;
    QString error;
    if (!options.parse(arguments, error)) {
        err() << error << "\n";
        return 2;
    }
    if (options.help) {
        out() << HostOptions::usage();
        return 0;
    }
    if (options.version) {
        out() << cli::versionText(QStringLiteral("norva-host")) << "\n";
        return 0;
    }
    // A run without a window starts no other program: it may have a runtime folder of its own,
    // where the session gives none, so that Qt does not warn of its absence on the terminal.
    std::optional<PrivateRuntimeFolder> runtimeFolder;
    if (options.mode != HostOptions::Mode::Window)
        runtimeFolder.emplace();
    preferBrazilianLocale();
    // Without a display the host still runs: windows go to Qt's offscreen platform.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    server::registerDriver();
    try {
        switch (options.mode) {
        case HostOptions::Mode::Check:
            return check(options);
        case HostOptions::Mode::Render:
            return render(options);
        case HostOptions::Mode::Window:
            return window(options);
        }
    } catch (const db::Error &failure) {
        err() << failure.message() << "\n";
    } catch (const std::exception &failure) {
        err() << QString::fromLocal8Bit(failure.what()) << "\n";
    }
    return 1;
}
