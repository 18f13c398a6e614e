// The Oracle dialect translator on its own: statement text in, SQLite or PostgreSQL text, date
// columns or the server's error out. No server in between, so each case shows exactly what the
// translator writes.
#include "platform/db/Error.h"
#include "server/dialect/OracleDialect.h"
#include "server/Schema.h"
#include "server/dialect/RoutineTable.h"

#include <QTest>

namespace {

// A QSet has no fixed iteration order, so its names are sorted before they are compared. The
// expected dateColumns lists must therefore be written in sorted order too.
QStringList sorted(const QSet<QString> &names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

} // namespace

// Feeds statement texts to translateOracle and compares what it writes, character for character,
// for both targets. The data slots pair a statement with its expected statements and date columns,
// or with its expected error; the slots of the same name without _data run them. A second group
// follows the step after translation, statementForValues, which picks a simpler text once the
// bound values are known. The rest checks the naming helpers for routines and session tables. No
// state passes from one slot to another.
class TestOracleTranslation : public QObject {
    Q_OBJECT

private slots:
    // Spacing is part of the expectation: the translator keeps the blanks around the tokens it
    // replaces or drops, hence the double spaces in many results. A change that merely tidies
    // blanks fails these rows. dateColumns holds the result names under which dates come back,
    // after aliases are applied.
    void translates_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("dateColumns");

