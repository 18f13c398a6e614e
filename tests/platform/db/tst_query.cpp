/*
 * Runs queries, fields, parameters and listeners against a real in-memory SQLite database. Each
 * test starts with a new host connection holding five material rows, attached to a Database under
 * the alias Data_Base; the queries name that alias and are never handed the Database itself. The
 * host connection therefore has to exist before the attach and outlive the attachment. A file-wide
 * counter, raised by an SQL function registered on the connection, shows how many rows SQLite has
 * really produced. The later tests replace parts of this setup, by detaching, closing or
 * connecting through a registered driver, and watch what queries and listeners do.
 */
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "server/sqlite/SqliteConnection.h"
#include "tests/support/FormatScope.h"

#include <QtTest>
#include <sqlite3.h>

namespace {

// Counts the rows SQLite has produced for a statement that calls counted(x).
int producedRows = 0;
// Hands its argument back unchanged, so wrapping a column in counted() adds to the tally without
// altering the result. It is registered with exactly one argument, so arguments[0] exists.
void countedFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    ++producedRows;
    sqlite3_result_value(context, arguments[0]);
}

// Follows a query and records what it is told; onClosed runs inside the close notification.
class RecordingListener : public db::QueryListener {
public:
    using db::QueryListener::listenTo;
    QStringList calls;
    std::function<void()> onClosed;
    void queryOpened() override { calls << QStringLiteral("opened"); }
    void queryClosed() override
    {
        calls << QStringLiteral("closed");
        // Calling an empty std::function throws std::bad_function_call, so listeners without a
        // handler skip this.
        if (onClosed)
            onClosed();
    }
};

} // namespace

// Queries over a real SQLite connection: parameters, fields, the lazy two-way cursor, local
// edits, handles and failures.
class QueryTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init() before and cleanup() after each test function, and again for each data
    // row, so edits and deletes in one test can't reach the next.
    void init();
    void cleanup();
    void bindsOneValueToEveryOccurrence();
    void refusesUnknownAndUnboundParameters();
    void keepsParameterValuesAcrossTextChanges();
    // QtTest pairs this with fieldKindsAndDisplayTexts() through the _data suffix; renaming one
    // without the other breaks the link.
    void fieldKindsAndDisplayTexts_data();
    void fieldKindsAndDisplayTexts();
    void fetchesLazily();
    void movesBothWays();
    void localEditsNeverReachTheServer();
    void failingStatementLeavesTheQueryClosed();
    void refusesForeignHandles();
    void detachLeavesTheHostConnectionUsable();
    void closingTheDatabaseClosesItsQueries();
    void opensItsOwnConnectionThroughADriver();
    void queryDyingFirstEndsTheBinding();
    void listenerDyingFirstEndsTheBinding();
    void listenerFollowsOneQueryAtATime();

private:
    // Declared before database because members are destroyed in reverse order: the Database goes
    // first even if cleanup() has not run.
    std::unique_ptr<server::SqliteConnection> host;
    std::unique_ptr<db::Database> database;
    void run(const QString &script) { host->execute(script); }
};

void QueryTest::init()
{
    host = std::make_unique<server::SqliteConnection>(QStringLiteral(":memory:"), QStringLiteral("NORVA"));
    // SQL functions belong to one connection, so every new host needs this registration. The two
    // null pointers at the end are the step and final callbacks, which a scalar function doesn't
    // have.
    sqlite3_create_function(host->handle(), "counted", 1, SQLITE_UTF8, nullptr, countedFunction, nullptr, nullptr);
    // Dates are stored as day numbers whose fraction is the time: 45357.75 is shown as 06/03/2024
    // 18:00:00, since 0.75 of a day is 18 hours. Row 2 has no cost and row 3 no date, for the null
    // cases.
    run(QStringLiteral("create table material (codigo number, nome varchar(40), custo number, data date);"
                       "insert into material values (1, 'Parafuso', 1234.5, 45356);"
                       "insert into material values (2, 'Porca', null, 45357.75);"
                       "insert into material values (3, 'Arruela', 0.25, null);"
                       "insert into material values (4, 'Prego', 7, 45000);"
                       "insert into material values (5, 'Rebite', 8, 45001);"));
    database = std::make_unique<db::Database>();
    database->setDatabaseName(QStringLiteral("Data_Base"));
    // Only a raw pointer is passed; the unique_ptr in host keeps ownership.
    database->attachHandle(host.get());
    // The counter is global and would otherwise carry over from the previous test.
    producedRows = 0;
}

