#include "platform/db/Database.h"
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "platform/db/postgres/PostgresPreparedStatements.h"
#include "platform/db/postgres/PostgresStatement.h"
#include "platform/db/Query.h"
#include "platform/db/StatementPrefetch.h"
#include "server/postgres/PostgresOracleErrors.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/HeldPort.h"
#include "tests/support/PostgresCluster.h"

#include <QtTest>
#include <memory>

Q_DECLARE_METATYPE(db::Variant)

namespace {

// Runs a statement to its end.
void run(db::Connection &connection, const QString &sql)
{
    const auto statement = connection.prepare(sql);
    while (statement->step()) {
    }
}

// The first column of the first row.
db::Variant scalar(db::Connection &connection, const QString &sql)
{
    const auto statement = connection.prepare(sql);
    return statement->step() ? statement->value(0) : db::Variant();
}

using support::errorOf;

// Keeps libpq's password settings (PGPASSWORD, PGPASSFILE) as they were and puts them back when
// it goes, so a test can change them.
class PasswordPlaces {
public:
    PasswordPlaces() : file(qgetenv("PGPASSFILE")), variable(qgetenv("PGPASSWORD")) {}
    ~PasswordPlaces()
    {
        file.isNull() ? qunsetenv("PGPASSFILE") : qputenv("PGPASSFILE", file);
        variable.isNull() ? qunsetenv("PGPASSWORD") : qputenv("PGPASSWORD", variable);
    }
    PasswordPlaces(const PasswordPlaces &) = delete;
    PasswordPlaces &operator=(const PasswordPlaces &) = delete;

private:
    QByteArray file;
    QByteArray variable;
};

} // namespace

// The PostgreSQL driver against a throw-away cluster: parameters, values both ways, column names
// and kinds, row sets, autocommit around open cursors, and errors with Oracle's codes.
class PostgresDriverTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void bindsNamedParameters();
    void refusesUnknownAndUnboundParameters();
    void carriesEveryValueKindBothWays();
    void reportsColumnNamesAndKinds();
    void fetchesRowsInRowSets();
    void runsShortQueriesWhole();
    void opensQueriesThroughTheLayer();
    void commitsEachStatementWhileCursorsAreOpen();
    void runsQueriesACursorCannotHold();
    void keepsOpenCursorsAcrossFailures();
    void runsQueriesTogether();
    void runsTogetherWhenThePreparedTextsAreDropped();
    void runsAQueryThatChangesDataAlone();
    void readsAheadInBatches();
    void cancelStopsAStatementRunWithOthers();
    void mapsServerErrors_data();
    void mapsServerErrors();
    void wordsErrorsAsTold();
    void mapsMissingPrivilege();
    void refusesLoginsClearly();
    void takesThePasswordFromLibpqsPlaces();
    void reportsALostConnection();

private:
    // Rows of a statement as text, one line a row ("1 100"), stepping it to its end.
    static QStringList rowsOf(db::Statement &statement);

    std::unique_ptr<support::PostgresCluster> cluster;
    std::unique_ptr<db::PostgresConnection> session;
};

void PostgresDriverTest::initTestCase()
{
    cluster = std::make_unique<support::PostgresCluster>();
    NORVA_REQUIRE_POSTGRES(*cluster);
    session = cluster->connect();
    for (const char *sql : {
             "create table pai (id integer primary key, nome varchar(10) not null, qtd numeric check (qtd >= 0))",
             "create table filho (id integer primary key, pai integer references pai (id))",
             "insert into pai values (1, 'um', 1), (2, 'dois', 2)",
             "insert into filho values (1, 1)",
             "create table grande as select g as codigo, 'Material ' || g as nome from generate_series(1, 100000) g",
             "create table diario (id integer, texto varchar(20))",
             "create sequence contador",
         })
        run(*session, QString::fromLatin1(sql));
}

void PostgresDriverTest::cleanupTestCase()
{
    session.reset();
    cluster.reset(); // the server stops and its folder goes
}

void PostgresDriverTest::bindsNamedParameters()
{
    const auto statement = session->prepare(QStringLiteral(
        "select :Valor + :VALOR as soma, :1 * 2 as dobro, :texto as texto, ':valor' as literal -- :nada\n"
        "from pai where id = :valor - 2"));
    statement->bind(QStringLiteral("valor"), 3);
    statement->bind(QStringLiteral("1"), 21);
    statement->bind(QStringLiteral("TEXTO"), QStringLiteral("Ação"));
    QVERIFY(statement->step());
    QCOMPARE(statement->value(0), db::Variant(6.0));
    QCOMPARE(statement->value(1), db::Variant(42.0));
    QCOMPARE(statement->value(2), db::Variant(QStringLiteral("Ação")));
    QCOMPARE(statement->value(3), db::Variant(QStringLiteral(":valor")));
    QVERIFY(!statement->step());

    // Binding again runs the statement afresh with the new value.
    statement->bind(QStringLiteral("valor"), 4);
    QVERIFY(statement->step());
    QCOMPARE(statement->value(0), db::Variant(8.0));
    QVERIFY(!statement->step());
    statement->bind(QStringLiteral("valor"), 9);
    QVERIFY(!statement->step());
}

