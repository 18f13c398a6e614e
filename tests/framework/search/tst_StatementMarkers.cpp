// The statement rewriting shared by the search dialogs and the title sort: marker lines, the WHERE
// line, the ORDER BY line and the quoted comparison.
#include "framework/search/SearchCondition.h"
#include "framework/StatementMarkers.h"
#include "platform/db/Error.h"

#include <QTest>

namespace {

// Five lines with both markers and nothing below either of them, so each test adds its own WHERE
// and ORDER BY lines and knows where they must land.
db::StringList lookupLayout()
{
    return db::StringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("select codigo, nome from t"),
                          QStringLiteral(")"), QStringLiteral("/* Clausula WHERE */"),
                          QStringLiteral("/* Clausula ORDER BY */")};
}

} // namespace

class StatementMarkersTest : public QObject {
    Q_OBJECT
private slots:
    void searchReplacesOnlyTheWhereLine();
    void sortReplacesOnlyTheOrderLines();
    void sortWithoutMarkerAddsBothMarkers();
    void markerIsFoundAnywhereInTheLastLine();
    void missingMarkersRefuseTheSearch();
    void predicate_data();
    void predicate();
    void whereLine_data();
    void whereLine();
};

void StatementMarkersTest::searchReplacesOnlyTheWhereLine()
{
    db::StringList lines = lookupLayout();
    lines.add(QStringLiteral("ORDER BY \"NOME\""));
    replaceWhereLine(lines, QStringLiteral("WHERE A"));
    // The second call must replace "WHERE A", not add a line below it. The ORDER BY line under the
    // other marker has to survive both calls.
    replaceWhereLine(lines, QStringLiteral("WHERE B"));
    const QStringList expected{QStringLiteral("SELECT * FROM ("), QStringLiteral("select codigo, nome from t"),
                               QStringLiteral(")"), QStringLiteral("/* Clausula WHERE */"),
                               QStringLiteral("WHERE B"), QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY \"NOME\"")};
    QCOMPARE(lines.lines(), expected);
}

void StatementMarkersTest::sortReplacesOnlyTheOrderLines()
{
    db::StringList lines = lookupLayout();
    replaceWhereLine(lines, QStringLiteral("WHERE A"));
    replaceOrderBy(lines, QStringLiteral("NOME"));
    // A double quote inside a column name is doubled, so that it cannot close the quoted name
    // early: Có"digo becomes "Có""digo".
    replaceOrderBy(lines, QStringLiteral("Có\"digo"));
    const QStringList expected{QStringLiteral("SELECT * FROM ("), QStringLiteral("select codigo, nome from t"),
                               QStringLiteral(")"), QStringLiteral("/* Clausula WHERE */"),
                               QStringLiteral("WHERE A"), QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY \"Có\"\"digo\"")};
    QCOMPARE(lines.lines(), expected);
}

void StatementMarkersTest::sortWithoutMarkerAddsBothMarkers()
{
    // None of the lines holds a marker. The first sort appends both, WHERE before ORDER BY, and
    // the second finds them and replaces just the sort line.
    db::StringList lines{QStringLiteral("SELECT CODIGO,"), QStringLiteral("NOME"), QStringLiteral("FROM MATERIAL")};
    replaceOrderBy(lines, QStringLiteral("CODIGO"));
    replaceOrderBy(lines, QStringLiteral("NOME"));
    const QStringList expected{QStringLiteral("SELECT CODIGO,"), QStringLiteral("NOME"), QStringLiteral("FROM MATERIAL"),
                               QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY \"NOME\"")};
    QCOMPARE(lines.lines(), expected);
}

void StatementMarkersTest::markerIsFoundAnywhereInTheLastLine()
{
    const db::StringList lines{QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("x"),
                               QStringLiteral("  /* Clausula ORDER BY */ -- again"), QStringLiteral("y")};
    QCOMPARE(lastLineContaining(lines, orderByMarker()), 2);
    QCOMPARE(lastLineContaining(lines, whereMarker()), -1);
}