// The Database goes first, while the connection it is attached to is still alive.
void QueryTest::cleanup()
{
    database.reset();
    host.reset();
}

void QueryTest::bindsOneValueToEveryOccurrence()
{
    db::Query query(QStringLiteral("data_base")); // aliases compare without regard to case
    query.sql().add(QStringLiteral("select count(*) QTD from material"));
    // Three spellings differing only in case make one parameter, so the single setFloat(2) below
    // fills all three places. No custo equals 2, so only the first two conditions find rows.
    query.sql().add(QStringLiteral(" where codigo = :Codigo or codigo + 1 = :CODIGO or custo = :codigo"));
    QCOMPARE(query.paramCount(), 1);
    query.paramByName(QStringLiteral("codigo")).setFloat(2);
    query.open();
    QCOMPARE(query.fieldByName(QStringLiteral("qtd")).asFloat(), 2.0); // codigo 2, and codigo 1 (1 + 1 = 2)

    db::Query numbered(QStringLiteral("Data_Base"));
    // The ':2' inside quotes is a plain string, not a parameter, which leaves :1, used twice, as
    // the only one.
    numbered.setSql(QStringLiteral("SELECT NOME FROM material WHERE codigo = :1 and ':2' <> :1"));
    QCOMPARE(numbered.paramCount(), 1);
    numbered.paramByName(QStringLiteral("1")).setText(QStringLiteral("3"));
    numbered.open();
    QCOMPARE(numbered.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Arruela"));
}

void QueryTest::refusesUnknownAndUnboundParameters()
{
    db::Query query(QStringLiteral("Data_Base"));
    // The line break ends the SQL comment, so :codigo is a real parameter while :comentario is
    // ignored and can't be looked up.
    query.setSql(QStringLiteral("select nome from material -- :comentario\nwhere codigo = :codigo"));
    QVERIFY_THROWS_EXCEPTION(db::Error, query.paramByName(QStringLiteral("comentario")));
    QVERIFY_THROWS_EXCEPTION(db::Error, query.open()); // :codigo has no value
    QVERIFY(!query.active());
}

void QueryTest::keepsParameterValuesAcrossTextChanges()
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select nome from material where codigo = :codigo"));
    query.paramByName(QStringLiteral("codigo")).setFloat(4);
    // Added after codigo was given its value. The line has no leading space, so the lines must be
    // joined with a separator, or the name would run on as :codigoand. Had the 4 been lost, open()
    // would throw for an unbound parameter.
    query.sql().add(QStringLiteral("and nome like :nome"));
    query.paramByName(QStringLiteral("NOME")).setText(QStringLiteral("P%"));
    query.open();
    QCOMPARE(query.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Prego"));
}

// Each row gives the decimal mark, the codigo to select, and the expected cost text before and
// after a display format is set, then the expected date text. A date without a fraction shows no
// time, and null gives an empty text with or without a format.
void QueryTest::fieldKindsAndDisplayTexts_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("custo");
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("data");
    QTest::newRow("comma, plain") << QChar(',') << 1 << "1234,5" << "1.234,500" << "05/03/2024";
    QTest::newRow("point, plain") << QChar('.') << 1 << "1234.5" << "1,234.500" << "05/03/2024";
    QTest::newRow("comma, null cost, time") << QChar(',') << 2 << "" << "" << "06/03/2024 18:00:00";
    QTest::newRow("point, fraction, null date") << QChar('.') << 3 << "0.25" << "0.250" << "";
}

