/*
 * Runs the library's entry points against a test server and checks what they leave in the global
 * DataModule_Library. Around each test, init calls startUp before opening a new server, and
 * cleanup calls libExit, if the module still exists, before dropping that server. In between, a
 * test writes session rows with handOver, passes the address of the server's session to dbSync,
 * and reads the outcome through parameterLines, activeLanguage and rowsLeft. The first two of
 * these dereference the global, so they may be called only while the module is loaded.
 */
#include "data/U_Datamodule_Library.h"
#include "data/U_NORVA.h"
#include "library/LibraryShell.h"
#include "platform/db/Error.h"
#include "platform/db/FormatSettings.h"
#include "platform/ui/Application.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <sqlite3.h>

// The hand-over of the host's connection: the session rows become Database1's parameter list,
// the language is selected, the rows are deleted, and the host's connection is never closed.
class LibraryShellTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpCreatesTheDataModule();
    void withoutRowsTheListIsEmpty();
    void buildsLinesFromRows();
    void secondSyncFindsNoRows();
    void selectsTheLanguage_data();
    void selectsTheLanguage();
    void failedReadingKeepsEverything();
    void refusesAForeignHandle();
    void exitLeavesTheHostConnectionOpen();
    void unloadWithoutExitFreesTheDataModule();
    void loadingAgainStartsAtLanguageOne();

private:
    void handOver(const QString &name, const QVariant &value, double position);
    QStringList parameterLines() const { return DataModule_Library->Database1.params().lines(); }
    int activeLanguage() const { return DataModule_Library->siLangDispatcher_Main.activeLanguage(); }
    int rowsLeft() { return int(norva->scalar(QStringLiteral("select count(*) from norva.norva_session")).toNumber()); }
    std::unique_ptr<support::TestServer> norva;
};

void LibraryShellTest::init()
{
    // Set to something other than dd/mm/yyyy before startUp, so that finding that format
    // afterwards proves startUp put it there.
    db::FormatSettings::setShortDateFormat(QStringLiteral("d/m/yy"));
    library::startUp();
    norva = std::make_unique<support::TestServer>();
}

void LibraryShellTest::cleanup()
{
    // A test that ended with libExit or unload has already cleared the pointer, and libExit is not
    // called again for it.
    if (DataModule_Library != nullptr)
        library::libExit();
    norva.reset();
}

// Adds one session row. The position goes into n_value, which decides the order of the parameter
// lines, whatever the order of insertion.
void LibraryShellTest::handOver(const QString &name, const QVariant &value, double position)
{
    auto insert = norva->session().prepare(QStringLiteral("insert into norva.norva_session (name, c_value, n_value) values (:n, :c, :p)"));
    insert->bind(QStringLiteral("n"), db::Variant(name));
    insert->bind(QStringLiteral("c"), value.isNull() ? db::Variant() : db::Variant(value.toString()));
    insert->bind(QStringLiteral("p"), db::Variant(position));
    insert->step();
}

// A host that unloads the module and loads it again in the same process meets the state of a first
// load, not the language the previous load ended with.
void LibraryShellTest::loadingAgainStartsAtLanguageOne()
{
    handOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    library::dbSync(&norva->session());
    QCOMPARE(activeLanguage(), 3);
    library::libExit();
    library::unload();
    library::startUp();
    QCOMPARE(activeLanguage(), 1);
}

