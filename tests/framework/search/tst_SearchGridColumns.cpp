// Which grid column each field of a lookup statement feeds, which columns show, what the search
// column list offers, and how the situation field of a call is named.
#include "framework/search/SearchGridColumns.h"

#include <QTest>

namespace {

// A layout written one letter per column: C the check column, D a data column, S the situation column.
std::vector<GridColumnRole> layoutOf(const QString &letters)
{
    // The position in the returned vector is the column number that the rows below speak of:
    // "DDCS" gives data columns 0 and 1, the check column 2 and the situation column 3.
    std::vector<GridColumnRole> roles;
    for (const QChar letter : letters)
        roles.push_back(letter == u'C' ? GridColumnRole::Check
                        : letter == u'S' ? GridColumnRole::Situation
                                         : GridColumnRole::Data);
    return roles;
}

} // namespace

// Each test runs once per row of its _data partner, so a new case is a new row and leaves the test
// bodies alone.
class SearchGridColumnsTest : public QObject {
    Q_OBJECT
private slots:
    void mapsFieldsToColumns_data();
    void mapsFieldsToColumns();
    void situationFieldName_data();
    void situationFieldName();
};

void SearchGridColumnsTest::mapsFieldsToColumns_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<QString>("situation");
    // The two positions come from the layout alone. They stay the same whatever the fields are, so
    // "CDDDS" gives 0 and 4 in both selection modes.
    QTest::addColumn<int>("checkColumn");
    QTest::addColumn<int>("situationColumn");
    // One entry per field, in statement order: the grid column that the field feeds, or -1 when
    // the grid has no column left for it.
    QTest::addColumn<QList<int>>("columnOfField");
    QTest::addColumn<QList<int>>("shownColumns");
    QTest::addColumn<QStringList>("searchFields");
    // In these rows the widths follow the contents from four fields on. The check field counts and
    // the situation field does not, so A, B, C with SIT gives false, and SEL, A, B, C gives true.
    QTest::addColumn<bool>("fitContents");
    // Single selection leaves the check column without a field, so the limit is the number of
    // columns less one: 4 for "CDDDS". Multiple selection uses that column too, which makes it 5.
    QTest::addColumn<int>("fieldLimit");
    QTest::addColumn<bool>("fits");

    // The lookup's own shape, shortened to three data columns: 0 check, 1 to 3 data, 4 situation.
    const QString grid = QStringLiteral("CDDDS");
    QTest::newRow("single, no situation")
        << grid << QStringList{"CODIGO", "NOME"} << false << QString() << 0 << 4 << QList<int>{1, 2}
        << QList<int>{1, 2} << QStringList{"CODIGO", "NOME"} << false << 4 << true;
    // The situation name matches whatever its case. The field still feeds column 3, but that
    // column is hidden and the field is not offered for searching.
    QTest::newRow("single, situation last, named in small letters")
        << grid << QStringList{"Nome", "Código", "ativo"} << false << "ATIVO" << 0 << 4 << QList<int>{1, 2, 3}
        << QList<int>{1, 2} << QStringList{"Nome", "Código"} << false << 4 << true;
    // Once the three data columns are taken, the fourth field goes to the situation column.
    QTest::newRow("single, situation in the situation column")
        << grid << QStringList{"A", "B", "C", "SIT"} << false << "SIT" << 0 << 4 << QList<int>{1, 2, 3, 4}
        << QList<int>{1, 2, 3} << QStringList{"A", "B", "C"} << false << 4 << true;
    // Field D feeds the situation column, which stays hidden, and E gets -1. Both remain in the
    // search list, as that list does not depend on a field having a column.
    QTest::newRow("single, one field too many")
        << grid << QStringList{"A", "B", "C", "D", "E"} << false << QString() << 0 << 4
        << QList<int>{1, 2, 3, 4, -1} << QList<int>{1, 2, 3} << QStringList{"A", "B", "C", "D", "E"} << true << 4
        << false;
    QTest::newRow("single, SEL is a data field")
        << grid << QStringList{"SEL", "NOME"} << false << QString() << 0 << 4 << QList<int>{1, 2}
        << QList<int>{1, 2} << QStringList{"SEL", "NOME"} << false << 4 << true;
    QTest::newRow("single, situation named but missing")
        << grid << QStringList{"NOME", "OBS"} << false << "ATIVO" << 0 << 4 << QList<int>{1, 2}
        << QList<int>{1, 2} << QStringList{"NOME", "OBS"} << false << 4 << true;
    // ATIVO feeds column 2 and ativo column 3. The search list loses the first match, while the
    // hidden column is 3, the last one fed.
    QTest::newRow("single, two situation fields: the first leaves the list")
        << grid << QStringList{"A", "ATIVO", "ativo"} << false << "ATIVO" << 0 << 4 << QList<int>{1, 2, 3}
        << QList<int>{1, 2} << QStringList{"A", "ativo"} << false << 4 << true;
    // In multiple selection the first field feeds the check column, so the others start one field
    // later than in single selection: NOME goes to column 1.
    QTest::newRow("multiple, SEL first, situation last")
        << grid << QStringList{"SEL", "NOME", "CODIGO", "ATIVO"} << true << "ATIVO" << 0 << 4
        << QList<int>{0, 1, 2, 3} << QList<int>{0, 1, 2} << QStringList{"NOME", "CODIGO"} << false << 5 << true;
    QTest::newRow("multiple, no situation, last field in the situation column")
        << grid << QStringList{"sel", "A", "B", "C", "D"} << true << QString() << 0 << 4
        << QList<int>{0, 1, 2, 3, 4} << QList<int>{0, 1, 2, 3} << QStringList{"A", "B", "C", "D"} << true << 5
        << true;
    QTest::newRow("multiple, the check field counts for the widths")
        << grid << QStringList{"SEL", "A", "B", "C"} << true << QString() << 0 << 4 << QList<int>{0, 1, 2, 3}
        << QList<int>{0, 1, 2, 3} << QStringList{"A", "B", "C"} << true << 5 << true;
    // Columns are given by position and not by name: CODIGO feeds check column 0 and SEL feeds
    // column 2. The name SEL matters for the search list, which drops it.
    QTest::newRow("multiple, SEL in another position")
        << grid << QStringList{"CODIGO", "NOME", "SEL"} << true << QString() << 0 << 4 << QList<int>{0, 1, 2}
        << QList<int>{0, 1, 2} << QStringList{"CODIGO", "NOME"} << false << 5 << true;
    // ATIVO feeds column 0 and SEL column 2. The hidden column is again the last one fed, here 2,
    // and not the one that ATIVO feeds.
    QTest::newRow("multiple, SEL after the situation field")
        << grid << QStringList{"ATIVO", "NOME", "SEL"} << true << "ATIVO" << 0 << 4 << QList<int>{0, 1, 2}
        << QList<int>{0, 1} << QStringList{"NOME"} << false << 5 << true;
    QTest::newRow("multiple, two SEL fields: the last leaves the list")
        << grid << QStringList{"SEL", "A", "Sel"} << true << QString() << 0 << 4 << QList<int>{0, 1, 2}
        << QList<int>{0, 1, 2} << QStringList{"SEL", "A"} << false << 5 << true;
    // The first field goes to the check column wherever that stands, here 2. X and Y then take the
    // data columns 0 and 1, and ATIVO the situation column 3.
    QTest::newRow("multiple, check column placed after the data columns")
        << "DDCS" << QStringList{"SEL", "X", "Y", "ATIVO"} << true << "ATIVO" << 2 << 3 << QList<int>{2, 0, 1, 3}
        << QList<int>{0, 1, 2} << QStringList{"X", "Y"} << false << 4 << true;
    QTest::newRow("the lookup's grid, warehouse statement")
        << "CDDDDDDDDDS" << QStringList{"Nome", "Código", "ATIVO"} << false << "ATIVO" << 0 << 10
        << QList<int>{1, 2, 3} << QList<int>{1, 2} << QStringList{"Nome", "Código"} << false << 10 << true;
    // Eleven fields fill the eleven columns exactly and still fit. In single selection the limit
    // would be 10.
    QTest::newRow("the lookup's grid, eleven fields in multiple selection")
        << "CDDDDDDDDDS" << QStringList{"SEL", "A", "B", "C", "D", "E", "F", "G", "H", "I", "ATIVO"} << true
        << "ATIVO" << 0 << 10 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
        << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}
        << true << 11 << true;
}