void QueryTest::fieldKindsAndDisplayTexts()
{
    QFETCH(QChar, decimal);
    QFETCH(int, codigo);
    // The grouping mark is the other one of the pair: with ',' as decimal, 1234.5 is formatted as
    // 1.234,500, and with '.' as 1,234.500.
    support::FormatScope scope(decimal, decimal == QChar(',') ? QChar('.') : QChar(','));
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select codigo, nome \"Nome\", custo, data from material where codigo = :c"));
    query.paramByName(QStringLiteral("c")).setFloat(codigo);
    query.open();
    db::Field &code = query.fieldByName(QStringLiteral("CODIGO"));
    QCOMPARE(code.kind(), db::Variant::Kind::Number);
    QCOMPARE(code.value(), db::Variant(double(codigo)));
    QCOMPARE(query.fieldByName(QStringLiteral("nome")).kind(), db::Variant::Kind::Text);
    // This also runs for row 3, whose date is null, so the kind can't depend on the current value
    // alone.
    QCOMPARE(query.fieldByName(QStringLiteral("DATA")).kind(), db::Variant::Kind::DateTime);
    db::Field &cost = query.fieldByName(QStringLiteral("custo"));
    // QTEST compares with the named column of the current data row. The plain text has to be
    // checked before setDisplayFormat() changes what displayText() returns.
    QTEST(cost.displayText(), "custo");
    cost.setDisplayFormat(QStringLiteral("#,###0.000"));
    QTEST(cost.displayText(), "formatted");
    QTEST(query.fieldByName(QStringLiteral("data")).displayText(), "data");
    // The two lookups differ on an unknown name: findField() returns null, fieldByName() throws.
    QVERIFY(query.findField(QStringLiteral("missing")) == nullptr);
    QVERIFY_THROWS_EXCEPTION(db::Error, query.fieldByName(QStringLiteral("missing")));
}

void QueryTest::fetchesLazily()
{
    db::Query query(QStringLiteral("Data_Base"));
    // The recursion could give a million rows, and counted() runs once for each row SQLite
    // delivers, so reading ahead would show up in the counter.
    query.setSql(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 1000000)"
                                " select counted(x) X from n"));
    query.open();
    QCOMPARE(producedRows, 20); // one row set
    QCOMPARE(query.fetched(), 20);
    // The cursor starts on row 1, so twenty steps land on row 21, the first one outside the first
    // set. That fetches a second set of 20, hence 40 produced.
    for (int step = 0; step < 20; ++step)
        query.next();
    QCOMPARE(query.fieldByName(QStringLiteral("x")).asFloat(), 21.0);
    QCOMPARE(producedRows, 40);
    query.close();
    QVERIFY(!query.active());
}

void QueryTest::movesBothWays()
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select codigo from material order by codigo"));
    // With sets of two, the five rows arrive in three fetches, so the moves below cross set
    // boundaries.
    query.setRowsetSize(2);
    query.open();
    QVERIFY(query.bof());
    QVERIFY(!query.eof());
    QStringList seen;
    // eof() turns true only when next() fails to move, not on reaching the last row; that is why
    // this loop still sees row 5.
    while (!query.eof()) {
        seen << query.field(0).asString();
        query.next();
    }
    QCOMPARE(seen, QStringList({"1", "2", "3", "4", "5"}));
    QCOMPARE(query.field(0).asFloat(), 5.0); // next() from the last row stays on it
    // Moving back from the end goes to row 4, not 5, because the failed next() had left the cursor
    // on row 5. It also clears eof().
    query.prior();
    QCOMPARE(query.field(0).asFloat(), 4.0);
    QVERIFY(!query.eof());
    query.first();
    QVERIFY(query.bof());
    query.prior();
    QVERIFY(query.bof());
    QCOMPARE(query.field(0).asFloat(), 1.0);
    // Unlike stepping with next(), last() sets eof() at once while standing on the last row.
    query.last();
    QVERIFY(query.eof());
    QCOMPARE(query.field(0).asFloat(), 5.0);
    QCOMPARE(query.recordCount(), 5);
    // Positions count from zero: 2 is the third row, and 5 is one past the last, which is refused
    // with false instead of an exception.
    QVERIFY(query.moveTo(2));
    QCOMPARE(query.field(0).asFloat(), 3.0);
    QVERIFY(!query.moveTo(5));

    db::Query empty(QStringLiteral("Data_Base"));
    empty.setSql(QStringLiteral("select codigo from material where 1 = 0"));
    empty.open();
    QVERIFY(empty.isEmpty());
    QVERIFY(empty.eof() && empty.bof());
    // An empty result still has its fields; they read as null.
    QVERIFY(empty.field(0).isNull());
}