void PostgresDriverTest::refusesUnknownAndUnboundParameters()
{
    const auto statement = session->prepare(QStringLiteral("select nome from pai where id = :id and qtd > :minimo"));
    QVERIFY(errorOf([&] { statement->bind(QStringLiteral("outro"), 1); }).startsWith(u"ORA-01036"));
    statement->bind(QStringLiteral("id"), 1);
    QVERIFY(errorOf([&] { statement->step(); }).startsWith(u"ORA-01008"));
}

void PostgresDriverTest::carriesEveryValueKindBothWays()
{
    run(*session, QStringLiteral("create table valores (n numeric, i integer, f double precision, t varchar(20), "
                                 "d date, ts timestamp, b bytea)"));
    const db::DateTime day(46371.0);                          // 15/12/2026
    const db::DateTime moment(46371.0 + 37815.25 / 86400.0); // 15/12/2026 10:30:15.250
    const QByteArray bytes("\x00\x01\xfe\xff", 4);
    const auto insert = session->prepare(QStringLiteral("insert into valores values (:n, :i, :f, :t, :d, :ts, :b)"));
    insert->bind(QStringLiteral("n"), 1234.5625);
    insert->bind(QStringLiteral("i"), -7);
    insert->bind(QStringLiteral("f"), 0.1);
    insert->bind(QStringLiteral("t"), QStringLiteral("Ação ç"));
    insert->bind(QStringLiteral("d"), day);
    insert->bind(QStringLiteral("ts"), moment);
    insert->bind(QStringLiteral("b"), db::Variant::fromBytes(bytes));
    QVERIFY(!insert->step());
    QCOMPARE(insert->rowsAffected(), 1);
    for (const char *name : {"n", "i", "f", "t", "d", "ts", "b"})
        insert->bind(QLatin1String(name), db::Variant());
    QVERIFY(!insert->step());
    QCOMPARE(insert->rowsAffected(), 1);

    const auto select = session->prepare(QStringLiteral("select * from valores order by n nulls last"));
    QVERIFY(select->step());
    QCOMPARE(select->value(0), db::Variant(1234.5625));
    QCOMPARE(select->value(1), db::Variant(-7.0));
    QCOMPARE(select->value(2), db::Variant(0.1));
    QCOMPARE(select->value(3), db::Variant(QStringLiteral("Ação ç")));
    QCOMPARE(select->value(4), db::Variant(day));
    QCOMPARE(select->value(5), db::Variant(moment));
    QCOMPARE(select->value(6), db::Variant::fromBytes(bytes));
    QVERIFY(select->step());
    for (int column = 0; column < 7; ++column)
        QVERIFY2(select->value(column).isNull(), qPrintable(QString::number(column)));
    QVERIFY(!select->step());

    // A bound value finds the row where the server compares it with the column's own type.
    const auto find = session->prepare(QStringLiteral(
        "select count(*) from valores where n = :n and f = :f and d = :d and ts = :ts and t = :t and b = :b"));
    find->bind(QStringLiteral("n"), 1234.5625);
    find->bind(QStringLiteral("f"), 0.1);
    find->bind(QStringLiteral("d"), day);
    find->bind(QStringLiteral("ts"), moment);
    find->bind(QStringLiteral("t"), QStringLiteral("Ação ç"));
    find->bind(QStringLiteral("b"), db::Variant::fromBytes(bytes));
    QVERIFY(find->step());
    QCOMPARE(find->value(0), db::Variant(1.0));

    // A null or text with nothing to tell its type is taken as text.
    const auto untyped = session->prepare(QStringLiteral("select :x is null, :y"));
    untyped->bind(QStringLiteral("x"), db::Variant());
    untyped->bind(QStringLiteral("y"), QStringLiteral("livre"));
    QVERIFY(untyped->step());
    QCOMPARE(untyped->value(0), db::Variant(1.0));
    QCOMPARE(untyped->value(1), db::Variant(QStringLiteral("livre")));
}

