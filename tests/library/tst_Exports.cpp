#include "library/Library.h"
#include "platform/db/Error.h"
#include "tests/support/TestServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QtTest>
#include <dlfcn.h>
#include <functional>

namespace {

// The module's top-level window called name, if one exists and is visible.
QWidget *visibleWindow(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name && window->isVisible())
            return window;
    return nullptr;
}

bool windowExists(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return true;
    return false;
}

// Acts as the user once the module's window called name is on screen: the module's modal loops run
// the event loop, so a watcher started before the call sees the window while the call waits.
class WindowWatcher {
public:
    WindowWatcher(const QString &name, std::function<void(QWidget &)> act) : name(name), act(std::move(act))
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *window = visibleWindow(this->name)) {
                timer.stop();
                seen = true;
                this->act(*window);
            }
        });
        timer.start();
    }
    bool seen = false;

private:
    QString name;
    std::function<void(QWidget &)> act;
    QTimer timer;
};

// The module, loaded as the host loads it.
struct LoadedModule {
    LoadedModule() : handle(dlopen(NORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;
        dbSync = reinterpret_cast<DBSyncFunction>(dlsym(handle, "DBSync"));
        libExit = reinterpret_cast<LibExitFunction>(dlsym(handle, "LibExit"));
        open = reinterpret_cast<ReportExportFunction>(dlsym(handle, "Ex_F_Rel_GraficoAcompanhamentoEstoque"));
    }
    void *handle;
    DBSyncFunction dbSync = nullptr;
    LibExitFunction libExit = nullptr;
    ReportExportFunction open = nullptr;
};

} // namespace

// The built module as a host sees it: loaded with dlopen, driven through the C signatures of its
// exports, unloaded.
class ExportsTest : public QObject {
    Q_OBJECT
private slots:
    void exportsOnlyTheEntryPoints();
    void handsOverAndExits();
    void opensTheReport_data();
    void opensTheReport();
    void serverErrorShowsTheServersMessage();
};

void ExportsTest::exportsOnlyTheEntryPoints()
{
    void *module = dlopen(NORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(module != nullptr, dlerror());
    QVERIFY(dlsym(module, "DBSync") != nullptr);
    QVERIFY(dlsym(module, "LibExit") != nullptr);
    QVERIFY(dlsym(module, "_ZN7library6dbSyncEPKv") == nullptr); // nothing of the inside is visible
    QVERIFY(dlsym(module, "_Z11NomeEmpresad") == nullptr);
    dlclose(module);
}

void ExportsTest::handsOverAndExits()
{
    support::TestServer norva;
    norva.run({QStringLiteral("insert into norva.norva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)"),
               QStringLiteral("insert into norva.norva_session (name, c_value, n_value) values ('*BDE*USER NAME', 'NORVA', 2)")});
    void *module = dlopen(NORVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(module != nullptr, dlerror());
    auto dbSync = reinterpret_cast<DBSyncFunction>(dlsym(module, "DBSync"));
    auto libExit = reinterpret_cast<LibExitFunction>(dlsym(module, "LibExit"));

    int foreign = 0;
    QVERIFY_THROWS_EXCEPTION(db::Error, dbSync(17, &foreign, 42)); // refused, never dereferenced
    QCOMPARE(norva.scalar(QStringLiteral("select count(*) from norva.norva_session")), db::Variant(2.0));

    dbSync(17, &norva.session(), 42);
    QCOMPARE(norva.scalar(QStringLiteral("select count(*) from norva.norva_session")), db::Variant(0.0));
    libExit();
    QCOMPARE(dlclose(module), 0);
    QCOMPARE(norva.scalar(QStringLiteral("select 'aberta' from dual")), db::Variant(QStringLiteral("aberta")));
}

void ExportsTest::opensTheReport_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("modal") << true;
    QTest::newRow("modeless") << false;
}

// Ex_F_Rel_GraficoAcompanhamentoEstoque through its C signature: a modal call returns once the
// user has closed the form, which is then gone; a modeless call returns with the form on screen.
void ExportsTest::opensTheReport()
{
    QFETCH(bool, modal);
    support::TestServer norva;
    norva.run({QStringLiteral("insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa', 'SP')"),
               QStringLiteral("insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 1)")});
    LoadedModule module;
    QVERIFY2(module.handle != nullptr, dlerror());
    module.dbSync(0, &norva.session(), 0);
    const QString report = QStringLiteral("F_Rel_GraficoAcompanhamentoEstoque");
    WindowWatcher user(report, [](QWidget &window) { window.findChild<QAbstractButton *>(QStringLiteral("B_Sair"))->click(); });
    module.open(7, modal ? 1 : 0);
    if (modal) {
        QVERIFY(user.seen);
        QVERIFY(!windowExists(report));
    } else {
        QTRY_VERIFY(user.seen);
        QTRY_VERIFY(!windowExists(report)); // a closed modeless form frees itself
    }
    module.libExit();
    QCOMPARE(dlclose(module.handle), 0);
}

// A statement of the module fails on the server: the error dialog shows the server's message for
// it, not the error's text, and Enter closes it.
void ExportsTest::serverErrorShowsTheServersMessage()
{
    support::TestServer norva;
    // The report form reads the companies when it shows; their table is gone.
    norva.run({QStringLiteral("insert into norva.mensagem_erro values ('ORA-00942', 'Uma tabela do sistema não foi encontrada.')"),
               QStringLiteral("drop table norva_fis.empresa")});
    LoadedModule module;
    QVERIFY2(module.handle != nullptr, dlerror());
    module.dbSync(0, &norva.session(), 0);
    QString shown;
    WindowWatcher user(QStringLiteral("F_Erro"), [&](QWidget &dialog) {
        auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        shown = memo->toPlainText();
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Return);
    });
    module.open(0, 0);
    QTRY_VERIFY(user.seen);
    QCOMPARE(shown, QString::fromUtf8("Uma tabela do sistema não foi encontrada."));
    QTRY_VERIFY(visibleWindow(QStringLiteral("F_Erro")) == nullptr);
    if (QWidget *report = visibleWindow(QStringLiteral("F_Rel_GraficoAcompanhamentoEstoque")))
        report->close();
    module.libExit();
    QCOMPARE(dlclose(module.handle), 0);
}

QTEST_MAIN(ExportsTest)
#include "tst_Exports.moc"