void StatementMarkersTest::missingMarkersRefuseTheSearch()
{
    db::StringList lines{QStringLiteral("SELECT 1 FROM DUAL"), QStringLiteral("/* Clausula ORDER BY */")};
    // This copy shows that the refusal comes before any change: after the exception the lines must
    // be as they were.
    const db::StringList before = lines;
    QVERIFY_THROWS_EXCEPTION(db::Error, replaceWhereLine(lines, QStringLiteral("WHERE A")));
    QCOMPARE(lines.lines(), before.lines());
}

void StatementMarkersTest::predicate_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // The blank at the end belongs to the expected text, here and in the rows below, because the
    // comparison is exact.
    QTest::newRow("Iniciado") << "Iniciado" << "PARA" << "LIKE 'PARA%' ";
    QTest::newRow("Finalizado") << "Finalizado" << "SO" << "LIKE '%SO' ";
    QTest::newRow("Contendo") << "Contendo" << "RAF" << "LIKE '%RAF%' ";
    // The value is quoted as text even when it looks like a number.
    QTest::newRow("=") << "=" << "5" << "= '5' ";
    QTest::newRow("<") << "<" << "5" << "< '5' ";
    QTest::newRow("<=") << "<=" << "5" << "<= '5' ";
    QTest::newRow(">") << ">" << "5" << "> '5' ";
    QTest::newRow(">=") << ">=" << "5" << ">= '5' ";
    QTest::newRow("<>") << "<>" << "5" << "<> '5' ";
    QTest::newRow("quote doubled") << "=" << "D'AGUA" << "= 'D''AGUA' ";
    // With its quotes doubled, the typed text stays inside one literal and cannot add a condition
    // of its own.
    QTest::newRow("injection stays a literal") << "Contendo" << "X' OR '1'='1" << "LIKE '%X'' OR ''1''=''1%' ";
    // Blanks are trimmed to an empty value, which leaves '%%', a pattern that any text which is
    // not null matches.
    QTest::newRow("blanks only") << "Contendo" << "   " << "LIKE '%%' ";
    // The tab, the control character and the line end go from both ends, while the tab between A
    // and B stays. The blank after \x01 also ends the escape, which would otherwise take in the A.
    QTest::newRow("controls trimmed, inner kept") << "Iniciado" << "\t\x01 A\tB \r\n" << "LIKE 'A\tB%' ";
    // The percent sign and the underscore are not escaped, so they keep working as wildcards in
    // the LIKE.
    QTest::newRow("pattern characters kept") << "Iniciado" << "10%_X" << "LIKE '10%_X%' ";
    QTest::newRow("accents kept") << "=" << " AçãO " << "= 'AçãO' ";
    QTest::newRow("unknown operator copied") << "LIKE" << "A" << "LIKE 'A' ";
}

void StatementMarkersTest::predicate()
{
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(searchPredicate(op, value), expected);
}

void StatementMarkersTest::whereLine_data()
{
    // The mode travels as an int and is turned back into a CaseMode in the test body.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Only the letters a to z change case in the typed value: "ação x" becomes "AçãO X", with ç
    // and ã left alone. The column gets the matching SQL function.
    QTest::newRow("Maiúsculas") << int(CaseMode::Upper) << "ação x" << "WHERE Upper(\"Nome\") LIKE 'AçãO X%' ";
    QTest::newRow("Minúsculas") << int(CaseMode::Lower) << "AÇÃO X" << "WHERE Lower(\"Nome\") LIKE 'aÇÃo x%' ";
    QTest::newRow("Idêntico") << int(CaseMode::Identical) << "AçãO x" << "WHERE \"Nome\" LIKE 'AçãO x%' ";
}

void StatementMarkersTest::whereLine()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(searchWhereLine(CaseMode(mode), QStringLiteral("Nome"), QStringLiteral("Iniciado"), typed), expected);
}

// The functions under test work on strings alone, so no application object is created.
QTEST_APPLESS_MAIN(StatementMarkersTest)
#include "tst_StatementMarkers.moc"