void QueryTest::localEditsNeverReachTheServer()
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select codigo, nome from material order by codigo"));
    query.open();
    // A value can be set only between edit() and post() or cancel().
    QVERIFY_THROWS_EXCEPTION(db::Error, query.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("x")));
    query.next();
    query.edit();
    query.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("Porca sextavada"));
    query.post();
    // Leaving the row and coming back shows that the posted value is kept with the row, not just
    // in the current field.
    query.first();
    query.next();
    QCOMPARE(query.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Porca sextavada"));
    query.edit();
    query.fieldByName(QStringLiteral("nome")).setValue(QStringLiteral("descartado"));
    // cancel() goes back to the last posted text, not to the 'Porca' first fetched.
    query.cancel();
    QCOMPARE(query.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("Porca sextavada"));

    // A second query on the same connection reads the table itself, where the row is unchanged.
    db::Query check(QStringLiteral("Data_Base"));
    check.setSql(QStringLiteral("select nome from material where codigo = 2"));
    check.open();
    QCOMPARE(check.field(0).asString(), QStringLiteral("Porca"));
}

void QueryTest::failingStatementLeavesTheQueryClosed()
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select * from nao_existe"));
    try {
        query.open();
        // Reached only if open() returns without throwing.
        QFAIL("the statement should have failed");
    } catch (const db::Error &error) {
        QVERIFY(error.message().contains(QStringLiteral("nao_existe")));
    }
    QVERIFY(!query.active());
    QCOMPARE(query.fieldCount(), 0);
    // The failed query object can be used again with a new text.
    query.setSql(QStringLiteral("select count(*) from material"));
    query.open();
    QCOMPARE(query.field(0).asFloat(), 5.0);

    db::Query change(QStringLiteral("Data_Base"));
    change.setSql(QStringLiteral("delete from material where codigo > :c"));
    change.paramByName(QStringLiteral("c")).setFloat(3);
    change.execSQL();
    // Rows 4 and 5 have a codigo above 3.
    QCOMPARE(change.rowsAffected(), 2);
}

void QueryTest::refusesForeignHandles()
{
    db::Database other;
    // attachHandle() accepts an untyped pointer, so the compiler lets any address through and the
    // refusal has to happen at run time.
    int notAConnection = 0;
    QVERIFY_THROWS_EXCEPTION(db::Error, other.attachHandle(&notAConnection));
    QVERIFY_THROWS_EXCEPTION(db::Error, other.attachHandle(nullptr));
    QVERIFY(!other.connected());
    const void *gone = nullptr;
    {
        // The inner scope destroys the connection, leaving gone with an address that was once a
        // valid handle.
        server::SqliteConnection shortLived(QStringLiteral(":memory:"));
        gone = &shortLived;
    }
    QVERIFY_THROWS_EXCEPTION(db::Error, other.attachHandle(gone));
    QVERIFY_THROWS_EXCEPTION(db::Error, database->attachHandle(host.get())); // already attached
    // Parameters can't be changed while attached; after a detach the same call is accepted, as
    // detachLeavesTheHostConnectionUsable() shows.
    QVERIFY_THROWS_EXCEPTION(db::Error, database->setParams(db::StringList{QStringLiteral("A=1")}));
}

void QueryTest::detachLeavesTheHostConnectionUsable()
{
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select nome from material"));
    query.open();
    database->detach();
    QVERIFY(!database->connected());
    QVERIFY(!query.active());
    database->setParams(db::StringList{QStringLiteral("LANGUAGE=2")});
    auto statement = host->prepare(QStringLiteral("select count(*) from material"));
    QVERIFY(statement->step());
    QCOMPARE(statement->value(0), db::Variant(5.0));
    database->attachHandle(host.get());
    // The query kept its text through the detach and finds the database again by alias, so it
    // reopens without further setup.
    query.open();
    QVERIFY(query.active());
}

void QueryTest::closingTheDatabaseClosesItsQueries()
{
    db::Query first(QStringLiteral("Data_Base")), second(QStringLiteral("Data_Base"));
    first.setSql(QStringLiteral("select 1 from material"));
    second.setSql(QStringLiteral("select 2 from material"));
    first.open();
    second.open();
    database->close();
    QVERIFY(!first.active());
    QVERIFY(!second.active());
    auto statement = host->prepare(QStringLiteral("select 1"));
    QVERIFY(statement->step()); // the host's connection was let go, not closed
}

