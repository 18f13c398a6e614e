// One table of Oracle statements with Oracle's answers worked out by hand, run on both servers the
// module can meet: the embedded stand-in (SQLite) and PostgreSQL 15 with orafce and the
// norva_dialect helpers, each statement translated for its target. The PostgreSQL session has the
// NLS settings that NORVA.SET_NLS_PARAMETERS gives, as the embedded fixture's session has.
#include "ModuleStatements.h"
#include "ServerFixture.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/sqlite/DialectFunctions.h"
#include "server/sqlite/OracleConnection.h"
#include "server/dialect/OracleDialect.h"
#include "server/postgres/DialectObjects.h"
#include "tests/support/PostgresCluster.h"

#include <QTest>
#include <memory>

namespace {

// A statement of one row and its answer as rowText writes it; "ORA-nnnnn" when Oracle refuses it.
struct DialectCase {
    // Handed to QTest::newRow as the row's tag, so a failure is reported under it. It is passed
    // undecoded, unlike the two texts below, which are read as UTF-8.
    const char *name;
    // Written in Oracle's dialect and run on both servers, so it may not lean on one of them. It
    // must give exactly one row, which is why the cases about several rows fold them with COUNT or
    // SUM.
    const char *sql;
    // The one text both servers must give. Columns are joined by a bar ("impar|2|4"), a null reads
    // NULL, and a date at midnight shows no time. For example, the months from 31/01/2024 back to
    // 01/01/2024 are 0 whole months and -30/31, hence -0.967742.
    const char *answer;
};

// The days are chosen for the month rules: 2024 is a leap year, 2023 is not.
const DialectCase cases[] = {
    // Concatenation skips nulls; an empty result is null; numbers as Oracle writes them.
    {"concatenation skips a null", "SELECT 'a' || NULL || 'b' FROM DUAL", "ab"},
    {"concatenation of nothing is null", "SELECT NULL || '' FROM DUAL", "NULL"},
    {"concatenation writes numbers plainly", "SELECT 'n=' || 1.50 || '/' || 0.5 FROM DUAL", "n=1.5/.5"},
    {"a product binds tighter than concatenation", "SELECT 'x' || 2 * 3 FROM DUAL", "x6"},
    {"concatenation of a null column", "SELECT 'a' || n || 'b' FROM (SELECT NULL n FROM DUAL)", "ab"},
    // The empty text is null.
    {"empty text in NVL", "SELECT NVL('', 'x') FROM DUAL", "x"},
    {"empty text is null", "SELECT CASE WHEN '' IS NULL THEN 1 ELSE 0 END FROM DUAL", "1"},
    // Division is exact and refuses zero.
    {"division of integers is exact", "SELECT 7 / 2 FROM DUAL", "3.5"},
    {"division by zero", "SELECT 1 / 0 FROM DUAL", "ORA-01476"},
    {"division by a zero column", "SELECT 1 / z FROM (SELECT 0 z FROM DUAL)", "ORA-01476"},
    // Month ends.
    {"last day keeps the time", "SELECT LAST_DAY(TO_DATE('15/02/2024 10:30', 'DD/MM/YYYY HH24:MI')) FROM DUAL",
     "29/02/2024 10:30:00"},
    {"add months from 31/01 in a leap year", "SELECT ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1) FROM DUAL",
     "29/02/2024"},
    {"add months from 31/01", "SELECT ADD_MONTHS(TO_DATE('31/01/2023', 'DD/MM/YYYY'), 1) FROM DUAL", "28/02/2023"},
    {"add months from a month end to a month end",
     "SELECT ADD_MONTHS(TO_DATE('30/04/2024', 'DD/MM/YYYY'), 1) FROM DUAL", "31/05/2024"},
    {"add months back a year from 29/02", "SELECT ADD_MONTHS(TO_DATE('29/02/2024', 'DD/MM/YYYY'), -12) FROM DUAL",
     "28/02/2023"},
    {"add months drops a fraction", "SELECT ADD_MONTHS(TO_DATE('15/01/2024', 'DD/MM/YYYY'), 1.9) FROM DUAL",
     "15/02/2024"},
    // MONTHS_BETWEEN: 1 + 14/31; both month ends are whole; 1 + 3/31 (28/02/2024 is no month end).
    {"months between with days apart",
     "SELECT ROUND(MONTHS_BETWEEN(TO_DATE('15/03/2024', 'DD/MM/YYYY'), TO_DATE('01/02/2024', 'DD/MM/YYYY')), 6) FROM DUAL",
     "1.451613"},
    {"months between two month ends",
     "SELECT MONTHS_BETWEEN(TO_DATE('29/02/2024', 'DD/MM/YYYY'), TO_DATE('31/01/2024', 'DD/MM/YYYY')) FROM DUAL", "1"},
    {"months between a month end and the 28th of a leap February",
     "SELECT ROUND(MONTHS_BETWEEN(TO_DATE('31/03/2024', 'DD/MM/YYYY'), TO_DATE('28/02/2024', 'DD/MM/YYYY')), 6) FROM DUAL",
     "1.096774"},
    {"months between backwards",
     "SELECT ROUND(MONTHS_BETWEEN(TO_DATE('01/01/2024', 'DD/MM/YYYY'), TO_DATE('31/01/2024', 'DD/MM/YYYY')), 6) FROM DUAL",
     "-0.967742"},
    // Dates as text in the session's settings (DD/MM/YYYY, Brazilian month names).
    {"abbreviated month name", "SELECT TO_CHAR(TO_DATE('15/02/2024', 'DD/MM/YYYY'), 'MON/YY') FROM DUAL", "FEV/24"},
    {"abbreviated month names cased as written",
     "SELECT TO_CHAR(TO_DATE('15/02/2024', 'DD/MM/YYYY'), 'DD Mon YYYY, mon/MON') FROM DUAL", "15 Fev 2024, fev/FEV"},
    {"a month name beside another element", "SELECT TO_CHAR(TO_DATE('15/02/2024', 'DD/MM/YYYY'), 'MMMON') FROM DUAL",
     "02FEV"},
    {"month name padded", "SELECT TO_CHAR(TO_DATE('01/05/2024', 'DD/MM/YYYY'), 'MONTH') || '|' FROM DUAL",
     "MAIO     |"},
    {"month name cased, FM", "SELECT TO_CHAR(TO_DATE('01/03/2024', 'DD/MM/YYYY'), 'fmDD \"de\" Month YYYY') FROM DUAL",
     "1 de Março 2024"},
    {"FM toggles for what follows", "SELECT TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'DD/fmMM/YYYY fmMM') FROM DUAL",
     "05/3/2024 03"},
    {"FM reaches every element after it", "SELECT TO_CHAR(TO_DATE('05/03/2024 08:07', 'DD/MM/YYYY HH24:MI'), 'fmDD/MM HH24:MI') FROM DUAL",
     "5/3 8:7"},
    {"date in the session's format", "SELECT TO_CHAR(TO_DATE('05/03/2024 08:15', 'DD/MM/YYYY HH24:MI')) FROM DUAL",
     "05/03/2024"},
    {"text in the session's format", "SELECT TO_DATE('05/03/2024') FROM DUAL", "05/03/2024"},
    {"a month name read back", "SELECT TO_DATE('05-MAI-2024', 'DD-MON-YYYY') FROM DUAL", "05/05/2024"},
    {"a date concatenated", "SELECT 'em ' || TO_DATE('05/03/2024', 'DD/MM/YYYY') FROM DUAL", "em 05/03/2024"},
    {"date truncated to its month", "SELECT TRUNC(TO_DATE('15/03/2024 13:00', 'DD/MM/YYYY HH24:MI'), 'MM') FROM DUAL",
     "01/03/2024"},
    {"date rounded to its day", "SELECT ROUND(TO_DATE('15/03/2024 13:00', 'DD/MM/YYYY HH24:MI')) FROM DUAL",
     "16/03/2024"},
    {"bad date unit", "SELECT TRUNC(TO_DATE('15/03/2024', 'DD/MM/YYYY'), 'XX') FROM DUAL", "ORA-01899"},
    // Numbers and texts.
    {"number format keeps the sign's place", "SELECT TO_CHAR(1, '99') || '|' || TO_CHAR(-1, '99') FROM DUAL", " 1|-1"},
    {"number format in fill mode", "SELECT TO_CHAR(1.5, 'FM90.00') FROM DUAL", "1.50"},
    {"round half away from zero", "SELECT ROUND(2.5) || '/' || ROUND(-2.5) FROM DUAL", "3/-3"},
    {"truncated to places", "SELECT TRUNC(-2.567, 2) FROM DUAL", "-2.56"},
    {"substring from the end", "SELECT SUBSTR('abcdef', -3, 2) FROM DUAL", "de"},
    {"substring past the end is null", "SELECT SUBSTR('abc', 5) FROM DUAL", "NULL"},
    {"left padding", "SELECT LPAD('7', 3, '0') FROM DUAL", "007"},
    {"padding to nothing is null", "SELECT LPAD('ab', 0) FROM DUAL", "NULL"},
    {"decode matches nulls", "SELECT DECODE(NULL, NULL, 'igual', 'diferente') FROM DUAL", "igual"},
    {"decode falls to its default", "SELECT DECODE(2, 1, 'um', 'outro') FROM DUAL", "outro"},
    {"greatest of a null is null", "SELECT GREATEST(1, NULL) FROM DUAL", "NULL"},
    {"nvl2", "SELECT NVL2(NULL, 'a', 'b') FROM DUAL", "b"},
    // Rows from CONNECT BY LEVEL and limited by ROWNUM (Oracle numbers them as the WHERE passes them).
    {"levels", "SELECT SUM(LEVEL) FROM (SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 4)", "10"},
    {"level 1 always exists", "SELECT COUNT(*) FROM (SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 0)", "1"},
    {"rownum up to 3",
     "SELECT COUNT(*) FROM (SELECT n FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5) WHERE ROWNUM <= 3)", "3"},
    {"rownum below 3 after a condition",
     "SELECT COUNT(*) FROM (SELECT n FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5) WHERE n > 4 AND ROWNUM < 3)",
     "1"},
    {"rownum 1", "SELECT COUNT(*) FROM (SELECT n FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5) WHERE ROWNUM = 1)",
     "1"},
    {"rownum 2 is never reached",
     "SELECT COUNT(*) FROM (SELECT n FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5) WHERE ROWNUM = 2)", "0"},
    {"rownum over an ordered subquery is a top-n",
     "SELECT SUM(n) FROM (SELECT n FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5 ORDER BY n DESC) WHERE ROWNUM <= 2)",
     "9"},
    {"rows limited, then sorted by the query around them",
     "SELECT SUM(n) FROM (SELECT n FROM (SELECT n FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5 ORDER BY n) "
     "WHERE ROWNUM <= 2) ORDER BY n DESC)",
     "3"},
    {"rownum below 1", "SELECT COUNT(*) FROM (SELECT n FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5) WHERE ROWNUM <= -1)",
     "0"},
    // ROWNUM before what follows the WHERE: the rows are numbered and limited first, then grouped,
    // aggregated, made distinct or sorted. The five rows are read in the order of n.
    {"count under rownum up to 3",
     "SELECT COUNT(*) FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5) WHERE ROWNUM <= 3", "3"},
    {"count under rownum beyond the rows",
     "SELECT COUNT(*) FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5) WHERE ROWNUM <= 10", "5"},
    {"count under rownum below 1", "SELECT COUNT(*) FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5) WHERE ROWNUM < 1",
     "0"},
    {"sum of the first two rows",
     "SELECT SUM(n) FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5 ORDER BY n DESC) WHERE ROWNUM <= 2", "9"},
    {"sum of the first two rows a condition passes, by the alias",
     "SELECT SUM(q.n) FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5 ORDER BY n) q WHERE q.n > 2 AND ROWNUM < 3",
     "7"},
    {"groups of the first three rows",
     "SELECT k, COUNT(*), SUM(n) FROM (SELECT LEVEL n, CASE WHEN LEVEL IN (1, 3, 5) THEN 'impar' ELSE 'par' END k "
     "FROM DUAL CONNECT BY LEVEL <= 5 ORDER BY n) WHERE ROWNUM <= 3 GROUP BY k HAVING k = 'impar'",
     "impar|2|4"},
    {"distinct values of the first two rows",
     "SELECT COUNT(*) FROM (SELECT DISTINCT k FROM (SELECT LEVEL n, CASE WHEN LEVEL <= 2 THEN 'a' ELSE 'b' END k "
     "FROM DUAL CONNECT BY LEVEL <= 5 ORDER BY n) WHERE ROWNUM <= 2)",
     "1"},
    {"the first two rows sorted",
     "SELECT SUM(n) FROM (SELECT n FROM (SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= 5 ORDER BY n) WHERE ROWNUM <= 2 "
     "ORDER BY n DESC)",
     "3"},
    {"count under rownum of a table, by its name", "SELECT COUNT(empresa.uf) FROM norva_fis.empresa WHERE ROWNUM <= 1",
     "0"},
    {"count under rownum of a table, by its alias", "SELECT COUNT(e.uf) FROM norva_fis.empresa e WHERE ROWNUM <= 1", "0"},
    {"count under rownum of DUAL", "SELECT COUNT(dual.dummy) FROM DUAL WHERE ROWNUM <= 5", "1"},
};

// The answer of sql on connection, as the table writes it: the row, or the error's ORA code.
QString answerOf(db::Connection &connection, const QString &sql)
{
    // A refusal counts as an answer here: the error is turned into text instead of leaving the
    // function, so a case can expect it just as it expects a row.
    try {
        const ResultRows result = fetchAll(connection, sql);
        // A count other than one comes back as a text such as "0 rows", which matches no answer in
        // the table and shows the count in the failure. It also keeps first() below from being
        // called on an empty list.
        if (result.rows.size() != 1)
            return QStringLiteral("%1 rows").arg(result.rows.size());
        return rowText(result.rows.first());
    } catch (const db::Error &error) {
        // An Oracle code takes nine characters, "ORA-" and five digits, so "ORA-01476: ..."
        // becomes "ORA-01476". This needs the code at the very start of the message on both
        // servers; an error with another beginning gives nine other characters and fails the
        // comparison.
        return error.message().left(9);
    }
}

// The tables and server functions the module's statements name, empty: enough for PostgreSQL to
// plan and run the translated statements.
const QStringList moduleFixture = {
    "CREATE SCHEMA norva",
    "CREATE SCHEMA norva_mat",
    "CREATE SCHEMA norva_fis",
    "CREATE TABLE norva_fis.empresa(codigo_empresa numeric PRIMARY KEY, razao_social varchar(100), uf varchar(2))",
    "CREATE TABLE norva_mat.almoxarifado(codigo_almoxarifado numeric, nome varchar(60), ativo numeric, codigo_empresa numeric)",
    "CREATE TABLE norva_mat.familia(codigo_familia numeric, nome varchar(60))",
    "CREATE TABLE norva_mat.material(codigo_material numeric, nome varchar(100), codigo_familia numeric,"
    " tipo_material varchar(1), lead_time numeric, codigo_almoxarifado numeric)",
    "CREATE TABLE norva_mat.estoque(codigo_material numeric, codigo_almoxarifado numeric)",
    "CREATE TABLE norva_mat.parametro_materiais(codigo_empresa numeric, estoque_seguranca numeric)",
    "CREATE FUNCTION norva.permissao_empresa(numeric) RETURNS numeric LANGUAGE sql AS 'SELECT 1::numeric'",
    // The stock routines' expressions read these; empty, every stock figure is 0.
    "CREATE TABLE norva_mat.saldo_mensal(codigo_material numeric, codigo_almoxarifado numeric, mes timestamp,"
    " quantidade_final numeric, saidas numeric)",
    "CREATE TABLE norva_mat.movimento_estoque(codigo_material numeric, codigo_almoxarifado numeric, data timestamp,"
    " tipo_movimento varchar(1), quantidade numeric)",
};

} // namespace