        // Result names: every column gets the name the server reports.
        QTest::newRow("bare column")
            << "SELECT nome FROM t" << QStringList{R"sql(SELECT nome AS "NOME" FROM t)sql"} << QStringList{};
        // An unquoted alias is written back in upper case and in quotes, so that the target
        // database reports the name Oracle would.
        QTest::newRow("alias with and without AS")
            << "select a as x, b y from t" << QStringList{R"sql(select a AS "X", b AS "Y" from t)sql"} << QStringList{};
        QTest::newRow("quoted alias keeps its case")
            << R"sql(SELECT TRUNC(data) "Dia" FROM t)sql" << QStringList{R"sql(SELECT norva_trunc(data) AS "Dia" FROM t)sql"}
            << QStringList{"Dia"};
        QTest::newRow("expression named by its text")
            << "SELECT count(*), -x FROM t" << QStringList{R"sql(SELECT count(*) AS "COUNT(*)", -x AS "-X" FROM t)sql"}
            << QStringList{};
        // A division checks its divisor, the one operand after the sign: a name, a call, brackets.
        QTest::newRow("divisor, a name")
            << "SELECT a / b * c x FROM t" << QStringList{R"sql(SELECT a  * 1.0 / norva_divisor( b) * c AS "X" FROM t)sql"}
            << QStringList{};
        // The factor 1.0 makes the division exact for whole numbers, and norva_divisor wraps just
        // what stands after the slash, its sign included.
        QTest::newRow("divisor, a call and a signed bracket")
            << "SELECT sum(q)/count(*) m, a/-(b+1) n FROM t"
            << QStringList{R"sql(SELECT sum(q) * 1.0 / norva_divisor(count(*)) AS "M", a * 1.0 / norva_divisor(-(b+1)) AS "N" FROM t)sql"}
            << QStringList{};
        // The exact factor is still written, but norva_divisor is not put around the CASE.
        QTest::newRow("divisor, a CASE expression is left as it is")
            << "SELECT a / CASE WHEN b = 0 THEN 1 ELSE b END x FROM t"
            << QStringList{R"sql(SELECT a  * 1.0 / CASE WHEN b = 0 THEN 1 ELSE b END AS "X" FROM t)sql"} << QStringList{};
        QTest::newRow("divisor, a parameter")
            << "SELECT 1/:d x FROM dual" << QStringList{R"sql(SELECT 1 * 1.0 / norva_divisor(:d) AS "X" FROM dual)sql"}
            << QStringList{};
        // The select list's quantifier is no part of the first item.
        QTest::newRow("distinct date column")
            << "SELECT DISTINCT data FROM t" << QStringList{R"sql(SELECT DISTINCT data AS "DATA" FROM t)sql"}
            << QStringList{"DATA"};
        // The date is reported under its alias D; nome is not a date and stays out of the list.
        QTest::newRow("unique is distinct, with an alias")
            << "SELECT UNIQUE data d, nome FROM t" << QStringList{R"sql(SELECT DISTINCT data AS "D", nome AS "NOME" FROM t)sql"}
            << QStringList{"D"};
        QTest::newRow("distinct sysdate")
            << "SELECT DISTINCT SYSDATE FROM dual" << QStringList{R"sql(SELECT DISTINCT norva_sysdate() AS "SYSDATE" FROM dual)sql"}
            << QStringList{"SYSDATE"};
        // A date expression ending in a name is named by its whole text, as the column comes back.
        QTest::newRow("date plus a column")
            << "SELECT data + dias FROM t" << QStringList{R"sql(SELECT data + dias AS "DATA+DIAS" FROM t)sql"}
            << QStringList{"DATA+DIAS"};
        QTest::newRow("bracketed date plus days")
            << "SELECT (data) + 1 d FROM t" << QStringList{R"sql(SELECT (data) + 1 AS "D" FROM t)sql"} << QStringList{"D"};
        // The difference is a number of days, so the name must not be listed although both
        // operands are dates.
        QTest::newRow("date minus date is a number")
            << "SELECT SYSDATE - data FROM t" << QStringList{R"sql(SELECT norva_sysdate() - data AS "SYSDATE-DATA" FROM t)sql"}
            << QStringList{};
        // Dates from a subquery of the FROM, by alias, by Q.* and by *.
        QTest::newRow("subquery columns")
            << "SELECT q.quando, q.* FROM (SELECT SYSDATE quando, 1 n FROM dual) q"
            << QStringList{R"sql(SELECT q.quando AS "QUANDO", q.* FROM (SELECT norva_sysdate() quando, 1 n FROM dual) q)sql"}
            << QStringList{"QUANDO"};
        // A star cannot be given a name, so the text keeps it bare, and the date is found by
        // looking into the subquery. Items inside a subquery get no AS of their own; the outer
        // result reports FIM in upper case.
        QTest::newRow("star over a subquery")
            << "SELECT * FROM (SELECT ADD_MONTHS(data, 1) fim FROM t)"
            << QStringList{"SELECT * FROM (SELECT norva_add_months(data, 1) fim FROM t)"} << QStringList{"FIM"};
        // Dialect functions: renamed, rewritten, SQLite's own.
        QTest::newRow("user and sysdate")
            << "SELECT USER, SYSDATE FROM dual"
            << QStringList{R"sql(SELECT norva_user() AS "USER", norva_sysdate() AS "SYSDATE" FROM dual)sql"}
            << QStringList{"SYSDATE"};
        // norva_eq takes the place of =, which would give null when :p is null and could not match
        // a null search value. The blanks before the results come from the original arguments.
        QTest::newRow("decode compares as Oracle")
            << "SELECT DECODE(:p, 0, 'a', 'b') x FROM dual"
            << QStringList{R"sql(SELECT (CASE WHEN norva_eq(:p, 0) THEN  'a' ELSE  'b' END) AS "X" FROM dual)sql"}
            << QStringList{};
        QTest::newRow("to_char of a date")
            << "SELECT TO_CHAR(data) FROM t" << QStringList{R"sql(SELECT norva_to_char_date(data) AS "TO_CHAR(DATA)" FROM t)sql"}
            << QStringList{};
        // Formatting gives text, so no date column is reported. The two-argument form goes to
        // norva_to_char, while TO_CHAR of a date without a format goes to norva_to_char_date.
        QTest::newRow("to_char with a format, to_date")
            << "SELECT TO_CHAR(TO_DATE(:d), 'MM') m FROM dual"
            << QStringList{R"sql(SELECT norva_to_char(norva_to_date(:d), 'MM') AS "M" FROM dual)sql"} << QStringList{};
        // SQLite's max with several arguments works within one row and gives null when one
        // argument is null, as GREATEST does.
        QTest::newRow("greatest, nvl and lpad")
            << "SELECT GREATEST(a, NVL(b, 0)) g, LPAD(c, 3, '0') p FROM t"
            << QStringList{R"sql(SELECT max(a, coalesce(b, 0)) AS "G", norva_lpad(c, 3, '0') AS "P" FROM t)sql"}
            << QStringList{};
        // Without brackets the dotted name looks like a column; it is recognised as a routine and
        // gets an empty argument list. The dots become double underscores, which gives SQLite a
        // single flat function name.
        QTest::newRow("package function without brackets")
            << "SELECT NORVA.PKG_NORVA.GET_EMPRESA e FROM dual"
            << QStringList{R"sql(SELECT norva__pkg_norva__get_empresa() AS "E" FROM dual)sql"} << QStringList{};
        // Other statements.
        QTest::newRow("delete without from")
            << "DELETE t WHERE a = 1" << QStringList{"DELETE FROM  t WHERE a = 1"} << QStringList{};
        // Each step becomes a statement of its own, in the block's order. The procedure call is
        // written as a SELECT, since SQLite has no CALL, and the NULL step leaves nothing behind.
        QTest::newRow("block of calls and DML")
            << "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); UPDATE t SET a = 2; NULL; END;"
            << QStringList{"SELECT norva__pkg_norva__set_empresa(:e)", "UPDATE t SET a = 2"} << QStringList{};
        // Oracle's concatenation skips nulls: one call for the whole chain; a date operand is
        // written in the session's format; "*" binds tighter, an alias ends the chain.
        QTest::newRow("concatenation chain")
            << "SELECT '('||to_char(c,'99')||') '||nome nome FROM t"
            << QStringList{R"sql(SELECT norva_concat('(',norva_to_char(c,'99'),') ',nome) AS "NOME" FROM t)sql"}
            << QStringList{};
        QTest::newRow("concatenation of a date and a product")
            << "SELECT data || a * 2 x FROM t"
            << QStringList{R"sql(SELECT norva_concat(norva_to_char_date(data),a * 2) AS "X" FROM t)sql"} << QStringList{};
        QTest::newRow("empty text is null")
            << "SELECT NVL('', 'x') v FROM dual WHERE '' IS NULL"
            << QStringList{R"sql(SELECT coalesce(NULL, 'x') AS "V" FROM dual WHERE NULL IS NULL)sql"} << QStringList{};
        // ROWNUM in a WHERE: the row count becomes a LIMIT, the other conditions stay.
        QTest::newRow("rownum alone")
            << "SELECT a FROM t WHERE ROWNUM <= 3"
            << QStringList{R"sql(SELECT a AS "A" FROM t  LIMIT MAX(0, FLOOR(3)) OFFSET 0)sql"} << QStringList{};
        // The AND inside BETWEEN does not separate conditions, and the ROWNUM condition leaves
        // together with its own AND. For < the limit is CEIL(n) - 1: 4 gives 3 rows, and 3.5 also
        // gives 3. MAX(0, ...) is needed because SQLite reads a negative LIMIT as no limit.
        QTest::newRow("rownum among conditions")
            << "SELECT a FROM t WHERE a BETWEEN 1 AND 5 AND ROWNUM < :n AND b = 2"
            << QStringList{R"sql(SELECT a AS "A" FROM t WHERE a BETWEEN 1 AND 5 AND b = 2  LIMIT MAX(0, CEIL(:n) - 1) OFFSET 0)sql"}
            << QStringList{};
        QTest::newRow("rownum equal to one, in a subquery")
            << "SELECT * FROM (SELECT a FROM t WHERE ROWNUM = 1)"
            << QStringList{R"sql(SELECT * FROM (SELECT a FROM t  LIMIT 1 OFFSET 0))sql"} << QStringList{};
        // The first candidate row would be number 1 and fails the test, so no row ever becomes
        // number 2: the limit is 0.
        QTest::newRow("rownum equal to two is no row")
            << "SELECT a FROM t WHERE ROWNUM = 2" << QStringList{R"sql(SELECT a AS "A" FROM t  LIMIT 0 OFFSET 0)sql"}
            << QStringList{};
        // ROWNUM before grouping, aggregates, DISTINCT or ORDER BY: the rows the WHERE passes are
        // limited in a subquery, which the rest of the query reads by the name of the one row source.
        QTest::newRow("rownum under a count, by the table's name")
            << "SELECT COUNT(*) FROM t WHERE ROWNUM < 3"
            << QStringList{R"sql(SELECT COUNT(*) AS "COUNT(*)" FROM (SELECT * FROM t  LIMIT MAX(0, CEIL(3) - 1) OFFSET 0) t)sql"}
            << QStringList{};
        // The condition on x.v moves inside with the limit, because Oracle numbers just the rows
        // that pass it. The subquery takes over the alias x, so x.k and x.v still resolve outside.
        // The OR in the HAVING does not affect the ROWNUM condition.
        QTest::newRow("rownum before a group by, by the alias, conditions kept inside")
            << "SELECT x.k, SUM(x.v) s FROM t x WHERE x.v > 0 AND ROWNUM <= :n GROUP BY x.k HAVING SUM(x.v) > 1 OR x.k = 0 "
               "ORDER BY x.k"
            << QStringList{R"sql(SELECT x.k AS "K", SUM(x.v) AS "S" FROM (SELECT * FROM t x WHERE x.v > 0  LIMIT MAX(0, FLOOR(:n)) OFFSET 0) x GROUP BY x.k HAVING SUM(x.v) > 1 OR x.k = 0 ORDER BY x.k)sql"}
            << QStringList{};
        // Oracle numbers the rows before it sorts them. A LIMIT after the ORDER BY would return
        // the three lowest values of a instead of three rows put in order.
        QTest::newRow("rownum before an order by")
            << "SELECT a FROM t WHERE ROWNUM <= 3 ORDER BY a"
            << QStringList{R"sql(SELECT a AS "A" FROM (SELECT * FROM t  LIMIT MAX(0, FLOOR(3)) OFFSET 0) t ORDER BY a)sql"}
            << QStringList{};
        // The subquery is named by the table's last part, material, since an alias cannot carry a
        // schema.
        QTest::newRow("rownum with distinct, a table with its schema")
            << "SELECT DISTINCT a FROM norva_mat.material WHERE ROWNUM = 1"
            << QStringList{R"sql(SELECT DISTINCT a AS "A" FROM (SELECT * FROM norva_mat.material  LIMIT 1 OFFSET 0) material)sql"}
            << QStringList{};
        // The inner subquery has no name to take over, and SQLite accepts a subquery in a FROM
        // without one.
        QTest::newRow("rownum under a max, over a subquery without a name, in a subquery")
            << "SELECT * FROM (SELECT MAX(n) m FROM (SELECT n FROM u) WHERE ROWNUM <= 2)"
            << QStringList{"SELECT * FROM (SELECT MAX(n) m FROM (SELECT * FROM (SELECT n FROM u)  LIMIT MAX(0, FLOOR(2)) OFFSET 0))"}
            << QStringList{};
        // A keyword written as a quoted name is a name.
        QTest::newRow("quoted names that read as keywords")
            << R"sql(SELECT "FROM", "Select" x FROM t "WHERE" WHERE ROWNUM <= 2)sql"
            << QStringList{R"sql(SELECT "FROM" AS "FROM", "Select" AS "X" FROM t "WHERE"  LIMIT MAX(0, FLOOR(2)) OFFSET 0)sql"}
            << QStringList{};
        // The hand-over rows are the session's own.
        QTest::newRow("hand-over rows of the session")
            << "DELETE NORVA.NORVA_SESSION WHERE NAME = :n"
            << QStringList{"DELETE FROM  main.NORVA_SESSION WHERE NAME = :n"} << QStringList{};
        // The table is recognised in lower case too, and its column list passes through unchanged.
        QTest::newRow("hand-over rows written with their columns")
            << "insert into norva.norva_session (name, c_value) values (:n, :c)"
            << QStringList{"insert into main.NORVA_SESSION (name, c_value) values (:n, :c)"} << QStringList{};
    }