void LibraryShellTest::startUpCreatesTheDataModule()
{
    QVERIFY(DataModule_Library != nullptr);
    QVERIFY(!DataModule_Library->Database1.connected());
    QCOMPARE(DataModule_Library->Database1.params().value(QStringLiteral("OPEN MODE")), QStringLiteral("READ/WRITE"));
    QCOMPARE(db::FormatSettings::current().shortDateFormat, QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(activeLanguage(), 1);
}

void LibraryShellTest::withoutRowsTheListIsEmpty()
{
    library::dbSync(&norva->session());
    // Even the OPEN MODE line present after startUp is gone: a sync replaces the list instead of
    // adding to it.
    QVERIFY(parameterLines().isEmpty());
    QCOMPARE(activeLanguage(), 1);
    QVERIFY(DataModule_Library->Database1.attached());
    norva->run({QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(4); END;")});
    QCOMPARE(EmpresaAtual(), 4); // the module works on the host's session
}

void LibraryShellTest::buildsLinesFromRows()
{
    // Inserted out of order: position 1 comes out first, then 2, 3, 4 and 6. The rows at 5 and 0
    // give no line, because the prefix must match in case and stand at the start of the name.
    handOver(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("X"), 2);
    // Both occurrences of the prefix are removed, not just the leading one, so the name becomes
    // AB.
    handOver(QStringLiteral("*BDE*A*BDE*B"), QStringLiteral("dois"), 1);
    handOver(QStringLiteral("*BDE*"), QStringLiteral("só o prefixo"), 3);
    handOver(QStringLiteral("*BDE*NULO"), QVariant(), 4);
    handOver(QStringLiteral("*bde*MINUSCULO"), QStringLiteral("fica"), 5);
    handOver(QStringLiteral("OUTRO*BDE*"), QStringLiteral("fica"), 0);
    handOver(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("Y"), 6);
    library::dbSync(&norva->session());
    QCOMPARE(parameterLines(), QStringList({"AB=dois", "SERVER NAME=X", QString::fromUtf8("=só o prefixo"), "NULO=",
                                            "SERVER NAME=Y"}));
    // Lookup by name ignores case and, with SERVER NAME listed twice, returns the first line's X.
    QCOMPARE(DataModule_Library->Database1.params().value(QStringLiteral("server name")), QStringLiteral("X"));
    QCOMPARE(rowsLeft(), 2); // rows without the prefix stay
}

void LibraryShellTest::secondSyncFindsNoRows()
{
    handOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    handOver(QStringLiteral("*BDE*USER NAME"), QStringLiteral("ANA"), 2);
    library::dbSync(&norva->session());
    QCOMPARE(activeLanguage(), 2);
    QCOMPARE(parameterLines().size(), 2);
    // The first sync consumed the rows, so this one empties the list and falls back from language
    // 2 to 1.
    library::dbSync(&norva->session());
    QVERIFY(parameterLines().isEmpty());
    QCOMPARE(activeLanguage(), 1);
}

void LibraryShellTest::selectsTheLanguage_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("language");
    QTest::newRow("Spanish") << "2" << 2;
    QTest::newRow("English") << "3" << 3;
    QTest::newRow("not a number") << "x" << 1;
    QTest::newRow("fraction") << "2.5" << 1;
    // A null QString makes the test insert no row at all.
    QTest::newRow("missing") << QString() << 1;
    QTest::newRow("ten thousand digits") << QString(10000, QLatin1Char('7')) << 1;
    // The leading 2 must not count: the value is a language number as a whole or not at all.
    QTest::newRow("statement text") << "2; DELETE NORVA.NORVA_SESSION" << 1;
    QTest::newRow("blank") << "" << 1;
}

void LibraryShellTest::selectsTheLanguage()
{
    QFETCH(QString, value);
    // Starting from 3 makes an expected 1 show that dbSync resets the language rather than leaving
    // the start-up value.
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(3);
    if (!value.isNull())
        handOver(QStringLiteral("*BDE*LANGUAGE"), value, 1);
    library::dbSync(&norva->session());
    QTEST(activeLanguage(), "language");
}

void LibraryShellTest::failedReadingKeepsEverything()
{
    handOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    handOver(QStringLiteral("*BDE*KEY"), QStringLiteral("V"), 2);
    library::dbSync(&norva->session());
    // The first sync succeeded and set the state to be kept; this new row would change the
    // language to 3 if the next sync took effect.
    handOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 1);
    // The deletion fails on the server: nothing of the hand-over may change.
    char *message = nullptr;
    QCOMPARE(sqlite3_exec(norva->session().handle(),
                          "CREATE TEMP TRIGGER bloqueio BEFORE DELETE ON NORVA_SESSION "
                          "BEGIN SELECT RAISE(ABORT, 'ORA-00054: resource busy'); END;",
                          nullptr, nullptr, &message),
             SQLITE_OK);
    QVERIFY_THROWS_EXCEPTION(db::Error, library::dbSync(&norva->session()));
    QCOMPARE(parameterLines(), QStringList({"LANGUAGE=2", "KEY=V"}));
    QCOMPARE(activeLanguage(), 2);
    // The one row is the LANGUAGE=3 row: the failed sync must leave it for a later attempt.
    QCOMPARE(rowsLeft(), 1);
    QVERIFY(DataModule_Library->Database1.attached());
}

void LibraryShellTest::refusesAForeignHandle()
{
    // The address is valid and not null but points to a plain int, so dbSync has to reject it by
    // what it finds there.
    int notAConnection = 7;
    QVERIFY_THROWS_EXCEPTION(db::Error, library::dbSync(&notAConnection));
    QVERIFY(!DataModule_Library->Database1.connected());
}

void LibraryShellTest::exitLeavesTheHostConnectionOpen()
{
    library::dbSync(&norva->session());
    library::libExit();
    QVERIFY(DataModule_Library == nullptr);
    QCOMPARE(norva->scalar(QStringLiteral("select 41 + 1 from dual")), db::Variant(42.0));
}

// A host that unloads the module without calling LibExit first.
void LibraryShellTest::unloadWithoutExitFreesTheDataModule()
{
    library::dbSync(&norva->session());
    library::unload();
    QVERIFY(DataModule_Library == nullptr);
    // The data module must also leave the application's form list, which would otherwise keep a
    // pointer to a freed form.
    QVERIFY(ui::Application::instance().forms().empty());
    QCOMPARE(norva->scalar(QStringLiteral("select 41 + 1 from dual")), db::Variant(42.0));
}

QTEST_MAIN(LibraryShellTest)
#include "tst_LibraryShell.moc"