// Runs each case on two long-lived sessions: the embedded one takes the Oracle text as it is,
// while the PostgreSQL one gets the text that translateOracle writes for it. Both sessions are
// shared by the test functions, so whatever one of them changes in a session or its tables is seen
// by those that run later.
class TestDialectCases : public QObject {
    Q_OBJECT

    ServerFixture embedded;
    // Declared before the connection on purpose: members are destroyed in reverse order, so the
    // session closes before the cluster it talks to goes away.
    support::PostgresCluster cluster;
    // Null until initTestCase connects it. The test functions use it without a check, which holds
    // because Qt Test runs none of them when initTestCase fails or skips.
    std::unique_ptr<db::PostgresConnection> postgres;

    // Runs sql on the PostgreSQL session as the translation writes it.
    QString postgresAnswer(const QString &sql)
    {
        // Covers an error thrown while translating; answerOf already turns the errors of the run
        // itself into text.
        try {
            const server::Translation translation = server::translateOracle(sql, server::DialectTarget::Postgres);
            // Only the first statement of the translation is run. With value(0) an empty
            // translation gives an empty text to run rather than an out-of-range access.
            return answerOf(*postgres, translation.statements.value(0));
        } catch (const db::Error &error) {
            // Cut as in answerOf, so a refusal reads the same whether it comes from the
            // translation or from the database.
            return error.message().left(9);
        }
    }

private slots:
    // The order matters: the database, then what the translated statements call and read, then the
    // session, and last the session's settings.
    void initTestCase()
    {
        // Stays first, since everything below needs the cluster.
        NORVA_REQUIRE_POSTGRES(cluster);
        // Runs on its own, without naming a database, because the next call connects to "dialeto"
        // and so needs it to exist already. PostgreSQL also refuses CREATE DATABASE inside a
        // transaction block.
        cluster.run({QStringLiteral("CREATE DATABASE dialeto")});
        // One list, in order: the extension, the dialect's own objects, then the module's tables.
        // Inside moduleFixture the schemas likewise come before the tables created in them.
        cluster.run(QStringList{QStringLiteral("CREATE EXTENSION IF NOT EXISTS orafce")}
                        + server::postgresDialectObjects() + moduleFixture,
                    QStringLiteral("dialeto"));
        // The settings that follow belong to this session alone. The last argument of set_config,
        // false, makes them outlast the current transaction, so they hold for every later
        // statement on this connection; with true they would be gone when the transaction ended.
        postgres = cluster.connect(QStringLiteral("dialeto"));
        // What NORVA.SET_NLS_PARAMETERS leaves in a session.
        fetchAll(*postgres, QStringLiteral("SELECT set_config('norva.nls_date_format', :f, false),"
                                           " set_config('norva.nls_date_language', :l, false)"),
                 {{QStringLiteral("f"), db::Variant(server::postgresNlsDateFormat())},
                  {QStringLiteral("l"), db::Variant(server::postgresNlsDateLanguage())}});
    }

