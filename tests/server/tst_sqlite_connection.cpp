/*
 * Exercises the SQLite connection against a real database file: SQL goes in through prepare, bind
 * and step, and values come back in the kinds of the db layer. Before each test function init
 * opens a new connection on the same file and rebuilds the item table, so a test may change its
 * rows without upsetting the next. The tests cover value kinds, named parameters, dates, errors
 * and opening a file by path.
 */
#include "platform/db/Error.h"
#include "server/sqlite/SqliteConnection.h"

#include <QTemporaryDir>
#include <QTest>

using db::Variant;

class TestSqliteConnection : public QObject {
    Q_OBJECT

private:
    QTemporaryDir directory;
    // Declared after directory and so destroyed before it: the connection is gone when the folder
    // is removed.
    std::unique_ptr<server::SqliteConnection> connection;

    void run(const QString &sql)
    {
        auto statement = connection->prepare(sql);
        while (statement->step()) {
        }
    }

private slots:
    void init()
    {
        QVERIFY(directory.isValid());
        connection = std::make_unique<server::SqliteConnection>(directory.filePath(QStringLiteral("plain.db")));
        connection->execute(QStringLiteral(
            "DROP TABLE IF EXISTS item;"
            "CREATE TABLE item(code NUMBER, name VARCHAR2(40), moved DATE, picture BLOB);"
            "INSERT INTO item VALUES (1, 'um', 45356.0, x'424D');"        // 05/03/2024
            "INSERT INTO item VALUES (2, 'dois', '2024-03-10 12:00:00', NULL);"));
    }

    void valuesArriveInTheLayersKinds()
    {
        auto statement = connection->prepare(QStringLiteral("select code, name, moved, picture from item order by code"));
        QCOMPARE(statement->columnCount(), 4);
        QCOMPARE(statement->columnKind(0), Variant::Kind::Number);
        QCOMPARE(statement->columnKind(2), Variant::Kind::DateTime);
        QVERIFY(statement->step());
        QCOMPARE(statement->value(0), Variant(1.0));
        QCOMPARE(statement->value(1), Variant(QStringLiteral("um")));
        QCOMPARE(statement->value(2), Variant(db::DateTime(45356.0)));
        QCOMPARE(statement->value(3), Variant::fromBytes(QByteArray("BM")));
        QVERIFY(statement->step());
        // An ISO text in a date column reads as the date it names: 10/03/2024 at noon.
        QCOMPARE(statement->value(2), Variant(db::DateTime(45361.5)));
        QVERIFY(statement->value(3).isNull());
        QVERIFY(!statement->step());
        // A finished statement stays finished; bare sqlite3_step would start it over after its
        // last row.
        QVERIFY(!statement->step());
    }

    void parametersBindByNameWithoutRegardToCase()
    {
        // With :code = 1 and :1 = 7, row 1 matches the first test. Row 2 meets code = 1 + 1, but 1
        // = 7 fails, so one row comes back.
        auto statement = connection->prepare(QStringLiteral(
            "select name from item where code = :Code or (code = :CODE + 1 and :code = :1)"));
        statement->bind(QStringLiteral("code"), Variant(1.0));
        statement->bind(QStringLiteral("1"), Variant(7.0));
        QVERIFY(statement->step());
        QCOMPARE(statement->value(0).toString(), QStringLiteral("um"));
        QVERIFY(!statement->step());
        // Binding again runs the statement afresh with the new values.
        statement->bind(QStringLiteral("CODE"), Variant(2.0));
        // Row 1 now fails both 1 = 2 and 1 = 3, and row 2 matches 2 = 2.
        QVERIFY(statement->step());
        QCOMPARE(statement->value(0).toString(), QStringLiteral("dois"));
        QVERIFY_THROWS_EXCEPTION(db::Error, statement->bind(QStringLiteral("other"), Variant(1.0)));
    }

    void datesBindAsDaysAndDmlCountsRows()
    {
        auto update = connection->prepare(QStringLiteral("update item set moved = :when where code >= :from"));
        update->bind(QStringLiteral("WHEN"), Variant(db::DateTime::fromParts(2024, 2, 29)));
        update->bind(QStringLiteral("from"), Variant(1.0));
        // An update yields no row, so its single step returns false; the count is read after it.
        // Both codes, 1 and 2, are >= 1.
        QVERIFY(!update->step());
        QCOMPARE(update->rowsAffected(), 2);
        // 29/02/2024 is day 45351, five before the 45356 of 05/03/2024; comparing with the bare
        // number shows that a day count was stored, not a text.
        auto check = connection->prepare(QStringLiteral("select count(*) from item where moved = 45351"));
        QVERIFY(check->step());
        QCOMPARE(check->value(0), Variant(2.0));
    }

    void failuresThrowAndLeaveTheConnectionUsable()
    {
        QVERIFY_THROWS_EXCEPTION(db::Error, connection->prepare(QStringLiteral("select nothing from nowhere")));
        // One statement for each prepare; several in one text go through execute, as in init.
        QVERIFY_THROWS_EXCEPTION(db::Error, connection->prepare(QStringLiteral("select 1; select 2")));
        QVERIFY_THROWS_EXCEPTION(db::Error, connection->prepare(QStringLiteral("  -- nothing")));
        // init does not drop this table, so no other test on this file may create the same name.
        run(QStringLiteral("create table unique_code(code NUMBER PRIMARY KEY)"));
        run(QStringLiteral("insert into unique_code values (1)"));
        QVERIFY_THROWS_EXCEPTION(db::Error, run(QStringLiteral("insert into unique_code values (1)")));
        // The refused duplicate left one row, and the connection still answers.
        auto statement = connection->prepare(QStringLiteral("select count(*) from unique_code"));
        QVERIFY(statement->step());
        QCOMPARE(statement->value(0), Variant(1.0));
    }

    void openSqliteFileGivesALiveConnection()
    {
        auto plain = server::openSqliteFile(directory.filePath(QStringLiteral("other.db")));
        QCOMPARE(db::Connection::fromHandle(plain.get()), plain.get());
        auto statement = plain->prepare(QStringLiteral("select 'x' || :a"));
        statement->bind(QStringLiteral("A"), Variant(QStringLiteral("y")));
        QVERIFY(statement->step());
        QCOMPARE(statement->value(0).toString(), QStringLiteral("xy"));
    }
};

QTEST_GUILESS_MAIN(TestSqliteConnection)
#include "tst_sqlite_connection.moc"