void SearchGridColumnsTest::mapsFieldsToColumns()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, fields);
    QFETCH(bool, multiple);
    QFETCH(QString, situation);
    QFETCH(int, checkColumn);
    QFETCH(int, situationColumn);
    QFETCH(QList<int>, columnOfField);
    QFETCH(QList<int>, shownColumns);
    QFETCH(QStringList, searchFields);
    QFETCH(bool, fitContents);
    QFETCH(int, fieldLimit);
    QFETCH(bool, fits);

    const SearchGridColumns columns(layoutOf(layout), fields, multiple, situation);
    QCOMPARE(columns.column(GridColumnRole::Check), checkColumn);
    QCOMPARE(columns.column(GridColumnRole::Situation), situationColumn);
    QList<int> fed;
    for (int field = 0; field < fields.size(); ++field)
        fed << columns.columnOf(field);
    QCOMPARE(fed, columnOfField);
    // An index one past the last field must give -1, just like a field without a column.
    QCOMPARE(columns.columnOf(int(fields.size())), -1);
    QList<int> shown;
    for (int column = 0; column < layout.size(); ++column)
        if (columns.shown(column))
            shown << column;
    QCOMPARE(shown, shownColumns);
    QCOMPARE(columns.searchFields(), searchFields);
    QCOMPARE(columns.widthsFitContents(), fitContents);
    QCOMPARE(columns.fieldLimit(), fieldLimit);
    QCOMPARE(columns.fits(), fits);
}

void SearchGridColumnsTest::situationFieldName_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a given name stays") << "SITUACAO" << "select nome, ativo from t" << "SITUACAO";
    // A given name is not looked up in the statement: it comes back unchanged even though the
    // statement lacks it.
    QTest::newRow("a given name stays as written") << "ativo" << "select nome from t" << "ativo";
    QTest::newRow("a column in small letters") << QString() << "select nome, ativo from t" << "ATIVO";
    // The statement is searched as plain text, not parsed, so the letters ATIVO inside INATIVOS
    // are enough.
    QTest::newRow("inside a text literal") << QString() << "SELECT nome, 'INATIVOS' obs FROM t" << "ATIVO";
    QTest::newRow("inside a longer name") << QString() << "select inativo_em from t" << "ATIVO";
    QTest::newRow("nowhere") << QString() << "select nome, ativ from t" << QString();
}

void SearchGridColumnsTest::situationFieldName()
{
    QFETCH(QString, named);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    // The leading :: is needed because this slot has the same name as the free function and would
    // hide it here.
    QCOMPARE(::situationFieldName(named, statement), expected);
}

QTEST_MAIN(SearchGridColumnsTest)
#include "tst_SearchGridColumns.moc"