    void answers_data()
    {
        // The column names and types here must match the QFETCH lines of answers(), which looks
        // the values up by name and checks their type.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("answer");
        // Both texts are decoded as UTF-8 because the table holds accents, as in "1 de Março
        // 2024"; read as Latin-1 the expected answer would be wrong.
        for (const DialectCase &dialectCase : cases)
            QTest::newRow(dialectCase.name) << QString::fromUtf8(dialectCase.sql) << QString::fromUtf8(dialectCase.answer);
    }

    // Each case is checked on both servers against one answer, not one server against the other,
    // so a mistake they share still shows. In "sum of the first two rows" the inner query gives 5,
    // 4, 3, 2, 1 and ROWNUM <= 2 keeps 5 and 4, so the answer is 9; a limit applied after the SUM
    // would give 15.
    void answers()
    {
        QFETCH(QString, sql);
        QFETCH(QString, answer);
        // QCOMPARE leaves the function when it fails, so a case that is wrong here is not tried on
        // PostgreSQL until it is put right.
        QCOMPARE(answerOf(*embedded.session, sql), answer);
        QCOMPARE(postgresAnswer(sql), answer);
    }

    // Before SET_NLS_PARAMETERS a PostgreSQL session writes dates as Oracle does by default.
    void oracleDefaultsWhileUnset()
    {
        // A new connection is needed because the shared one already carries the Brazilian
        // settings. It goes to the same database, so the dialect's functions are there.
        auto fresh = cluster.connect(QStringLiteral("dialeto"));
        // Two settings are tested at once: TO_CHAR without a format depends on the session's date
        // format, and 'Month' depends on its language. The dates are read with an explicit format,
        // so reading them does not depend on either.
        const QString sql = QStringLiteral("SELECT TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY')) || ' ' || "
                                           "TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'Month') FROM DUAL");
        const auto translation = server::translateOracle(sql, server::DialectTarget::Postgres);
        // The first part is DD-MON with a two-digit year. The month name is padded to nine
        // characters, the length of "September", so "March" is followed by four blanks, which must
        // stay in the expected text.
        QCOMPARE(answerOf(*fresh, translation.statements.first()), QStringLiteral("05-MAR-24 March    "));
    }

