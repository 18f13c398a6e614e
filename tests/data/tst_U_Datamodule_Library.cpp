/*
 * Runs the shared data module against a test server that is built anew for each test. The
 * translation file lies beside the executable and must be written before a module is constructed,
 * because its localizer is already active or inactive right afterwards. A connection is reached in
 * two ways: the module opens its own from its parameters on the first query, which also sets role,
 * company and date format, or it is attached to a session someone else opened, which is left as it
 * is. Queries find the connection through the database name "Data_Base", not through the module
 * object.
 */
#include "data/U_Datamodule_Library.h"
#include "data/U_NORVA.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/Localizer.h"
#include "platform/ui/QueryTableView.h"
#include "server/SuiteServer.h"
#include "tests/support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The shared data module: its translation file, its own connection's session set-up, attaching
// to a host's connection, and SetEmpresa.
class DataModuleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void worksWithoutTranslationFile();
    void loadsTheTranslationFile_data();
    void loadsTheTranslationFile();
    void aNewModuleForgetsAnEarlierFile();
    void ownConnectionSelectsTheDefaultCompany_data();
    void ownConnectionSelectsTheDefaultCompany();
    void wrongRolePasswordStopsTheSetUp();
    void attachingRunsNoSetUpStatement();
    void setsTheCompany();

private:
    QString translationFile() const
    {
        return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    }
    void ownConnectionParams(TDataModule_Library &module, const QString &extra);
    std::unique_ptr<support::TestServer> norva;
};

// Runs once, before the first init(), so the driver is registered before any module opens a
// connection.
void DataModuleTest::initTestCase()
{
    server::registerDriver();
}

// A new server for each test keeps a company or role set in one session from reaching the next
// test.
void DataModuleTest::init()
{
    QFile::remove(translationFile());
    norva = std::make_unique<support::TestServer>();
    // A path that does not exist keeps the settings of the machine running the test out of it; the
    // role password then comes from the environment.
    qputenv("NORVA_SETTINGS", "/nonexistent/norva.ini");
    qputenv("NORVA_ROLE_PASSWORD", norva->credentials().rolePassword.toUtf8());
}

// Modules are locals of the test functions, so they are already destroyed when the server goes.
// The translation file is removed here too, so that none is left beside the executable.
void DataModuleTest::cleanup()
{
    QFile::remove(translationFile());
    norva.reset();
    qunsetenv("NORVA_ROLE_PASSWORD");
}

// Without a file text() hands back its second argument, the default wording. Constructing the
// module sets the connection's name and parameters but does not open it.
void DataModuleTest::worksWithoutTranslationFile()
{
    TDataModule_Library module;
    QVERIFY(!module.cxLocalizer.active());
    QCOMPARE(ui::QueryTableView::emptyText(), QStringLiteral("<Nenhum registro para exibir>"));
    QCOMPARE(module.cxLocalizer.text(QStringLiteral("cxSDateToday"), QStringLiteral("Today")), QStringLiteral("Today"));
    QCOMPARE(module.Database1.databaseName(), QStringLiteral("Data_Base"));
    QCOMPARE(module.Database1.driverName(), QStringLiteral("ORACLE"));
    QVERIFY(!module.Database1.connected());
    QCOMPARE(module.Database1.params().value(QStringLiteral("ENABLE INTEGERS")), QStringLiteral("FALSE"));
    QCOMPARE(module.Database1.params().value(QStringLiteral("ROWSET SIZE")), QStringLiteral("20"));
    QCOMPARE(module.siLangDispatcher_Main.languages(), QStringList({"Portuguese", "Spanish", "English"}));
}

void DataModuleTest::loadsTheTranslationFile_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QString>("today");
    // Portuguese is found by its section name, not its position: the sections before and after it
    // hold "Today" and "Hoy", and "Hoje" is expected.
    QTest::newRow("second language")
        << "[English]\ncxSDateToday=Today\n[Portuguese]\ncxSDateToday=Hoje\nscxGridNoDataInfoText=<Sem dados>\n[Spanish]\ncxSDateToday=Hoy\n"
        << "Hoje";
    QTest::newRow("one language only") << "[Portuguese]\ncxSDateToday=Hoje\n" << "Hoje";
    // The section exists but lacks the key, so the localizer is active and still answers with the
    // default passed to text().
    QTest::newRow("text missing in file") << "[English]\n[Portuguese]\ncxSDateNone=Nenhum\n" << "Today";
}

void DataModuleTest::loadsTheTranslationFile()
{
    QFETCH(QString, contents);
    QFile file(translationFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents.toUtf8());
    file.close();
    TDataModule_Library module;
    QVERIFY(module.cxLocalizer.active());
    QTEST(module.cxLocalizer.text(QStringLiteral("cxSDateToday"), QStringLiteral("Today")), "today");
    // The grids show the file's text for an empty result.
    QCOMPARE(ui::QueryTableView::emptyText(), contents.contains(QStringLiteral("<Sem dados>"))
                                                  ? QStringLiteral("<Sem dados>")
                                                  : QStringLiteral("<Nenhum registro para exibir>"));
}

// The host unloads the module and loads it again after the translation file went away: the new
// data module starts with an inactive localizer, not with the texts the earlier one loaded.
void DataModuleTest::aNewModuleForgetsAnEarlierFile()
{
    QFile file(translationFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Portuguese]\ncxSDateToday=Hoje\n");
    file.close();
    {
        // The inner scope destroys the first module before the file is removed and the second one
        // is made.
        TDataModule_Library first;
        QVERIFY(first.cxLocalizer.active());
    }
    QFile::remove(translationFile());
    TDataModule_Library second;
    QVERIFY(!second.cxLocalizer.active());
    QCOMPARE(second.cxLocalizer.text(QStringLiteral("cxSDateToday"), QStringLiteral("Today")), QStringLiteral("Today"));
}