void QueryTest::opensItsOwnConnectionThroughADriver()
{
    QStringList seenParameters;
    db::Drivers::add(QStringLiteral("TESTE"), [&](const db::StringList &parameters) {
        seenParameters = parameters.lines();
        return std::make_unique<server::SqliteConnection>(QStringLiteral(":memory:"));
    });
    // Nothing is attached here: opening a query on the alias makes the Database connect through
    // the driver, found although "teste" and "TESTE" differ in case.
    db::Database own;
    own.setDatabaseName(QStringLiteral("Proprio"));
    own.setDriverName(QStringLiteral("teste"));
    own.setParams(db::StringList{QStringLiteral("DEFAULT COMPANY=3")});
    int connects = 0;
    own.afterConnect = [&](db::Database &sender) {
        ++connects;
        QCOMPARE(&sender, &own);
        throw db::Error(QStringLiteral("ORA-01979: missing or invalid password for role 'NORVA_USER'"));
    };
    db::Query query(QStringLiteral("PROPRIO"));
    query.setSql(QStringLiteral("select 7"));
    // The handler's error travels out through open(), although the connection itself was made.
    QVERIFY_THROWS_EXCEPTION(db::Error, query.open());
    QCOMPARE(connects, 1);
    QCOMPARE(seenParameters, QStringList{"DEFAULT COMPANY=3"});
    QVERIFY(own.connected()); // the connection stays open after a failing handler
    // Already connected, so afterConnect doesn't run again and the count stays at 1. The statement
    // needs no table, since this in-memory database has none.
    query.open();
    QCOMPARE(query.field(0).asFloat(), 7.0);
    QCOMPARE(connects, 1);
}

// Run under the sanitizer build, these also prove that neither side touches the other once dead.
void QueryTest::queryDyingFirstEndsTheBinding()
{
    RecordingListener listener;
    auto query = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    query->setSql(QStringLiteral("select codigo from material"));
    listener.listenTo(query.get());
    QCOMPARE(listener.listenedQuery(), query.get());
    query->open();
    query.reset();
    QCOMPARE(listener.calls, QStringList({"opened", "closed"})); // told of the close on the way out
    QVERIFY(listener.listenedQuery() == nullptr);
    listener.listenTo(nullptr); // nothing left to leave
}

void QueryTest::listenerDyingFirstEndsTheBinding()
{
    // Declared before the listeners, so at the end survivor is destroyed first, with the query
    // still open; the query must then close without calling it.
    db::Query query(QStringLiteral("Data_Base"));
    query.setSql(QStringLiteral("select codigo from material"));
    RecordingListener survivor;
    auto freedEarly = std::make_unique<RecordingListener>();
    auto freedByHandler = std::make_unique<RecordingListener>();
    // survivor is bound first, so its handler runs while freedByHandler is still waiting for the
    // same notification.
    survivor.listenTo(&query);
    freedEarly->listenTo(&query);
    freedByHandler->listenTo(&query);
    // The first listener's handler frees one that follows it in the same notification, as a form
    // freeing its grid when its query closes would.
    survivor.onClosed = [&] { freedByHandler.reset(); };

    query.open();
    freedEarly.reset();
    query.close();
    QVERIFY(freedByHandler == nullptr);
    // Reopening shows that the remaining listener is still bound after the other two have gone.
    query.open();
    QCOMPARE(survivor.calls, QStringList({"opened", "closed", "opened"}));
}

void QueryTest::listenerFollowsOneQueryAtATime()
{
    db::Query first(QStringLiteral("Data_Base")), second(QStringLiteral("Data_Base"));
    first.setSql(QStringLiteral("select 1 from material"));
    second.setSql(QStringLiteral("select 2 from material"));
    RecordingListener listener;
    listener.listenTo(&first);
    // Following a second query drops the first, so opening first below records nothing.
    listener.listenTo(&second);
    QCOMPARE(listener.listenedQuery(), &second);
    first.open();
    QVERIFY(listener.calls.isEmpty());
    second.open();
    QCOMPARE(listener.calls, QStringList{"opened"});
    // A null query ends the binding, so the close that follows goes unrecorded.
    listener.listenTo(nullptr);
    second.close();
    QCOMPARE(listener.calls, QStringList{"opened"});
}

// Supplies a main() that uses QCoreApplication, so no display is needed. The .moc include after it
// is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(QueryTest)
#include "tst_query.moc"