    // The translation calls only functions a database has once postgresDialectObjects() ran.
    void everyFunctionWrittenExists()
    {
        // Catches a function the translator can write but the setup does not create, even when no
        // case in the table above uses it.
        for (const QString &name : server::postgresDialectFunctionNames()) {
            // A name may come with its schema or bare. "a.b" is looked up as b in a; a bare "b" is
            // taken as one of PostgreSQL's own, in pg_catalog.
            const QString schema = name.contains(u'.') ? name.section(u'.', 0, 0) : QStringLiteral("pg_catalog");
            const QString function = name.section(u'.', -1);
            // PostgreSQL's grammar handles these three itself and keeps no pg_proc row for them,
            // so the lookup would wrongly report them missing. The skip covers only the bare or
            // pg_catalog names; one of them in another schema is still looked up.
            if (schema == u"pg_catalog" && (function == u"coalesce" || function == u"greatest" || function == u"least"))
                continue; // SQL syntax, not functions
            // Looks for the name only, not the argument types: several overloads count as present,
            // and a missing overload has to be found by the cases that call it. The comparison is
            // exact, so the names must be cased as the catalog stores them.
            const ResultRows found = fetchAll(
                *postgres,
                QStringLiteral("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                               " WHERE n.nspname = :s AND p.proname = :f"),
                {{QStringLiteral("s"), db::Variant(schema)}, {QStringLiteral("f"), db::Variant(function)}});
            // count(*) gives one row even when nothing matches, so first() always has something to
            // read. The name is the failure message, as the check alone would not tell which
            // function is missing.
            QVERIFY2(found.rows.first().first().toNumber() > 0, qPrintable(name));
        }
        // This is a table, so the loop over functions cannot cover it.
        QCOMPARE(answerOf(*postgres, QStringLiteral("SELECT dummy FROM oracle.dual")), QStringLiteral("X"));
    }

    // Parameters come typed as the driver binds them (numbers, dates); a null is untyped.
    void parametersResolve_data()
    {
        QTest::addColumn<QString>("sql");
        // Held as a db::Variant so that one column can carry a date, a number, a text or a null.
        QTest::addColumn<db::Variant>("value");
        QTest::addColumn<QString>("answer");
        QTest::newRow("date in TO_CHAR")
            << "SELECT TO_CHAR(:d, 'MM/YYYY') FROM DUAL" << date(2024, 2, 29) << "02/2024";
        // The fourth argument of date is the hour. LAST_DAY moves 3 February to the 29th, 2024
        // being a leap year, and keeps the 09:00.
        QTest::newRow("date in LAST_DAY") << "SELECT LAST_DAY(:d) FROM DUAL" << date(2024, 2, 3, 9) << "29/02/2024 09:00:00";
        // The format shows the time so that the answer proves the 09:00 was dropped.
        QTest::newRow("date in TRUNC")
            << "SELECT TO_CHAR(TRUNC(:d), 'DD/MM/YYYY HH24:MI') FROM DUAL" << date(2024, 2, 3, 9) << "03/02/2024 00:00";
        // Oracle turns the date into text in the session's format before reading it back.
        // DD/MM/YYYY has no time, so the 09:00 is lost and the answer is the day alone.
        QTest::newRow("date in TO_DATE") << "SELECT TO_DATE(:d) FROM DUAL" << date(2024, 2, 3, 9) << "03/02/2024";
        // With no type on the parameter, PostgreSQL has to settle on a LAST_DAY from the call
        // alone.
        QTest::newRow("null date in LAST_DAY") << "SELECT LAST_DAY(:d) FROM DUAL" << db::Variant() << "NULL";
        // Read in the session's day-first format, so this is 3 February and not 2 March.
        QTest::newRow("text in TO_DATE") << "SELECT TO_DATE(:d) FROM DUAL" << db::Variant(QStringLiteral("03/02/2024"))
                                         << "03/02/2024";
        QTest::newRow("number in a decode") << "SELECT DECODE(:d, 0, 'todos', 'um') FROM DUAL" << db::Variant(0.0)
                                            << "todos";
        // The parameter is the first operand, so its type cannot be taken from anything written
        // before it.
        QTest::newRow("text concatenated") << "SELECT :d || 'x' FROM DUAL" << db::Variant(QStringLiteral("a")) << "ax";
    }

    // Uses fetchAll directly rather than answerOf: no refusal is expected here, so a db::Error is
    // not turned into an answer but ends the test.
    void parametersResolve()
    {
        QFETCH(QString, sql);
        QFETCH(db::Variant, value);
        QFETCH(QString, answer);
        // The name is given without its colon. The same binds serve both servers, so the
        // translation must leave :d as a parameter under that name.
        const Binds binds{{QStringLiteral("d"), value}};
        QCOMPARE(rowText(fetchAll(*embedded.session, sql, binds).rows.value(0)), answer);
        const auto translation = server::translateOracle(sql, server::DialectTarget::Postgres);
        QCOMPARE(rowText(fetchAll(*postgres, translation.statements.first(), binds).rows.value(0)), answer);
    }

    // The module's own statements run on PostgreSQL as translated (over empty tables).
    void moduleStatementsRun_data()
    {
        QTest::addColumn<QString>("sql");
        // The names of the parameters each statement binds. Only the names are listed, because
        // moduleStatementsRun works out each value from its name.
        QTest::addColumn<QStringList>("parameters");
        QTest::newRow("companies") << statements::companies() << QStringList{};
        QTest::newRow("stock positions")
            << statements::stockPositions()
            << QStringList{"CODIGO_EMPRESA", "CODIGO_ALMOXARIFADO", "CODIGO_FAMILIA", "CODIGO_MATERIAL"};
        QTest::newRow("series") << statements::series()
                                << QStringList{"DATA_INICIO", "DATA_FINAL", "CODIGO_EMPRESA", "CODIGO_ALMOXARIFADO",
                                               "CODIGO_FAMILIA", "CODIGO_MATERIAL"};
        QTest::newRow("material check")
            << statements::materialCheck() << QStringList{"MATERIAL", "CODIGO_FAMILIA", "CODIGO_ALMOXARIFADO"};
        // The argument must stay the same as in the row count check of moduleStatementsRun, which
        // recognises this statement by comparing its whole text.
        QTest::newRow("warehouse lookup") << statements::warehouseLookup(QStringLiteral("1")) << QStringList{};
        QTest::newRow("family lookup") << statements::familyLookup() << QStringList{};
        QTest::newRow("inconsistencies") << statements::inconsistencies() << QStringList{};
    }

    // Shows that PostgreSQL can parse, plan and run each translated statement. The tables are
    // empty, so the figures the statements compute are not checked.
    void moduleStatementsRun()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, parameters);
        // A temporary table belongs to the session that makes it, so it is made on the one the
        // statements run on. This function runs once for each data row on that same session, and
        // without IF NOT EXISTS the second run would fail.
        fetchAll(*postgres, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS inconsistencia_contabilizacao(codigo_empresa numeric,"
                                           " data timestamp(0), chave varchar(60), especie varchar(60),"
                                           " documento varchar(60), descricao_erro varchar(4000))"));
        const auto translation = server::translateOracle(sql, server::DialectTarget::Postgres);
        Binds binds;
        // The value follows from the name: DATA_INICIO gets 15/01/2024, another name starting with
        // DATA gets 15/03/2024, and the rest get 0. The period therefore runs forward, from
        // January to March. A new date parameter must start with DATA, or it would be bound as a
        // number.
        for (const QString &name : parameters)
            binds.append({name, name.startsWith(u"DATA") ? date(2024, name == u"DATA_INICIO" ? 1 : 3, 15) : db::Variant(0.0)});
        const ResultRows result = fetchAll(*postgres, translation.statements.first(), binds);
        // A result without rows still has its columns, so this tells a query that found nothing
        // from a statement that returned no result set.
        QVERIFY(!result.columns.isEmpty());
        // The warehouse lookup's "<Todos>" row comes from DUAL.
        QCOMPARE(result.rows.size(), qsizetype(sql == statements::warehouseLookup(QStringLiteral("1")) ? 1 : 0));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestDialectCases)
#include "tst_dialect_cases.moc"
