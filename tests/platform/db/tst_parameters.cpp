/*
 * Checks how parameters are found in SQL text and replaced by numbers; it works on strings alone,
 * with no database. Qt Test runs each method that has a _data twin once for every row the twin
 * adds, and the method fetches the row's columns by name. The first table covers what counts as a
 * parameter, a single test pins the token positions, and the second table covers the rewritten
 * statement together with its list of names.
 */
#include "platform/db/ParameterScanner.h"

#include <QtTest>

// Which ":NAME" tokens of a statement are parameters.
class ParametersTest : public QObject {
    Q_OBJECT
private slots:
    void findsParameters_data();
    void findsParameters();
    void reportsOffsets();
    void numbersEachNameOnce_data();
    void numbersEachNameOnce();
};

void ParametersTest::findsParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("distinct");
    QTest::newRow("one") << "select * from t where a = :a" << QStringList{"a"};
    // Case does not separate names, and the first spelling seen is the one returned.
    QTest::newRow("repeated, mixed case")
        << "where a = :Empresa or b = :EMPRESA or c = :empresa" << QStringList{"Empresa"};
    QTest::newRow("number as a name") << "SELECT X FROM T WHERE K = :1" << QStringList{"1"};
    QTest::newRow("order kept") << ":b, :a, :B" << QStringList{"b", "a"};
    // The doubled quote in it''s does not end the literal, so :y is still inside it.
    QTest::newRow("inside a literal") << "select ':x', 'it''s :y' from dual where z = :z" << QStringList{"z"};
    QTest::newRow("inside a quoted identifier") << "select 1 \":q\" from dual" << QStringList{};
    // The comment ends at the line break, so :d on the next line counts.
    QTest::newRow("line comment") << "select 1 -- :c\r\nfrom dual where d = :d" << QStringList{"d"};
    QTest::newRow("block comment") << "/* Clausula WHERE :w */ where e = :e /* :x */" << QStringList{"e"};
    QTest::newRow("time literal and assignment") << "to_date('10:30', 'HH24:MI') x := 1" << QStringList{};
    QTest::newRow("double colon") << "a::b" << QStringList{};
    // A literal left open runs to the end of the text and hides :x, without an error.
    QTest::newRow("unterminated literal") << "select 'abc :x" << QStringList{};
    QTest::newRow("underscore and accent") << ":data_ini, :ação" << QStringList{"data_ini", QString::fromUtf8("ação")};
}

void ParametersTest::findsParameters()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, distinct);
    QCOMPARE(db::distinctParameterNames(sql), distinct);
}

void ParametersTest::reportsOffsets()
{
    // Offsets count from 0 and point at the colon; the length includes the colon, the name does
    // not. So :Y2 starts at 11 and is 3 long.
    const auto tokens = db::scanParameters(QStringLiteral("a=:x and b=:Y2"));
    QCOMPARE(tokens.size(), size_t(2));
    QCOMPARE(tokens[0].offset, 2);
    QCOMPARE(tokens[0].length, 2);
    QCOMPARE(tokens[1].name, QStringLiteral("Y2"));
    QCOMPARE(tokens[1].offset, 11);
    QCOMPARE(tokens[1].length, 3);
}

// Both drivers number the parameters one way: one number per name whatever its case, in order of
// first occurrence; what the scan skips (a literal, a comment) keeps its colon.
void ParametersTest::numbersEachNameOnce_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numbered");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("none") << "select 1 from dual" << "select 1 from dual" << QStringList{};
    // Here the names come back in upper case, unlike distinctParameterNames, which keeps the first
    // spelling.
    QTest::newRow("a name used twice, in two cases") << "where a = :De and b >= :de and c = :ATE"
                                                     << "where a = ?1 and b >= ?1 and c = ?2" << QStringList{"DE", "ATE"};
    // The digits in a name do not choose its number: :2 occurs first and becomes ?1, :1 becomes
    // ?2.
    QTest::newRow(":1 is a name") << "values (:2, :1, :2)" << "values (?1, ?2, ?1)" << QStringList{"2", "1"};
    QTest::newRow("literal and comment kept") << "select ':x' -- :y\r\n, :z from dual"
                                              << "select ':x' -- :y\r\n, ?1 from dual" << QStringList{"Z"};
}

void ParametersTest::numbersEachNameOnce()
{
    QFETCH(QString, sql);
    QFETCH(QString, numbered);
    QFETCH(QStringList, names);
    const db::NumberedParameters result = db::numberParameters(sql, u'?');
    QCOMPARE(result.sql, numbered);
    QCOMPARE(result.names, names);
}

QTEST_GUILESS_MAIN(ParametersTest)
#include "tst_parameters.moc"