// Only stores the parameters and opens nothing. The extra text is one NAME=value line, and an
// empty one is left out.
void DataModuleTest::ownConnectionParams(TDataModule_Library &module, const QString &extra)
{
    db::StringList parameters{QStringLiteral("SERVER NAME=") + norva->directory(),
                              QStringLiteral("USER NAME=") + norva->credentials().user,
                              QStringLiteral("PASSWORD=") + norva->credentials().password};
    if (!extra.isEmpty())
        parameters.add(extra);
    module.Database1.setParams(parameters);
}

// Anything but a plain number that fits gives company 1. The value is judged whole: the statement
// text begins with 2, yet the result is 1 and not 2.
void DataModuleTest::ownConnectionSelectsTheDefaultCompany_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("company");
    QTest::newRow("absent") << "" << 1;
    QTest::newRow("three") << "DEFAULT COMPANY=3" << 3;
    QTest::newRow("not a number") << "DEFAULT COMPANY=x" << 1;
    QTest::newRow("statement text") << "DEFAULT COMPANY=2); DELETE NORVA.USUARIO_EMPRESA; --" << 1;
    QTest::newRow("ten thousand digits") << "DEFAULT COMPANY=" + QString(10000, QLatin1Char('9')) << 1;
    QTest::newRow("empty") << "DEFAULT COMPANY=" << 1;
}

void DataModuleTest::ownConnectionSelectsTheDefaultCompany()
{
    QFETCH(QString, line);
    TDataModule_Library module;
    ownConnectionParams(module, line);
    QTEST(EmpresaAtual(), "company"); // the first query opens the module's own connection
    QVERIFY(module.Database1.connected());
    QVERIFY(!module.Database1.attached());
    // The national-language parameters are set: dates read day/month/four-digit year.
    db::Query query(QStringLiteral("Data_Base"));
    // to_date gets no mask, so the session's date format decides. Day 5 and month 3 are both valid
    // months, so a month-first format would give May instead of "MAR/24".
    query.setSql(QStringLiteral("select to_char(to_date('05/03/2024'), 'MON/YY') MES from dual"));
    query.open();
    QCOMPARE(query.field(0).asString(), QStringLiteral("MAR/24"));
}

// The first query opens the connection and fails at the role statement. The second finds the
// connection open and does not repeat the set-up, so it fails with a different error, at the
// routine itself.
void DataModuleTest::wrongRolePasswordStopsTheSetUp()
{
    qputenv("NORVA_ROLE_PASSWORD", "WRONG0PASSWORD");
    TDataModule_Library module;
    ownConnectionParams(module, QStringLiteral("DEFAULT COMPANY=2"));
    try {
        EmpresaAtual();
        QFAIL("the role statement should have failed");
    } catch (const db::Error &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("ORA-01979")), qPrintable(error.message()));
        // The message may end up on screen or in a log, so it must not carry the password.
        QVERIFY(!error.message().contains(QStringLiteral("WRONG0PASSWORD")));
    }
    QVERIFY(module.Database1.connected()); // the connection stays open
    // Without the role the session reaches none of the suite's routines.
    try {
        EmpresaAtual();
        QFAIL("the company routine should be out of reach without the role");
    } catch (const db::Error &error) {
        QCOMPARE(error.message(), QStringLiteral("ORA-00904: \"NORVA.PKG_NORVA.GET_EMPRESA\": invalid identifier"));
    }

    qputenv("NORVA_ROLE_PASSWORD", "X' or 1=1 --");
    TDataModule_Library other;
    ownConnectionParams(other, QString());
    QVERIFY_THROWS_EXCEPTION(db::Error, EmpresaAtual()); // a malformed setting never reaches SQL
}

// The host session has neither company nor role, and the module is given DEFAULT COMPANY=3, so any
// set-up statement run on attaching would show in the host's state. The host is declared first and
// so outlives the module that borrows it.
void DataModuleTest::attachingRunsNoSetUpStatement()
{
    auto host = server::Server::open(norva->directory()).connect(norva->credentials().user, norva->credentials().password);
    TDataModule_Library module;
    module.Database1.setParams(db::StringList{QStringLiteral("DEFAULT COMPANY=3")});
    module.Database1.attachHandle(host.get());
    QVERIFY(!host->state().company.has_value());
    QVERIFY(host->state().enabledRole.isEmpty());
    module.Database1.close();
    QVERIFY(host->prepare(QStringLiteral("select 1 from dual"))->step()); // let go, not closed
}

// Takes one module through both kinds of connection and changes the company on each.
void DataModuleTest::setsTheCompany()
{
    TDataModule_Library module;
    module.Database1.attachHandle(&norva->session());
    module.SetEmpresa(2);
    QCOMPARE(EmpresaAtual(), 2);
    // Closing lets go of the attached session, so the next query opens the module's own. That is a
    // new session whose set-up selects company 3; the 2 chosen before does not carry over.
    module.Database1.close();
    ownConnectionParams(module, QStringLiteral("DEFAULT COMPANY=3"));
    QCOMPARE(EmpresaAtual(), 3);
    // A company set after the set-up replaces the default for the open session, and the following
    // query does not bring the 3 back.
    module.SetEmpresa(2);
    QCOMPARE(EmpresaAtual(), 2);
}

// Creates the application object before the tests run; applicationDirPath(), used to place the
// translation file, needs it.
QTEST_MAIN(DataModuleTest)
#include "tst_U_Datamodule_Library.moc"
