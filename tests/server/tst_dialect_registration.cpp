// A connection opens only with every function its translations call: a function SQLite refuses to
// register stops the opening with an error that names it, rather than failing later as ORA-00904.
#include "platform/db/Error.h"
#include "server/sqlite/DialectFunctions.h"
#include "server/sqlite/ServerObjects.h"
#include "server/sqlite/Session.h"
#include "server/sqlite/SqliteConnection.h"

#include <QTest>

using namespace server;

// Checks that registering the SQL functions on a SQLite connection either makes them callable or
// raises a db::Error naming one that was refused. Each test opens its own in-memory database, so
// no registration carries over between tests. The refusal tests register once with success, leave
// a SELECT half read, then register the same functions again through errorOf, which turns the
// outcome into text to compare.
class TestDialectRegistration : public QObject {
    Q_OBJECT

private:
    // A statement under way on database: SQLite refuses to replace a function while one runs.
    static SqliteStatementHandle statementUnderWay(sqlite3 *database)
    {
        sqlite3_stmt *prepared = nullptr;
        sqlite3_prepare_v2(database, "SELECT 1 UNION ALL SELECT 2", -1, &prepared, nullptr);
        // The handle takes the statement before the first step, so it has an owner from here on
        // and can be returned to the caller.
        SqliteStatementHandle statement(prepared);
        // One step stops at the first of two rows, which leaves the statement active until it is
        // reset or finalized.
        if (sqlite3_step(prepared) != SQLITE_ROW)
            qFatal("the statement under way gives no row");
        return statement;
    }

    // Gives the message of the db::Error that registration throws, or a marker text when it throws
    // none. The marker matches none of the expected prefixes, so an unexpected success fails the
    // test and is shown in its output. Other exception types pass through.
    template <typename Registration>
    static QString errorOf(Registration registration)
    {
        try {
            registration();
        } catch (const db::Error &error) {
            return error.message();
        }
        return QStringLiteral("(registered)");
    }

private slots:
    void dialectFunctionsRegister()
    {
        const SqliteDatabaseHandle database = openSqliteDatabase(QStringLiteral(":memory:"));
        Session session;
        session.user = QStringLiteral("NORVA");
        registerDialectFunctions(database.get(), &session);
        sqlite3_stmt *prepared = nullptr;
        // SQLite resolves function names while preparing, so a missing function already fails
        // here, before any row is read.
        QCOMPARE(sqlite3_prepare_v2(database.get(), "SELECT norva_user(), norva_eq(1, 1), norva_lpad('7', 3, '0')", -1,
                                    &prepared, nullptr),
                 SQLITE_OK);
        const SqliteStatementHandle statement(prepared);
        QCOMPARE(sqlite3_step(prepared), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, 0))), QStringLiteral("NORVA"));
        QCOMPARE(sqlite3_column_int(prepared, 1), 1);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(prepared, 2))), QStringLiteral("007"));
    }

    void refusedDialectFunctionIsAnError()
    {
        const SqliteDatabaseHandle database = openSqliteDatabase(QStringLiteral(":memory:"));
        Session session;
        registerDialectFunctions(database.get(), &session);
        // Not read again, but it must stay in scope: its destruction would end the statement and
        // let the second registration succeed. Declared after database, it is also destroyed
        // before it.
        const SqliteStatementHandle running = statementUnderWay(database.get());
        const QString error = errorOf([&] { registerDialectFunctions(database.get(), &session); });
        QVERIFY2(error.startsWith(QStringLiteral("ORA-01034: ORACLE not available (")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("norva_eq")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("active statements")), qPrintable(error)); // SQLite's reason
    }

    void refusedServerRoutineIsAnError()
    {
        const SqliteDatabaseHandle database = openSqliteDatabase(QStringLiteral(":memory:"));
        Session session;
        ServerObjects objects(database.get(), session);
        objects.registerFunctions();
        const SqliteStatementHandle running = statementUnderWay(database.get());
        const QString error = errorOf([&] { objects.registerFunctions(); });
        QVERIFY2(error.startsWith(QStringLiteral("ORA-01034: ORACLE not available (")), qPrintable(error));
        // The registered name is schema and routine in lower case, joined by two underscores, for
        // what SQL calls NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO.
        QVERIFY2(error.contains(QStringLiteral("norva_mat__estoque_atual_almoxarifado")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestDialectRegistration)
#include "tst_dialect_registration.moc"