    // The same parse written for PostgreSQL with orafce and the norva_dialect helpers.
    void translatesForPostgres_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("dateColumns");

        // LOCALTIMESTAMP(0) has no fractions of a second, as with Oracle's SYSDATE. The
        // upper-cased session user matches the way Oracle reports USER.
        QTest::newRow("user, sysdate, dual")
            << "SELECT USER, SYSDATE FROM dual"
            << QStringList{R"sql(SELECT UPPER(SESSION_USER::text) AS "USER", LOCALTIMESTAMP(0) AS "SYSDATE" FROM oracle.dual)sql"}
            << QStringList{"SYSDATE"};
        // IS NOT DISTINCT FROM holds for two nulls, as DECODE requires. The outer SELECT is there
        // because this DECODE reads parameters and literals but no column.
        QTest::newRow("decode as null-safe equality")
            << "SELECT DECODE(:p, 0, 'a', 'b') x FROM t"
            << QStringList{R"sql(SELECT (SELECT (CASE WHEN (:p) IS NOT DISTINCT FROM ( 0) THEN  'a' ELSE  'b' END)) AS "X" FROM t)sql"}
            << QStringList{};
        // This DECODE also reads the column c, so it has no SELECT around it. It is the general
        // text, valid for whatever :p holds, that valueFiltersFollowTheBoundValue starts from.
        QTest::newRow("optional filter stays a decode")
            << "SELECT a FROM t WHERE c = DECODE(:p, 0, c, :p)"
            << QStringList{R"sql(SELECT a AS "A" FROM t WHERE c = (CASE WHEN (:p) IS NOT DISTINCT FROM ( 0) THEN  c ELSE  :p END))sql"}
            << QStringList{};
        // A call that reads only parameters is computed once per statement; one that reads a column,
        // once per row.
        QTest::newRow("date functions and the session's format")
            << "SELECT LAST_DAY(TRUNC(TO_DATE(:d))) f, TO_CHAR(data, 'MON/YY') m FROM t"
            << QStringList{R"sql(SELECT (SELECT norva_dialect.last_day(norva_dialect.trunc(norva_dialect.to_date(:d)))) AS "F", norva_dialect.to_char(data, 'MON/YY') AS "M" FROM t)sql"}
            << QStringList{"F"};
        // concat skips nulls but gives an empty text when all its operands are null; NULLIF turns
        // that into null, as Oracle has it. The literal goes in directly, the parameter and the
        // column through to_char.
        QTest::newRow("concatenation skips nulls")
            << "SELECT 'a' || :p || n x FROM t"
            << QStringList{R"sql(SELECT NULLIF(concat('a',norva_dialect.to_char(:p),norva_dialect.to_char(n)), '') AS "X" FROM t)sql"}
            << QStringList{};
        // PostgreSQL's GREATEST ignores nulls, so the CASE has to test every argument first.
        QTest::newRow("greatest is null when an argument is")
            << "SELECT GREATEST(a, 1) g FROM t"
            << QStringList{R"sql(SELECT (CASE WHEN (a) IS NULL OR ( 1) IS NULL THEN NULL ELSE GREATEST(a, 1) END) AS "G" FROM t)sql"}
            << QStringList{};
        QTest::newRow("division is exact, PostgreSQL refuses zero itself")
            << "SELECT a / b x FROM t" << QStringList{R"sql(SELECT a  * 1.0 / b AS "X" FROM t)sql"} << QStringList{};
        // GREATEST(1, ...) keeps level 1 for a limit of 0 or less: :m = 0 gives the series 1 to 1.
        QTest::newRow("connect by level")
            << "SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= :m"
            << QStringList{R"sql(SELECT LEVEL AS "N" FROM (SELECT generate_series(1, GREATEST(1, FLOOR( :m))::int) AS LEVEL) norva_levels )sql"}
            << QStringList{};
        // The number in the alias is the position of the opening bracket among the tokens, counted
        // from 0 with blanks included: select, blank, *, blank, from, bracket gives 5. Statements
        // below with a blank before the bracket get 6. Positions differ within a statement, so the
        // aliases do too.
        QTest::newRow("subquery of a FROM gets an alias")
            << "select * from(select a from t)order by a"
            << QStringList{"select * from(select a from t) norva_subquery_5 order by a"} << QStringList{};
        // A subquery used as a value takes no FROM alias; one inside this item would not parse.
        QTest::newRow("scalar subquery keeps no alias")
            << "SELECT (SELECT MAX(a) FROM t) m FROM dual"
            << QStringList{R"sql(SELECT (SELECT MAX(a) FROM t) AS "M" FROM oracle.dual)sql"} << QStringList{};
        // The GREATEST also handles a null bound: PostgreSQL ignores the null and the limit is 0,
        // whereas LIMIT NULL would mean no limit.
        QTest::newRow("rownum as a limit")
            << "SELECT a FROM t WHERE ROWNUM <= 3 AND b = 1"
            << QStringList{R"sql(SELECT a AS "A" FROM t WHERE b = 1  LIMIT (GREATEST(0, FLOOR(3)))::bigint)sql"}
            << QStringList{};
        // Two levels need names here: the subquery as written, numbered by its bracket at 9, and
        // the one added for the limit, numbered by the WHERE at 19.
        QTest::newRow("rownum under a count, over a subquery without a name")
            << "SELECT COUNT(*) FROM (SELECT n FROM u) WHERE n > 1 AND ROWNUM <= 3"
            << QStringList{R"sql(SELECT COUNT(*) AS "COUNT(*)" FROM (SELECT * FROM (SELECT n FROM u) norva_subquery_9  WHERE n > 1  LIMIT (GREATEST(0, FLOOR(3)))::bigint) norva_subquery_19 )sql"}
            << QStringList{};
        QTest::newRow("rownum before a group by, by the alias")
            << "SELECT k, COUNT(*) FROM t a WHERE ROWNUM <= 5 GROUP BY k"
            << QStringList{R"sql(SELECT k AS "K", COUNT(*) AS "COUNT(*)" FROM (SELECT * FROM t a  LIMIT (GREATEST(0, FLOOR(5)))::bigint) a GROUP BY k)sql"}
            << QStringList{};
        // ROWID becomes the row's ctid as text under its Oracle name; the star beside it is left
        // alone.
        QTest::newRow("rowid with every column")
            << "SELECT ROWID, t.* FROM t" << QStringList{R"sql(SELECT ctid::text AS "ROWID", t.* FROM t)sql"}
            << QStringList{};
        // In PostgreSQL the schema stays in front and the package is joined to the routine by a
        // double underscore; a routine without a package keeps its two parts. The inconsistency
        // table belongs to the session, so it is read from pg_temp.
        QTest::newRow("routines and the session's tables")
            << "SELECT NORVA.PKG_NORVA.Get_Empresa e, norva.permissao_empresa(:a) s FROM norva_fis.inconsistencia_contabilizacao"
            << QStringList{R"sql(SELECT norva.pkg_norva__get_empresa() AS "E", norva.permissao_empresa(:a) AS "S" FROM pg_temp.inconsistencia_contabilizacao)sql"}
            << QStringList{};
        // The four steps keep their order, and procedures written without brackets get an empty
        // argument list, which CALL requires.
        QTest::newRow("block: procedures are called, functions selected, DML as written")
            << "BEGIN NORVA.SET_NLS_PARAMETERS; NORVA.PKG_NORVA.SET_EMPRESA(:e); DELETE NORVA.NORVA_SESSION WHERE NAME = :n; "
               "norva_fis.pkg_inconsistencia_contabil.zera_inconsistencia; END;"
            << QStringList{"CALL norva.set_nls_parameters()", "CALL norva.pkg_norva__set_empresa(:e)",
                           "DELETE FROM  pg_temp.norva_session WHERE NAME = :n",
                           "CALL norva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"}
            << QStringList{};
        // PostgreSQL's CALL takes procedures and refuses functions, so the step has to be a query.
        QTest::newRow("a function step is selected")
            << "BEGIN norva.permissao_empresa(1); END;" << QStringList{"SELECT norva.permissao_empresa(1)"} << QStringList{};
        // The statement written in place of COMMIT is a query that returns no row and changes
        // nothing.
        QTest::newRow("commit") << "COMMIT" << QStringList{"SELECT 0 WHERE false"} << QStringList{};
    }

    void translatesForPostgres()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, dateColumns);
        const server::Translation translation = server::translateOracle(sql, server::DialectTarget::Postgres);
        QCOMPARE(translation.statements, statements);
        QCOMPARE(sorted(translation.dateColumns), dateColumns);
    }

    // The stock routines are written as their expressions: no call by name is left, each argument
    // is written once (an argument that is itself a statement's constant still is), and the column
    // keeps the name Oracle gives it.
    void writesStockRoutinesAsExpressions()
    {
        // SAIDAS and ESTOQUE_ATUAL_ALMOXARIFADO share the material and M.DATA, while :INICIO and
        // the 7 go to one call each. The counts below follow from that: shared arguments appear
        // twice, the others once.
        const server::Translation translation = server::translateOracle(
            "SELECT NORVA_MAT.SAIDAS(M.CODIGO_MATERIAL, TO_DATE(:INICIO), M.DATA, 1) S, "
            "NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL, 7, M.DATA) FROM T M",
            server::DialectTarget::Postgres);
        // Checked first, because front() below needs an entry in the list.
        QCOMPARE(translation.statements.size(), qsizetype(1));
        const QString text = translation.statements.front();
        // Routine names are written in lower case for PostgreSQL, so that is the form a remaining
        // call would have.
        QVERIFY2(!text.contains(QLatin1String("norva_mat.saidas(")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("norva_mat.estoque_atual_almoxarifado(")), qPrintable(text));
        QCOMPARE(text.count(QLatin1String("CAST(M.CODIGO_MATERIAL AS numeric)")), qsizetype(2));
        // The conversion reads just a parameter, so it stays wrapped in a SELECT of its own inside
        // the cast.
        QCOMPARE(text.count(QLatin1String("(SELECT norva_dialect.to_date(:INICIO)) AS timestamp)")), qsizetype(1));
        QCOMPARE(text.count(QLatin1String("M.DATA AS timestamp)")), qsizetype(2));
        QCOMPARE(text.count(QLatin1String("7 AS numeric)")), qsizetype(1));
        // The second item has no alias and is named by its own text, cut to 30 characters:
        // NORVA_MAT. is 10, ESTOQUE_ATUAL_ is 14, ALMOXA is 6.
        QVERIFY2(text.endsWith(QLatin1String(R"sql() AS "NORVA_MAT.ESTOQUE_ATUAL_ALMOXA" FROM T M)sql")), qPrintable(text));
    }

    // "column = DECODE(:P, n, other, :P)" as a whole condition: the text as translated fits any
    // value; the text for the bound values has "column = other" when :P is n and "column = :P" for
    // another number or null, and stays as translated for a text, a date or an unbound :P.
    void valueFiltersFollowTheBoundValue_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("values"); // name=number|null|text, comma separated
        QTest::addColumn<QString>("text");

        const QString single = QStringLiteral("SELECT a FROM t WHERE c = DECODE(:p, 0, c, :p)");
        // The general text shared by the rows in which the value must not change anything.
        const QString asWritten =
            QStringLiteral(R"sql(SELECT a AS "A" FROM t WHERE c = (CASE WHEN (:p) IS NOT DISTINCT FROM ( 0) THEN  c ELSE  :p END))sql");
        // With :p = 0 DECODE returns c, so the filter reads c = c. A row whose c is null still
        // fails it, just as it does in the general text.
        QTest::newRow("n keeps every row") << single << "P=0" << R"sql(SELECT a AS "A" FROM t WHERE c = c)sql";
        QTest::newRow("another number") << single << "P=5" << R"sql(SELECT a AS "A" FROM t WHERE c = :p)sql";
        // For a null :p DECODE falls to its last argument, again :p, and a comparison with null
        // passes no row in either form.
        QTest::newRow("null") << single << "P=null" << R"sql(SELECT a AS "A" FROM t WHERE c = :p)sql";
        // The bound value is the text 0, which looks like the search number but is not a number,
        // so the general form stays.
        QTest::newRow("a text is the server's to compare") << single << "P=text" << asWritten;
        QTest::newRow("unbound") << single << "" << asWritten;
        // Each filter follows its own parameter. In the second the column returned is t.g and not
        // the f.g on the left, so for Q = 0 the text would be f.g = t.g; with 7 it is f.g = :q.
        QTest::newRow("two filters, another column, in a subquery")
            << "SELECT * FROM (SELECT a FROM t, f WHERE b = 1 AND t.c = DECODE(:p, 0, t.c, :p) AND f.g = decode(:q,0,t.g,:q)) "
               "ORDER BY a"
            << "P=0,Q=7"
            << "SELECT * FROM (SELECT a FROM t, f WHERE b = 1 AND t.c = t.c AND f.g = :q) norva_subquery_6  ORDER BY a";
        // The NOT stands outside the filter and is kept in front of whichever form is chosen.
        QTest::newRow("negated") << "SELECT a FROM t WHERE NOT c = DECODE(:p, 0, c, :p)" << "P=3"
                                 << R"sql(SELECT a AS "A" FROM t WHERE NOT c = :p)sql";
        // The + 1 continues the right side, so the DECODE is just an operand there and is not
        // replaced.
        QTest::newRow("not a whole condition")
            << "SELECT a FROM t WHERE c = DECODE(:p, 0, c, :p) + 1" << "P=0"
            << R"sql(SELECT a AS "A" FROM t WHERE c = (CASE WHEN (:p) IS NOT DISTINCT FROM ( 0) THEN  c ELSE  :p END) + 1)sql";
        // The filters are kept apart from the text, never marked inside it: a literal that holds what
        // a mark could look like stays as written.
        QTest::newRow("a literal of private-use characters, first value")
            << QStringLiteral("SELECT a FROM t WHERE d = '\uE0000\uE001' AND c = DECODE(:p, 0, c, :p)") << "P=0"
            << QStringLiteral("SELECT a AS \"A\" FROM t WHERE d = '\uE0000\uE001' AND c = c");
        // The filter now comes before the literal, so the text after it has to be carried over
        // unchanged as well.
        QTest::newRow("a literal of private-use characters, another value")
            << QStringLiteral("SELECT a FROM t WHERE c = DECODE(:p, 0, c, :p) AND d = '\uE000'") << "P=5"
            << QStringLiteral("SELECT a AS \"A\" FROM t WHERE c = :p AND d = '\uE000'");
        // The inner filter lies within the outer subquery; both are replaced, one for P = 0 and
        // the other for Q = 7, and the alias numbers remain those of the general text.
        QTest::newRow("nested subqueries, a filter in each")
            << "SELECT * FROM (SELECT a FROM (SELECT a, c FROM t WHERE c = DECODE(:p, 0, c, :p)) WHERE a = DECODE(:q, 0, a, :q))"
            << "P=0,Q=7"
            << "SELECT * FROM (SELECT a FROM (SELECT a, c FROM t WHERE c = c) norva_subquery_13  WHERE a = :q) norva_subquery_6 ";
        // The value compared with :p is a text here, so even a bound number leaves the DECODE in
        // place.
        QTest::newRow("the value for every row is a text")
            << "SELECT a FROM t WHERE c = DECODE(:p, 'X', c, :p)" << "P=0"
            << R"sql(SELECT a AS "A" FROM t WHERE c = (CASE WHEN (:p) IS NOT DISTINCT FROM ( 'X') THEN  c ELSE  :p END))sql";
    }

    void valueFiltersFollowTheBoundValue()
    {
        QFETCH(QString, sql);
        QFETCH(QString, values);
        QFETCH(QString, text);
        const server::Translation translation = server::translateOracle(sql, server::DialectTarget::Postgres);
        QHash<QString, db::Variant> bound;
        // SkipEmptyParts matters for the unbound row: without it an empty list of values would
        // bind one parameter with an empty name.
        for (const QString &value : values.split(u',', Qt::SkipEmptyParts)) {
            const QString name = value.section(u'=', 0, 0), held = value.section(u'=', 1);
            // The word null becomes an empty Variant, the word text becomes the text 0, and
            // anything else is read as a number. Names go in upper case and without the colon, the
            // form statementForValues looks them up by.
            bound.insert(name, held == u"null" ? db::Variant() : held == u"text" ? db::Variant(QStringLiteral("0"))
                                                                                  : db::Variant(held.toDouble()));
        }
        QCOMPARE(server::statementForValues(translation, bound), text);
    }

    // The text for the bound values names the parameters it holds: a filter in its form for every
    // row drops its parameter, unless the text still holds it elsewhere.
    void valueFilterTextsNameTheirParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("value");
        QTest::addColumn<QStringList>("parameters");
        const QString filtered = QStringLiteral("SELECT a FROM t WHERE b = :b AND c = DECODE(:p, 0, c, :p)");
        // For 0 the filter becomes c = c, which no longer holds :p, so a caller that went on
        // binding P would bind a parameter the text does not have.
        QTest::newRow("every row") << filtered << 0.0 << QStringList{"B"};
        QTest::newRow("one value") << filtered << 5.0 << QStringList{"B", "P"};
        // The filter drops :p here as well, but the select list still reads it, so P has to
        // remain.
        QTest::newRow("every row, the parameter read elsewhere too")
            << "SELECT :p x FROM t WHERE c = DECODE(:p, 0, c, :p)" << 0.0 << QStringList{"P"};
    }

    void valueFilterTextsNameTheirParameters()
    {
        QFETCH(QString, sql);
        QFETCH(double, value);
        QFETCH(QStringList, parameters);
        const server::Translation translation = server::translateOracle(sql, server::DialectTarget::Postgres);
        QStringList named;
        // Just P gets a value, yet B is expected among the names too: they come from the
        // parameters in the chosen text and not from the values passed in.
        server::statementForValues(translation, {{QStringLiteral("P"), db::Variant(value)}}, &named);
        QCOMPARE(named, parameters);
    }

    // In a block the filters stay as translated: each step is prepared once, whatever the values.
    void valueFiltersOfABlockStayAsTranslated()
    {
        const server::Translation translation = server::translateOracle(
            "BEGIN DELETE t WHERE c = DECODE(:p, 0, c, :p); END;", server::DialectTarget::Postgres);
        QCOMPARE(translation.statements,
                 QStringList{"DELETE FROM  t WHERE c = (CASE WHEN (:p) IS NOT DISTINCT FROM ( 0) THEN  c ELSE  :p END)"});
        // With no segments there is nothing to choose from, so P = 0, which would give c = c in a
        // query, returns the single translated statement.
        QVERIFY(translation.segments.isEmpty());
        QCOMPARE(server::statementForValues(translation, {{QStringLiteral("P"), db::Variant(0.0)}}), translation.statements[0]);
    }

    void setRoleIsTheSameOnPostgres()
    {
        const server::Translation translation =
            server::translateOracle("SET ROLE norva_user IDENTIFIED BY \"Se1\"", server::DialectTarget::Postgres);
        // The role is unquoted and comes back in upper case, while the quoted password keeps its
        // case and loses its quotes. There is no statement to run, so a caller must look at kind
        // before it reaches for statements.
        QCOMPARE(translation.kind, server::Translation::Kind::SetRole);
        QCOMPARE(translation.role, QStringLiteral("NORVA_USER"));
        QCOMPARE(translation.rolePassword, QStringLiteral("Se1"));
        QVERIFY(translation.statements.isEmpty());
    }

    void postgresRoutineNames_data()
    {
        // The first dot separates the schema and stays; the second, between package and routine,
        // becomes a double underscore. Everything is put in lower case.
        QTest::addColumn<QString>("qualifiedName");
        QTest::addColumn<QString>("postgresName");
        QTest::newRow("schema function") << "NORVA_MAT.SAIDAS" << "norva_mat.saidas";
        QTest::newRow("package function") << "NORVA.PKG_NORVA.GET_EMPRESA" << "norva.pkg_norva__get_empresa";
        QTest::newRow("package procedure")
            << "NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA" << "norva_fis.pkg_contabilizacao__contabiliza";
    }

    void postgresRoutineNames()
    {
        QFETCH(QString, qualifiedName);
        QFETCH(QString, postgresName);
        QCOMPARE(server::postgresRoutineName(qualifiedName), postgresName);
    }

    void sessionTablesPerTarget_data()
    {
        // The shared name is matched without regard to case, as the lower and upper case rows
        // show.
        QTest::addColumn<QString>("sharedName");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("hand-over rows") << "norva.norva_session" << "main.NORVA_SESSION" << "pg_temp.norva_session";
        // In SQLite this table carries its schema as a prefix, joined by two underscores, whereas
        // the hand-over table above has none. In PostgreSQL pg_temp replaces the schema for both.
        QTest::newRow("inconsistencies")
            << "NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO" << "main.NORVA_FIS__INCONSISTENCIA_CONTABILIZACAO"
            << "pg_temp.inconsistencia_contabilizacao";
        // An empty answer means that the table is not one of the session's own and keeps its name.
        QTest::newRow("shared table") << "NORVA_MAT.MATERIAL" << QString() << QString();
    }

    void sessionTablesPerTarget()
    {
        QFETCH(QString, sharedName);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QCOMPARE(server::sessionTableName(sharedName, server::DialectTarget::Sqlite), sqlite);
        QCOMPARE(server::sessionTableName(sharedName, server::DialectTarget::Postgres), postgres);
    }

    void translates()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, dateColumns);
        // Called without a target, the translator writes for SQLite, which is what translates_data
        // expects.
        const server::Translation translation = server::translateOracle(sql);
        QCOMPARE(translation.statements, statements);
        QCOMPARE(sorted(translation.dateColumns), dateColumns);
    }

    // The whole message is compared, and each row runs for both targets, so an error may not
    // depend on the database written for.
    void refuses_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a statement") << "selec 1 from dual" << "ORA-00900: invalid SQL statement";
        QTest::newRow("empty select item") << "SELECT a, FROM t" << "ORA-00936: missing expression";
        QTest::newRow("empty item after distinct") << "SELECT DISTINCT , a FROM t" << "ORA-00936: missing expression";
        QTest::newRow("missing bracket") << "SELECT NVL(a, 1 FROM t" << "ORA-00907: missing right parenthesis";
        // ORA-06550 points at the token that failed: line and column from 1, in the block's text.
        QTest::newRow("unknown procedure first")
            << "BEGIN NORVA.NAO_EXISTE; END;"
            << "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NORVA.NAO_EXISTE' must be declared";
        // BEGIN and its blank take columns 1 to 6, the first call 7 to 30, the semicolon 31 and a
        // blank 32, so the unknown name starts at 33. The message gives that name in upper case,
        // while an unexpected symbol, as in the row after next, is quoted as written.
        QTest::newRow("unknown procedure second")
            << "BEGIN NORVA.SET_NLS_PARAMETERS; nao_existe(1); END;"
            << "ORA-06550: line 1, column 33:\nPLS-00201: identifier 'NAO_EXISTE' must be declared";
        QTest::newRow("unknown procedure on line 3")
            << "BEGIN\n  NORVA.PKG_NORVA.SET_EMPRESA(1);\n  NORVA.NAO_EXISTE;\nEND;"
            << "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'NORVA.NAO_EXISTE' must be declared";
        QTest::newRow("word after a call")
            << "BEGIN NORVA.SET_NLS_PARAMETERS x; END;"
            << "ORA-06550: line 1, column 32:\nPLS-00103: Encountered the symbol \"x\"";
        // The tab counts as one column, so the bracket stands at column 2.
        QTest::newRow("step that starts with a symbol")
            << "BEGIN\n\t(1); END;" << "ORA-06550: line 2, column 2:\nPLS-00103: Encountered the symbol \"(\"";
        // At the end of the text the position is that of the last token, here the semicolon at
        // column 11. The next row shows that a blank after it does not move the position.
        QTest::newRow("block without END")
            << "BEGIN NULL;" << "ORA-06550: line 1, column 11:\nPLS-00103: Encountered the symbol \"end-of-file\"";
        QTest::newRow("block without END over two lines")
            << "  BEGIN\n  NULL; " << "ORA-06550: line 2, column 7:\nPLS-00103: Encountered the symbol \"end-of-file\"";
        // ROWNUM where a LIMIT would not give Oracle's rows.
        const QString rownum = QStringLiteral(
            "ORA-03001: unimplemented feature (ROWNUM is taken only as \"ROWNUM <= n\", \"ROWNUM < n\" or "
            "\"ROWNUM = 1\" among the AND conditions of a query's WHERE, without set operators or CONNECT BY; with "
            "ORDER BY, GROUP BY, DISTINCT or aggregates, over one table or subquery)");
        // A limit would cut the rows that satisfy a = 1 as well, though these pass the OR whatever
        // their number.
        QTest::newRow("rownum in an OR") << "SELECT a FROM t WHERE a = 1 OR ROWNUM <= 3" << rownum;
        QTest::newRow("rownum before an OR") << "SELECT a FROM t WHERE ROWNUM <= 3 OR a = 1" << rownum;
        QTest::newRow("rownum from below") << "SELECT a FROM t WHERE ROWNUM > 1" << rownum;
        QTest::newRow("rownum as a column") << "SELECT ROWNUM, a FROM t" << rownum;
        // A LIMIT applies to the result of the whole union, while this ROWNUM limits just the
        // first query.
        QTest::newRow("rownum before a union") << "SELECT a FROM t WHERE ROWNUM <= 3 UNION SELECT a FROM u" << rownum;
        // Rows limited in a subquery keep neither the names of several row sources nor their ROWID.
        QTest::newRow("rownum under a count of a join")
            << "SELECT COUNT(*) FROM t, u WHERE t.a = u.a AND ROWNUM <= 3" << rownum;
        QTest::newRow("rownum under a count of an ANSI join")
            << "SELECT COUNT(*) FROM t INNER JOIN u ON t.a = u.a WHERE ROWNUM <= 3" << rownum;
        QTest::newRow("rownum under a max of the rowid") << "SELECT MAX(ROWID) FROM t WHERE ROWNUM <= 3" << rownum;
        // The limiting subquery would be called material, so a column written with its schema in
        // front would no longer resolve outside it.
        QTest::newRow("rownum under a sum of a column named with its schema")
            << "SELECT SUM(norva_mat.material.lead_time) FROM norva_mat.material WHERE ROWNUM <= 3" << rownum;
        QTest::newRow("rownum from below before a group by")
            << "SELECT k, COUNT(*) FROM t WHERE ROWNUM > 2 GROUP BY k" << rownum;
        // A ROWNUM outside the WHERE cannot be turned into a limit on the rows that the WHERE
        // passes.
        QTest::newRow("rownum in a having") << "SELECT k FROM t WHERE a = 1 GROUP BY k HAVING COUNT(*) > ROWNUM" << rownum;
    }

    void refuses()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        for (const server::DialectTarget target : {server::DialectTarget::Sqlite, server::DialectTarget::Postgres}) {
            try {
                server::translateOracle(sql, target);
                // Reached when the text was translated after all; QFAIL then ends the slot, so the
                // second target is not tried for that row.
                QFAIL("translated");
            } catch (const db::Error &refused) {
                QCOMPARE(refused.message(), error);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestOracleTranslation)
#include "tst_oracle_translation.moc"