void PostgresDriverTest::reportsColumnNamesAndKinds()
{
    // The server's day is read between two readings of the local one: midnight may fall between.
    const QDate before = QDate::currentDate();
    const auto statement = session->prepare(QStringLiteral(
        "select id, nome as \"Nome Misto\", qtd Quantidade, current_date as hoje, now() as agora, "
        "localtimestamp as local, 1.5::real as real, true as sim, 'x'::bytea as dados, 7::bigint as grande, "
        "'y' as \"minúsculo\" from pai"));
    // The shape is known before the first row, as the query layer asks for it.
    QCOMPARE(statement->columnCount(), 11);
    const QStringList names{"ID",   "Nome Misto", "QUANTIDADE", "HOJE",  "AGORA",    "LOCAL",
                            "REAL", "SIM",        "DADOS",      "GRANDE", "minúsculo"};
    using Kind = db::Variant::Kind;
    const std::vector<Kind> kinds{Kind::Number, Kind::Text,   Kind::Number, Kind::DateTime, Kind::DateTime, Kind::DateTime,
                                  Kind::Number, Kind::Number, Kind::Bytes,  Kind::Number,   Kind::Text};
    for (int column = 0; column < 11; ++column) {
        QCOMPARE(statement->columnName(column), names[column]);
        QCOMPARE(statement->columnKind(column), kinds[size_t(column)]);
    }
    QVERIFY(statement->step());
    const QDate after = QDate::currentDate();
    QCOMPARE(statement->value(9), db::Variant(7.0));
    const db::Variant today = statement->value(3);
    QVERIFY2(today == db::Variant(db::DateTime::fromQDate(before)) || today == db::Variant(db::DateTime::fromQDate(after)),
             qPrintable(today.toString()));
    QVERIFY(errorOf([&] { statement->columnName(11); }).startsWith(u"ORA-01007"));
    QCOMPARE(session->sessionUser(), QStringLiteral("NORVA_ADMIN"));
}

void PostgresDriverTest::fetchesRowsInRowSets()
{
    const auto statement = session->prepare(QStringLiteral("select codigo, nome from grande where codigo > :desde order by codigo"));
    auto *rows = dynamic_cast<db::PostgresStatement *>(statement.get());
    QVERIFY(rows);
    statement->bind(QStringLiteral("desde"), 0);
    QVERIFY(statement->step());
    QCOMPARE(statement->value(0), db::Variant(1.0));
    QCOMPARE(statement->value(1), db::Variant(QStringLiteral("Material 1")));
    // One row set of the 100,000 rows has come from the server, not the table.
    QCOMPARE(rows->rowsFetched(), 100);
    for (int row = 2; row <= 101; ++row)
        QVERIFY(statement->step());
    QCOMPARE(statement->value(0), db::Variant(101.0));
    QCOMPARE(rows->rowsFetched(), 1100);
    int count = 101;
    double last = 0;
    while (statement->step()) {
        ++count;
        last = statement->value(0).toNumber();
    }
    QCOMPARE(count, 100000);
    QCOMPARE(last, 100000.0);
    QCOMPARE(rows->rowsFetched(), 100000);
    QVERIFY(!statement->step());
}

void PostgresDriverTest::runsShortQueriesWhole()
{
    // At most one row set: the rows come whole, in the query's order, and no cursor is left open.
    // (The counting query is left out: while a cursor is open, it joins that cursor's transaction.)
    const auto open = [&] {
        return scalar(*session, QStringLiteral("select count(*) from pg_cursors where is_holdable and statement not like '%pg_cursors%'"));
    };
    const auto shortQuery = session->prepare(QStringLiteral("select codigo from grande where codigo <= :ate order by codigo desc"));
    shortQuery->bind(QStringLiteral("ate"), 100);
    QVERIFY(shortQuery->step());
    QCOMPARE(shortQuery->value(0), db::Variant(100.0));
    QCOMPARE(dynamic_cast<db::PostgresStatement &>(*shortQuery).rowsFetched(), 100);
    QCOMPARE(open(), db::Variant(0.0));
    int count = 1;
    db::Variant last;
    while (shortQuery->step()) {
        ++count;
        last = shortQuery->value(0);
    }
    QCOMPARE(count, 100);
    QCOMPARE(last, db::Variant(1.0));

    // One row more: a cursor, the rows again from the first.
    shortQuery->bind(QStringLiteral("ate"), 101);
    QVERIFY(shortQuery->step());
    QCOMPARE(shortQuery->value(0), db::Variant(101.0));
    QCOMPARE(open(), db::Variant(1.0));
    count = 1;
    while (shortQuery->step())
        ++count;
    QCOMPARE(count, 101);
    QCOMPARE(open(), db::Variant(0.0));

    // A text that ends in a comment.
    QCOMPARE(scalar(*session, QStringLiteral("select count(*) from grande -- todos")), db::Variant(100000.0));

    // A long query is tried short once a session: the second run takes the next values of the
    // sequence, where a second short try would have skipped some.
    const QString numbers = QStringLiteral("select nextval('contador') from generate_series(1, 150)");
    double lastNumber = 0;
    const auto first = session->prepare(numbers);
    while (first->step())
        lastNumber = first->value(0).toNumber();
    const auto second = session->prepare(numbers);
    QVERIFY(second->step());
    QCOMPARE(second->value(0).toNumber(), lastNumber + 1);

    // A table changed under a short query the session has run: the query sees the new column, this
    // time and the next.
    run(*session, QStringLiteral("create table mudanca (id integer, nome varchar(10))"));
    run(*session, QStringLiteral("insert into mudanca values (1, 'um')"));
    const QString everything = QStringLiteral("select * from mudanca where id = :id");
    for (int time = 0; time < 2; ++time) {
        const auto before = session->prepare(everything);
        before->bind(QStringLiteral("id"), 1);
        QVERIFY(before->step());
        QCOMPARE(before->columnCount(), 2);
    }
    run(*session, QStringLiteral("alter table mudanca add column qtd integer default 7"));
    for (int time = 0; time < 2; ++time) {
        const auto after = session->prepare(everything);
        after->bind(QStringLiteral("id"), 1);
        QVERIFY(after->step());
        QCOMPARE(after->columnCount(), 3);
        QCOMPARE(after->value(2), db::Variant(7.0));
    }
}

