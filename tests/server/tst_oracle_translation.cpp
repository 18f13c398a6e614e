// The Oracle dialect translator on its own: statement text in, SQLite text, date columns or the
// server's error out. No server in between, so each case shows exactly what the translator writes.
#include "platform/db/Error.h"
#include "server/OracleDialect.h"

#include <QTest>

namespace {

QStringList sorted(const QSet<QString> &names)
{
    QStringList list(names.begin(), names.end());
    list.sort();
    return list;
}

} // namespace

class TestOracleTranslation : public QObject {
    Q_OBJECT

private slots:
    void translates_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("dateColumns");

        // Result names: every column gets the name the server reports.
        QTest::newRow("bare column")
            << "SELECT nome FROM t" << QStringList{R"sql(SELECT nome AS "NOME" FROM t)sql"} << QStringList{};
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
        QTest::newRow("divisor, a call and a signed bracket")
            << "SELECT sum(q)/count(*) m, a/-(b+1) n FROM t"
            << QStringList{R"sql(SELECT sum(q) * 1.0 / norva_divisor(count(*)) AS "M", a * 1.0 / norva_divisor(-(b+1)) AS "N" FROM t)sql"}
            << QStringList{};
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
        QTest::newRow("date minus date is a number")
            << "SELECT SYSDATE - data FROM t" << QStringList{R"sql(SELECT norva_sysdate() - data AS "SYSDATE-DATA" FROM t)sql"}
            << QStringList{};
        // Dates from a subquery of the FROM, by alias, by Q.* and by *.
        QTest::newRow("subquery columns")
            << "SELECT q.quando, q.* FROM (SELECT SYSDATE quando, 1 n FROM dual) q"
            << QStringList{R"sql(SELECT q.quando AS "QUANDO", q.* FROM (SELECT norva_sysdate() quando, 1 n FROM dual) q)sql"}
            << QStringList{"QUANDO"};
        QTest::newRow("star over a subquery")
            << "SELECT * FROM (SELECT ADD_MONTHS(data, 1) fim FROM t)"
            << QStringList{"SELECT * FROM (SELECT norva_add_months(data, 1) fim FROM t)"} << QStringList{"FIM"};
        // Dialect functions: renamed, rewritten, SQLite's own.
        QTest::newRow("user and sysdate")
            << "SELECT USER, SYSDATE FROM dual"
            << QStringList{R"sql(SELECT norva_user() AS "USER", norva_sysdate() AS "SYSDATE" FROM dual)sql"}
            << QStringList{"SYSDATE"};
        QTest::newRow("decode compares as Oracle")
            << "SELECT DECODE(:p, 0, 'a', 'b') x FROM dual"
            << QStringList{R"sql(SELECT (CASE WHEN norva_eq(:p, 0) THEN  'a' ELSE  'b' END) AS "X" FROM dual)sql"}
            << QStringList{};
        QTest::newRow("to_char of a date")
            << "SELECT TO_CHAR(data) FROM t" << QStringList{R"sql(SELECT norva_to_char_date(data) AS "TO_CHAR(DATA)" FROM t)sql"}
            << QStringList{};
        QTest::newRow("to_char with a format, to_date")
            << "SELECT TO_CHAR(TO_DATE(:d), 'MM') m FROM dual"
            << QStringList{R"sql(SELECT norva_to_char(norva_to_date(:d), 'MM') AS "M" FROM dual)sql"} << QStringList{};
        QTest::newRow("greatest, nvl and lpad")
            << "SELECT GREATEST(a, NVL(b, 0)) g, LPAD(c, 3, '0') p FROM t"
            << QStringList{R"sql(SELECT max(a, coalesce(b, 0)) AS "G", norva_lpad(c, 3, '0') AS "P" FROM t)sql"}
            << QStringList{};
        QTest::newRow("package function without brackets")
            << "SELECT NORVA.PKG_NORVA.GET_EMPRESA e FROM dual"
            << QStringList{R"sql(SELECT norva__pkg_norva__get_empresa() AS "E" FROM dual)sql"} << QStringList{};
        // Other statements.
        QTest::newRow("delete without from")
            << "DELETE t WHERE a = 1" << QStringList{"DELETE FROM  t WHERE a = 1"} << QStringList{};
        QTest::newRow("block of calls and DML")
            << "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); UPDATE t SET a = 2; NULL; END;"
            << QStringList{"SELECT norva__pkg_norva__set_empresa(:e)", "UPDATE t SET a = 2"} << QStringList{};
    }

    void translates()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, statements);
        QFETCH(QStringList, dateColumns);
        const server::Translation translation = server::translateOracle(sql);
        QCOMPARE(translation.statements, statements);
        QCOMPARE(sorted(translation.dateColumns), dateColumns);
    }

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
        QTest::newRow("unknown procedure second")
            << "BEGIN NORVA.SET_NLS_PARAMETERS; nao_existe(1); END;"
            << "ORA-06550: line 1, column 33:\nPLS-00201: identifier 'NAO_EXISTE' must be declared";
        QTest::newRow("unknown procedure on line 3")
            << "BEGIN\n  NORVA.PKG_NORVA.SET_EMPRESA(1);\n  NORVA.NAO_EXISTE;\nEND;"
            << "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'NORVA.NAO_EXISTE' must be declared";
        QTest::newRow("word after a call")
            << "BEGIN NORVA.SET_NLS_PARAMETERS x; END;"
            << "ORA-06550: line 1, column 32:\nPLS-00103: Encountered the symbol \"x\"";
        QTest::newRow("step that starts with a symbol")
            << "BEGIN\n\t(1); END;" << "ORA-06550: line 2, column 2:\nPLS-00103: Encountered the symbol \"(\"";
        QTest::newRow("block without END")
            << "BEGIN NULL;" << "ORA-06550: line 1, column 11:\nPLS-00103: Encountered the symbol \"end-of-file\"";
        QTest::newRow("block without END over two lines")
            << "  BEGIN\n  NULL; " << "ORA-06550: line 2, column 7:\nPLS-00103: Encountered the symbol \"end-of-file\"";
    }

    void refuses()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        try {
            server::translateOracle(sql);
            QFAIL("translated");
        } catch (const db::Error &refused) {
            QCOMPARE(refused.message(), error);
        }
    }
};

QTEST_GUILESS_MAIN(TestOracleTranslation)
#include "tst_oracle_translation.moc"
