/*
 * Checks how numbers are written and read under either decimal character, how dates map to day
 * counts, and how Variant and StringList turn into text and back. The first three tests are data
 * driven: Qt Test runs the _data function, then calls the slot of the same name once per row.
 * formatNumber and parseNumber take no separators as arguments, so tests that depend on them hold
 * a support::FormatScope while they run.
 */
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/StringList.h"
#include "platform/db/Variant.h"
#include "tests/support/FormatScope.h"

#include <QtTest>

// Values, their text forms under both decimal conventions, dates as day counts, and line lists.
class ValuesTest : public QObject {
    Q_OBJECT
private slots:
    void formatsNumbers_data();
    void formatsNumbers();
    void parsesNumbers_data();
    void parsesNumbers();
    void countsDaysFrom1899_data();
    void countsDaysFrom1899();
    void variantTextForms();
    void variantRefusesWhatIsNotANumberOrDate();
    void stringListJoinsWithCrLf();
    void stringListReadsKeysWithoutCase();
};

void ValuesTest::formatsNumbers_data()
{
    // Each column is fetched by this name and with exactly this type; a mismatch in QFETCH aborts
    // the test. Plain literals streamed into a row become QString values.
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QChar>("thousands");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    const QChar comma(','), point('.');
    // The pattern is written with ',' for grouping and '.' for decimals whatever the settings are;
    // only the output follows them. The same 1234.5 gives 1.234,500 here and 1,234.500 in the next
    // row.
    QTest::newRow("grouped comma") << comma << point << 1234.5 << "#,###0.000" << "1.234,500";
    QTest::newRow("grouped point") << point << comma << 1234.5 << "#,###0.000" << "1,234.500";
    QTest::newRow("millions") << comma << point << 1234567.0 << "#,###0.000" << "1.234.567,000";
    QTest::newRow("small") << comma << point << 0.6667 << "#,###0.000" << "0,667";
    QTest::newRow("negative") << comma << point << -1234.5 << "#,###0.000" << "-1.234,500";
    // The value rounds to zero at three decimals, and the minus sign must go with it: 0,000 and
    // not -0,000.
    QTest::newRow("negative zero") << comma << point << -0.0001 << "#,###0.000" << "0,000";
    QTest::newRow("plain integer") << comma << point << 42.0 << "" << "42";
    QTest::newRow("plain fraction comma") << comma << point << 2.5 << "" << "2,5";
    QTest::newRow("plain fraction point") << point << comma << 2.5 << "" << "2.5";
    QTest::newRow("plain third") << comma << point << 1.0 / 3.0 << "" << "0,333333333333333";
    // A '#' after the point is an optional digit, so 7.1 stays 7,1 and is not padded to 7,10.
    QTest::newRow("optional decimals") << comma << point << 7.1 << "0.##" << "7,1";
    QTest::newRow("no decimals") << comma << point << 7.6 << "0" << "8";
}

void ValuesTest::formatsNumbers()
{
    QFETCH(QChar, decimal);
    QFETCH(QChar, thousands);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // The scope must be a named variable: a temporary would end at the semicolon, before
    // formatNumber runs.
    support::FormatScope scope(decimal, thousands);
    QCOMPARE(db::formatNumber(value, pattern), expected);
}

void ValuesTest::parsesNumbers_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << QChar(',') << "12,5" << true << 12.5;
    // The point is the thousands character in this row, yet it is read as a decimal point: 12.5,
    // not 125. The reverse does not hold, as a comma under point settings is refused below.
    QTest::newRow("point under comma settings") << QChar(',') << "12.5" << true << 12.5;
    QTest::newRow("point") << QChar('.') << "12.5" << true << 12.5;
    QTest::newRow("comma under point settings") << QChar('.') << "12,5" << false << 0.0;
    QTest::newRow("negative") << QChar(',') << " -3 " << true << -3.0;
    QTest::newRow("empty") << QChar(',') << "" << false << 0.0;
    QTest::newRow("letters") << QChar(',') << "12a" << false << 0.0;
    // These are digits to Unicode, but only ASCII digits make a number.
    QTest::newRow("arabic digits") << QChar(',') << QString::fromUtf8("١٢") << false << 0.0;
}

void ValuesTest::parsesNumbers()
{
    QFETCH(QChar, decimal);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    support::FormatScope scope(decimal, decimal == QChar(',') ? QChar('.') : QChar(','));
    // No valid row expects -1, so a parser that reports success without storing a result fails the
    // comparison.
    double parsed = -1.0;
    QCOMPARE(db::parseNumber(text, parsed), valid);
    // For refused text just the return value is checked; the 0.0 in those rows is a filler that is
    // never compared.
    if (valid)
        QCOMPARE(parsed, value);
}