void PostgresDriverTest::opensQueriesThroughTheLayer()
{
    db::Database database;
    database.setDatabaseName(QStringLiteral("Postgres_Base"));
    database.attachHandle(session.get());
    db::Query query(QStringLiteral("postgres_base"));
    query.setSql(QStringLiteral("select codigo, nome from grande where codigo >= :1 order by codigo"));
    query.paramByName(QStringLiteral("1")).setFloat(500);
    query.open();
    QCOMPARE(query.fetched(), 20); // the query's own row set, out of 99,501 rows
    QCOMPARE(query.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Material 500"));
    query.close();
    database.detach();
}

void PostgresDriverTest::commitsEachStatementWhileCursorsAreOpen()
{
    const auto other = cluster->connect();
    const auto cursor = session->prepare(QStringLiteral("select codigo from grande order by codigo"));
    QVERIFY(cursor->step());
    // The insert is committed on its own although a cursor is open: another session sees it.
    run(*session, QStringLiteral("insert into diario values (1, 'com cursor aberto')"));
    QCOMPARE(scalar(*other, QStringLiteral("select count(*) from diario where id = 1")), db::Variant(1.0));
    for (int row = 2; row <= 250; ++row)
        QVERIFY(cursor->step());
    QCOMPARE(cursor->value(0), db::Variant(250.0));
}

void PostgresDriverTest::runsQueriesACursorCannotHold()
{
    // Locking rows and changing data in a WITH: the server refuses them in a cursor, so they run
    // on their own.
    const auto locking = session->prepare(QStringLiteral("select nome from pai where id = :id for update"));
    locking->bind(QStringLiteral("id"), 2);
    QVERIFY(locking->step());
    QCOMPARE(locking->value(0), db::Variant(QStringLiteral("dois")));
    QVERIFY(!locking->step());
    QCOMPARE(locking->rowsAffected(), 0);

    const auto writing = session->prepare(
        QStringLiteral("with novo as (insert into diario values (:id, 'por with') returning id) select id * 10 from novo"));
    writing->bind(QStringLiteral("id"), 7);
    QVERIFY(writing->step());
    QCOMPARE(writing->value(0), db::Variant(70.0));
    QVERIFY(!writing->step());
    QCOMPARE(scalar(*cluster->connect(), QStringLiteral("select count(*) from diario where id = 7")), db::Variant(1.0));

    run(*session, QStringLiteral("insert into diario values (8, 'outro')"));
    const auto update = session->prepare(QStringLiteral("update diario set texto = :texto where id in (7, 8)"));
    update->bind(QStringLiteral("texto"), QStringLiteral("revisto"));
    QVERIFY(!update->step());
    QCOMPARE(update->rowsAffected(), 2);
}

void PostgresDriverTest::keepsOpenCursorsAcrossFailures()
{
    const auto first = session->prepare(QStringLiteral("select codigo from grande order by codigo"));
    QVERIFY(first->step());
    const auto second = session->prepare(QStringLiteral("select codigo from grande where codigo > 50000 order by codigo"));
    QVERIFY(second->step());
    // A statement that fails to prepare, and a query that fails while it runs, take neither open cursor.
    const auto missing = session->prepare(QStringLiteral("select * from tabela_que_nao_existe"));
    QVERIFY(errorOf([&] { missing->columnCount(); }).startsWith(u"ORA-00942"));
    const auto failing = session->prepare(QStringLiteral("select 1 / (codigo - 3) from grande order by codigo"));
    QVERIFY(errorOf([&] {
        while (failing->step()) {
        }
    }).startsWith(u"ORA-01476"));
    for (int row = 2; row <= 150; ++row)
        QVERIFY(first->step());
    QCOMPARE(first->value(0), db::Variant(150.0));
    QVERIFY(second->step());
    QCOMPARE(second->value(0), db::Variant(50002.0));
}

QStringList PostgresDriverTest::rowsOf(db::Statement &statement)
{
    QStringList rows;
    while (statement.step()) {
        QStringList values;
        for (int column = 0; column < statement.columnCount(); ++column)
            values.append(statement.value(column).toString());
        rows.append(values.join(u' '));
    }
    return rows;
}

namespace {

// A query of grande whose second column divides by (codigo - :zero): a run whose range holds
// :zero fails with a division by zero, and a text where a number belongs fails as a bad value.
const QString ratioQuery = QStringLiteral(
    "select codigo, 100 / (codigo - :zero::integer) as razao from grande where codigo between :de and :ate order by codigo");

db::StatementPrefetch::Parameters ratioParameters(const db::Variant &from, int to, int zero)
{
    return {{QStringLiteral("de"), from}, {QStringLiteral("ate"), db::Variant(double(to))},
            {QStringLiteral("zero"), db::Variant(double(zero))}};
}

} // namespace

void PostgresDriverTest::runsQueriesTogether()
{
    // Runs of one query started together: each gives what it gives alone, the failing ones fail
    // with the server's text and take none of the others with them, a long one reads in a cursor,
    // and a statement that changes data runs alone.
    const std::vector<db::StatementPrefetch::Parameters> runs = {
        ratioParameters(db::Variant(1.0), 3, 0),
        ratioParameters(db::Variant(4.0), 6, 5),                   // 100 / 0 at codigo 5
        ratioParameters(db::Variant(7.0), 9, 0),
        ratioParameters(db::Variant(QStringLiteral("abc")), 9, 0), // not a number
        ratioParameters(db::Variant(10.0), 250, 0),                // 241 rows: more than a row set
        ratioParameters(db::Variant(251.0), 252, 0),
    };
    std::vector<std::unique_ptr<db::Statement>> statements;
    std::vector<db::Statement *> started;
    for (const auto &parameters : runs) {
        statements.push_back(session->prepare(ratioQuery));
        for (const auto &[name, value] : parameters)
            statements.back()->bind(name, value);
        started.push_back(statements.back().get());
    }
    const auto insert = session->prepare(QStringLiteral("insert into diario values (:id, 'junto')"));
    insert->bind(QStringLiteral("id"), 31);
    started.push_back(insert.get());
    session->startTogether(started);

    // The short runs have their rows before their first step; the long one and the insert have
    // not run yet.
    const auto fetched = [&](size_t index) { return dynamic_cast<db::PostgresStatement &>(*statements[index]).rowsFetched(); };
    QCOMPARE(fetched(0), 3);
    QCOMPARE(fetched(2), 3);
    QCOMPARE(fetched(4), 0);
    QCOMPARE(scalar(*cluster->connect(), QStringLiteral("select count(*) from diario where id = 31")), db::Variant(0.0));

    QCOMPARE(rowsOf(*statements[0]), QStringList({"1 100", "2 50", "3 33"}));
    QCOMPARE(errorOf([&] { rowsOf(*statements[1]); }), QStringLiteral("ORA-01476: division by zero"));
    QCOMPARE(rowsOf(*statements[2]), QStringList({"7 14", "8 12", "9 11"}));
    QCOMPARE(errorOf([&] { rowsOf(*statements[3]); }), QStringLiteral("ORA-01722: invalid input syntax for type integer: \"abc\""));
    const QStringList longRun = rowsOf(*statements[4]);
    QCOMPARE(longRun.size(), 241);
    QCOMPARE(longRun.first(), QStringLiteral("10 10"));
    QCOMPARE(longRun.last(), QStringLiteral("250 0"));
    QCOMPARE(rowsOf(*statements[5]), QStringList({"251 0", "252 0"}));
    QVERIFY(!insert->step());
    QCOMPARE(insert->rowsAffected(), 1);

    // The failures are the ones each run gives alone, SQLSTATE included.
    const auto outcome = [&](db::Statement &statement) {
        try {
            rowsOf(statement);
        } catch (const db::Error &error) {
            return error.message() + u' ' + error.code();
        }
        return QStringLiteral("(sem erro)");
    };
    const auto bound = [&](const db::StatementPrefetch::Parameters &parameters) {
        auto statement = session->prepare(ratioQuery);
        for (const auto &[name, value] : parameters)
            statement->bind(name, value);
        return statement;
    };
    for (const size_t failing : {size_t(1), size_t(3)}) {
        const auto alone = bound(runs[failing]);
        const QString aloneOutcome = outcome(*alone);
        const auto together = bound(runs[failing]);
        const auto other = bound(runs[0]);
        session->startTogether({together.get(), other.get()});
        QCOMPARE(outcome(*together), aloneOutcome);
        QCOMPARE(rowsOf(*other), QStringList({"1 100", "2 50", "3 33"}));
    }
    QCOMPARE(scalar(*session, QStringLiteral("select count(*) from pai")), db::Variant(2.0)); // the session goes on
}

void PostgresDriverTest::runsTogetherWhenThePreparedTextsAreDropped()
{
    // A session keeps 200 prepared texts, then drops them all: here that happens between the
    // first text of the runs started together and the second, and the first still runs.
    const auto fresh = cluster->connect();
    for (int text = 0; text < db::PostgresPreparedStatements::capacity - 1; ++text)
        QCOMPARE(scalar(*fresh, QStringLiteral("select %1 as n").arg(text)), db::Variant(double(text)));
    std::vector<std::unique_ptr<db::Statement>> statements;
    for (const char *sql : {"select 1000 + :n", "select 2000 + :n", "select 3000 + :n"}) {
        statements.push_back(fresh->prepare(QString::fromLatin1(sql)));
        statements.back()->bind(QStringLiteral("n"), 7);
    }
    fresh->startTogether({statements[0].get(), statements[1].get(), statements[2].get()});
    QCOMPARE(rowsOf(*statements[0]), QStringList({"1007"}));
    QCOMPARE(rowsOf(*statements[1]), QStringList({"2007"}));
    QCOMPARE(rowsOf(*statements[2]), QStringList({"3007"}));
}

void PostgresDriverTest::runsAQueryThatChangesDataAlone()
{
    // Queries started together share a read-only transaction; a query whose function writes
    // cannot write there: it runs alone when stepped, writes once, and the queries after it still
    // come together.
    run(*session, QStringLiteral("create function anota(n numeric) returns numeric language sql volatile as "
                                 "$$ insert into diario values (n, 'anotado'); select n $$"));
    std::vector<std::unique_ptr<db::Statement>> statements;
    for (const char *sql : {"select 1000 + :n", "select anota(:n)", "select 2000 + :n", "select 3000 + :n"}) {
        statements.push_back(session->prepare(QString::fromLatin1(sql)));
        statements.back()->bind(QStringLiteral("n"), 41);
    }
    session->startTogether({statements[0].get(), statements[1].get(), statements[2].get(), statements[3].get()});
    const auto fetched = [&](size_t index) { return dynamic_cast<db::PostgresStatement &>(*statements[index]).rowsFetched(); };
    QCOMPARE(fetched(0), 1);
    QCOMPARE(fetched(1), 0);
    QCOMPARE(fetched(2), 1);
    QCOMPARE(fetched(3), 1);
    QCOMPARE(scalar(*cluster->connect(), QStringLiteral("select count(*) from diario where id = 41")), db::Variant(0.0));
    QCOMPARE(rowsOf(*statements[0]), QStringList({"1041"}));
    QCOMPARE(rowsOf(*statements[1]), QStringList({"41"}));
    QCOMPARE(rowsOf(*statements[2]), QStringList({"2041"}));
    QCOMPARE(rowsOf(*statements[3]), QStringList({"3041"}));
    QCOMPARE(scalar(*cluster->connect(), QStringLiteral("select count(*) from diario where id = 41")), db::Variant(1.0));
}

void PostgresDriverTest::readsAheadInBatches()
{
    // Nine runs read ahead, four at a time: the rows of each, the failure of the one that divides
    // by zero where it is asked for, and the others right before and after it.
    db::StatementPrefetch prefetch(cluster->connect(), ratioQuery, 4);
    for (int run = 0; run < 9; ++run)
        prefetch.queue(ratioParameters(db::Variant(double(10 * run + 1)), 10 * run + 2, run == 4 ? 42 : 0));
    const QList<QStringList> expected = {{"1 100", "2 50"}, {"11 9", "12 8"}, {"21 4", "22 4"}, {"31 3", "32 3"}, {},
                                         {"51 1", "52 1"},  {"61 1", "62 1"}, {"71 1", "72 1"}, {"81 1", "82 1"}};
    for (int run = 0; run < 9; ++run) {
        const db::StatementPrefetch::Parameters parameters =
            ratioParameters(db::Variant(double(10 * run + 1)), 10 * run + 2, run == 4 ? 42 : 0);
        if (run == 4) {
            QCOMPARE(errorOf([&] { prefetch.take(parameters); }), QStringLiteral("ORA-01476: division by zero"));
            continue;
        }
        const std::unique_ptr<db::Statement> rows = prefetch.take(parameters);
        QVERIFY(rows != nullptr);
        QCOMPARE(rowsOf(*rows), expected[run]);
    }
}

void PostgresDriverTest::cancelStopsAStatementRunWithOthers()
{
    // A statement that would count for hours, started with a short one before it and one after:
    // closing the read-ahead stops it on the server rather than waiting for its end.
    const QString sql = QStringLiteral("select count(*) from grande a, grande b where a.codigo <= :n");
    auto prefetch = std::make_unique<db::StatementPrefetch>(cluster->connect(), sql, 4);
    for (const int n : {1, 100000, 2})
        prefetch->queue({{QStringLiteral("n"), db::Variant(double(n))}});
    const auto watcher = cluster->connect();
    QTRY_COMPARE_WITH_TIMEOUT(scalar(*watcher, QStringLiteral("select count(*) from pg_stat_activity where state = 'active' "
                                                              "and query like '%grande a, grande b%' and pid <> pg_backend_pid()")),
                              db::Variant(1.0), 30000);
    QVERIFY(prefetch->running());
    prefetch.reset();
    QTRY_COMPARE_WITH_TIMEOUT(scalar(*watcher, QStringLiteral("select count(*) from pg_stat_activity "
                                                              "where query like '%grande a, grande b%' and pid <> pg_backend_pid()")),
                              db::Variant(0.0), 10000);
}

void PostgresDriverTest::mapsServerErrors_data()
{
    // Statements the server refuses, on the fixture of initTestCase (pai 1 has a child), with
    // the SQLSTATE the server gives each (PostgreSQL's table of error codes).
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sqlState");
    QTest::newRow("undefined table") << "select * from nada" << "ORA-00942" << "42P01";
    QTest::newRow("undefined column") << "select coluna_nada from pai" << "ORA-00904" << "42703";
    QTest::newRow("undefined function") << "select funcao_nada(1)" << "ORA-00904" << "42883";
    QTest::newRow("unique") << "insert into pai values (1, 'repetido', 0)" << "ORA-00001" << "23505";
    QTest::newRow("not null") << "insert into pai values (90, null, 0)" << "ORA-01400" << "23502";
    QTest::newRow("check") << "insert into pai values (91, 'negativo', -1)" << "ORA-02290" << "23514";
    QTest::newRow("foreign key, no parent") << "insert into filho values (90, 12345)" << "ORA-02291" << "23503";
    QTest::newRow("foreign key, children left") << "delete from pai where id = 1" << "ORA-02292" << "23503";
    QTest::newRow("division by zero") << "select 1 / 0" << "ORA-01476" << "22012";
    QTest::newRow("invalid number") << "select 'abc'::numeric" << "ORA-01722" << "22P02";
    QTest::newRow("value too long") << "insert into pai values (92, 'longo demais para dez', 0)" << "ORA-12899" << "22001";
    QTest::newRow("syntax") << "selec 1" << "ORA-00900" << "42601";
    QTest::newRow("more rows than one") << "select (select id from pai)" << "ORA-01427" << "21000";
}

void PostgresDriverTest::mapsServerErrors()
{
    QFETCH(QString, sql);
    QFETCH(QString, code);
    QFETCH(QString, sqlState);
    QString message;
    QString thrownState;
    try {
        run(*session, sql);
    } catch (const db::Error &error) {
        message = error.message();
        thrownState = error.code();
    }
    QVERIFY2(message.startsWith(code + QStringLiteral(": ")), qPrintable(message));
    QVERIFY2(message.size() > code.size() + 2, "the server's own text follows the code");
    QCOMPARE(thrownState, sqlState);
    // The session stays usable after the failure.
    QCOMPARE(scalar(*session, QStringLiteral("select count(*) from pai")), db::Variant(2.0));
}

void PostgresDriverTest::wordsErrorsAsTold()
{
    // Wordings that show what the driver hands them, in place of Oracle's codes.
    db::PostgresErrorTexts wording;
    wording.server = [](const QString &sqlState, const QString &message) {
        return QStringLiteral("[%1] %2").arg(sqlState, message);
    };
    wording.connect = [](const QString &, bool passwordNeeded) {
        return passwordNeeded ? QStringLiteral("login: no password") : QStringLiteral("login refused");
    };
    const db::PostgresAddress address = db::parsePostgresAddress(cluster->address());
    db::PostgresConnection worded(address, {}, cluster->adminPassword(), wording);
    try {
        run(worded, QStringLiteral("select * from nada"));
        QFAIL("a missing table is refused");
    } catch (const db::Error &error) {
        QCOMPARE(error.message(), QStringLiteral("[42P01] relation \"nada\" does not exist"));
        QCOMPARE(error.code(), QStringLiteral("42P01"));
    }
    // The session still runs statements after a worded failure.
    QCOMPARE(scalar(worded, QStringLiteral("select count(*) from grande")), db::Variant(100000.0));

    try {
        db::PostgresConnection refused(address, {}, QStringLiteral("Errada-%1").arg(QRandomGenerator::global()->generate()),
                                       wording);
        QFAIL("a wrong password is refused");
    } catch (const db::Error &error) {
        QCOMPARE(error.message(), QStringLiteral("login refused"));
        QCOMPARE(error.code(), QStringLiteral("28P01")); // invalid_password
    }
    try {
        const support::HeldPort silent;
        db::PostgresConnection nobody(
            db::parsePostgresAddress(QStringLiteral("postgresql://norva_admin@127.0.0.1:%1/postgres").arg(silent.port())), {},
            cluster->adminPassword(), wording);
        QFAIL("nothing listens on a held port");
    } catch (const db::Error &error) {
        QCOMPARE(error.message(), QStringLiteral("login refused"));
        QCOMPARE(error.code(), QStringLiteral("08001")); // no server answered with a state
    }
}

void PostgresDriverTest::mapsMissingPrivilege()
{
    run(*session, QStringLiteral("create role sem_acesso nologin"));
    run(*session, QStringLiteral("set role sem_acesso"));
    const QString message = errorOf([&] { run(*session, QStringLiteral("select * from pai")); });
    run(*session, QStringLiteral("reset role"));
    QVERIFY2(message.startsWith(u"ORA-01031: "), qPrintable(message));
}

void PostgresDriverTest::refusesLoginsClearly()
{
    db::registerPostgresDriver(server::postgresOracleWording());
    const QString wrong = QStringLiteral("Errada-%1").arg(QRandomGenerator::global()->generate());
    auto open = [&](const QString &address, const QString &password) {
        return errorOf([&] {
            db::Drivers::open(QStringLiteral("postgresql"),
                              db::StringList(QStringList{QStringLiteral("SERVER NAME=") + address,
                                                         QStringLiteral("PASSWORD=") + password}));
        });
    };
    const QString refused = open(cluster->address(), wrong);
    QVERIFY2(refused.startsWith(u"ORA-01017: "), qPrintable(refused));
    QVERIFY(refused.contains(u"password authentication failed"));
    QVERIFY2(!refused.contains(u"28P01") && !refused.contains(u"LOCATION"), qPrintable(refused));
    QVERIFY(!refused.contains(wrong));

    // No password given and none in libpq's usual places: the server asks for one in vain.
    QString none;
    {
        const PasswordPlaces places;
        qputenv("PGPASSFILE", "/nao/existe/pgpass");
        qunsetenv("PGPASSWORD");
        none = open(cluster->address(), QString());
    }
    QVERIFY2(none.startsWith(u"ORA-01017: "), qPrintable(none));

    const QString missing = open(cluster->address(QStringLiteral("banco_que_nao_existe")), cluster->adminPassword());
    QVERIFY2(missing.startsWith(u"ORA-12154: "), qPrintable(missing));
    QVERIFY(missing.contains(u"banco_que_nao_existe"));
    QVERIFY(!missing.contains(cluster->adminPassword()));

    // Nothing listens on a held port.
    const support::HeldPort silent;
    const QString nobody =
        open(QStringLiteral("postgresql://norva_admin@127.0.0.1:%1/postgres").arg(silent.port()), cluster->adminPassword());
    QVERIFY2(nobody.startsWith(u"ORA-12541: "), qPrintable(nobody));
    QVERIFY(!nobody.contains(cluster->adminPassword()));

    // The right password through the registered driver opens a session.
    const auto opened = db::Drivers::open(QStringLiteral("POSTGRESQL"),
                                          db::StringList(QStringList{QStringLiteral("SERVER NAME=") + cluster->address(),
                                                                     QStringLiteral("PASSWORD=") + cluster->adminPassword()}));
    QCOMPARE(opened->sessionUser(), QStringLiteral("NORVA_ADMIN"));
}

void PostgresDriverTest::takesThePasswordFromLibpqsPlaces()
{
    const db::PostgresAddress address = db::parsePostgresAddress(cluster->address());
    const PasswordPlaces places;
    qputenv("PGPASSFILE", "/nao/existe/pgpass");
    qputenv("PGPASSWORD", cluster->adminPassword().toLatin1());
    QCOMPARE(db::PostgresConnection(address).sessionUser(), QStringLiteral("NORVA_ADMIN"));

    qunsetenv("PGPASSWORD");
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("pgpass")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)); // libpq ignores a file others can read
    file.write(QStringLiteral("127.0.0.1:%1:postgres:norva_admin:%2\n").arg(cluster->port()).arg(cluster->adminPassword()).toLatin1());
    file.close();
    qputenv("PGPASSFILE", QFile::encodeName(file.fileName()));
    QCOMPARE(db::PostgresConnection(address).sessionUser(), QStringLiteral("NORVA_ADMIN"));
}

void PostgresDriverTest::reportsALostConnection()
{
    const auto doomed = cluster->connect();
    const db::Variant pid = scalar(*doomed, QStringLiteral("select pg_backend_pid()"));
    const auto terminate = session->prepare(QStringLiteral("select pg_terminate_backend(:pid::integer)"));
    terminate->bind(QStringLiteral("pid"), pid);
    QVERIFY(terminate->step());
    const QString lost = errorOf([&] { scalar(*doomed, QStringLiteral("select 1")); });
    QVERIFY2(lost.startsWith(u"ORA-03113: "), qPrintable(lost));
    const QString after = errorOf([&] { scalar(*doomed, QStringLiteral("select 1")); });
    QVERIFY2(after.startsWith(u"ORA-03114: "), qPrintable(after));
    try {
        scalar(*doomed, QStringLiteral("select 1"));
        QFAIL("a lost session runs nothing");
    } catch (const db::Error &error) {
        QCOMPARE(error.code(), QStringLiteral("08003")); // connection_does_not_exist
    }
}

QTEST_GUILESS_MAIN(PostgresDriverTest)
#include "tst_postgres_driver.moc"
