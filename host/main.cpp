// norva-host: plays the suite's host program. Opens the server, prepares its session, writes the
// hand-over rows, loads the module, hands it the connection and calls its exports.
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/ModuleLoader.h"
#include "platform/db/Error.h"
#include "server/Server.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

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
        return error == HostOptions::usage() ? 0 : 2;
    }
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
        case HostOptions::Mode::Window:
            err() << "O relatório ainda não faz parte deste módulo; use 'norva-host check'.\n";
            return 2;
        }
    } catch (const db::Error &failure) {
        err() << failure.message() << "\n";
    } catch (const std::exception &failure) {
        err() << QString::fromLocal8Bit(failure.what()) << "\n";
    }
    return 1;
}