void ValuesTest::countsDaysFrom1899_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("days");
    // Day zero is 30 December 1899, so 31 December is 1 and 1 January 1900 is 2. Earlier dates
    // count below zero.
    QTest::newRow("day zero") << QDate(1899, 12, 30) << 0.0;
    QTest::newRow("1900") << QDate(1900, 1, 1) << 2.0;
    QTest::newRow("2024-01-01") << QDate(2024, 1, 1) << 45292.0;
    // From 45292 on 1 January, add 31 days of January, 29 of February and 14 of March: 45366.
    QTest::newRow("2024-03-15, after a leap day") << QDate(2024, 3, 15) << 45366.0;
    QTest::newRow("before day zero") << QDate(1899, 12, 29) << -1.0;
}

void ValuesTest::countsDaysFrom1899()
{
    QFETCH(QDate, date);
    QFETCH(double, days);
    // Both directions are checked, so a row also proves that the count leads back to the same
    // date.
    QCOMPARE(db::DateTime::fromQDate(date).days(), days);
    QCOMPARE(db::DateTime(days).date(), date);
}

void ValuesTest::variantTextForms()
{
    support::FormatScope scope = support::FormatScope::brazilian();
    QCOMPARE(db::Variant(3.25).toString(), QStringLiteral("3,25"));
    QCOMPARE(db::Variant().toString(), QString());
    // A date at midnight is written without a time; the next case has one and shows it to the
    // second.
    QCOMPARE(db::Variant(db::DateTime::fromParts(2024, 3, 5)).toString(), QStringLiteral("05/03/2024"));
    QCOMPARE(db::Variant(db::DateTime::fromParts(2024, 3, 5, 14, 7, 9)).toString(),
             QStringLiteral("05/03/2024 14:07:09"));
    // Text is read day first: this is 5 March, 45292 + 31 + 29 + 4 = 45356, and not 3 May.
    QCOMPARE(db::Variant(QStringLiteral("05/03/2024")).toDateTime(), db::DateTime(45356.0));
    QCOMPARE(db::Variant(QStringLiteral("2,5")).toNumber(), 2.5);
    // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00.
    QCOMPARE(db::DateTime(45356.75).toQDateTime(), QDateTime(QDate(2024, 3, 5), QTime(18, 0)));
}

void ValuesTest::variantRefusesWhatIsNotANumberOrDate()
{
    support::FormatScope scope = support::FormatScope::brazilian();
    QVERIFY_THROWS_EXCEPTION(db::Error, db::Variant(QStringLiteral("abc")).toNumber());
    // The text has the form of a date, but February has no day 31; it must throw and not roll over
    // into March.
    QVERIFY_THROWS_EXCEPTION(db::Error, db::Variant(QStringLiteral("31/02/2024")).toDateTime());
    QVERIFY_THROWS_EXCEPTION(db::Error, db::Variant::fromBytes("x").toNumber());
}

void ValuesTest::stringListJoinsWithCrLf()
{
    db::StringList lines{QStringLiteral("select 1"), QStringLiteral("from dual")};
    // The last line gets its CR LF too, while an empty list gives no text at all.
    QCOMPARE(lines.text(), QStringLiteral("select 1\r\nfrom dual\r\n"));
    QCOMPARE(db::StringList().text(), QString());
    db::StringList parsed;
    // CR LF and a lone LF both end a line, and an ending at the very end does not add an empty
    // fourth line.
    parsed.setText(QStringLiteral("a\r\nb\nc\r\n"));
    QCOMPARE(parsed.lines(), QStringList({"a", "b", "c"}));
    // A blank line in the middle is kept, and the last line counts without an ending.
    parsed.setText(QStringLiteral("a\r\n\r\nb"));
    QCOMPARE(parsed.lines(), QStringList({"a", "", "b"}));
}

void ValuesTest::stringListReadsKeysWithoutCase()
{
    db::StringList parameters{QStringLiteral("SERVER NAME=X"), QStringLiteral("language=2"),
                              QStringLiteral("LANGUAGE=3"), QStringLiteral("=orphan"), QStringLiteral("EMPTY=")};
    QCOMPARE(parameters.value(QStringLiteral("server name")), QStringLiteral("X"));
    QCOMPARE(parameters.value(QStringLiteral("LANGUAGE")), QStringLiteral("2")); // the first line counts
    QCOMPARE(parameters.value(QStringLiteral("")), QStringLiteral("orphan"));
    QVERIFY(parameters.hasKey(QStringLiteral("empty")));
    // QCOMPARE takes a null and an empty QString as equal, so hasKey is what shows that the key is
    // present.
    QCOMPARE(parameters.value(QStringLiteral("EMPTY")), QString());
    QVERIFY(!parameters.hasKey(QStringLiteral("DEFAULT COMPANY")));
}

QTEST_GUILESS_MAIN(ValuesTest)
#include "tst_values.moc"
