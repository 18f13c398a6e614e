// The numeric edit's decisions without a widget: reading text, writing numbers, the key filter.
#include "controls/NumEditRules.h"

#include <QTest>

using controls::KeyDecision;
using controls::NumEditRules;
using controls::NumEditText;

namespace {
// Builds the format from the decimal sign alone and takes the other sign of the pair for
// thousands, so "," groups 1234,5 as "1.234,50" and "." groups it as "1,234.50". The text must
// hold at least one character, because at(0) reads it unchecked.
db::FormatSettings settings(const QString &decimal)
{
    db::FormatSettings format;
    format.decimalSeparator = decimal.at(0);
    format.thousandSeparator = decimal == QLatin1String(",") ? QLatin1Char('.') : QLatin1Char(',');
    return format;
}
} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data appended has
// added. The two names must keep matching, or QFETCH finds no columns.
class NumEditRulesTest : public QObject {
    Q_OBJECT
private slots:
    void parseValue_data();
    void parseValue();
    void formats_data();
    void formats();
    void filter_data();
    void filter();
    void checkRange_data();
    void checkRange();
};

// Reading has no failure result: text without a digit gives 0, and characters that mean nothing
// where they stand are skipped while the digits around them are joined.
void NumEditRulesTest::parseValue_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "," << "" << 0.0;
    QTest::newRow("lone minus") << "," << "-" << 0.0;
    QTest::newRow("no digits") << "," << "abc" << 0.0;
    // The minus counts because it is the first character, and a separator with no digit in front
    // reads as if a zero stood there.
    QTest::newRow("minus comma five") << "," << "-,5" << -0.5;
    QTest::newRow("thousands skipped") << "," << "1.234,56" << 1234.56;
    // The first decimal separator starts the fraction. The second is skipped and its digit still
    // joins the fraction, so 3 and 4 give 12.34.
    QTest::newRow("later separators skipped") << "," << "12,3,4" << 12.34;
    QTest::newRow("trailing minus ignored") << "," << "5-" << 5.0;
    QTest::newRow("trailing separator") << "," << "12," << 12.0;
    // The leading blank makes the minus the second character, so it is skipped and the value stays
    // positive.
    QTest::newRow("minus not first") << "," << " -7" << 7.0;
    QTest::newRow("point: thousands skipped") << "." << "1,234.56" << 1234.56;
    QTest::newRow("point: minus point five") << "." << "-.5" << -0.5;
    // With "." as decimal sign the comma is a thousand separator and is skipped, which joins the
    // digits to 125 instead of reading 12.5.
    QTest::newRow("point: comma is not a separator") << "." << "12,5" << 125.0;
}

void NumEditRulesTest::parseValue()
{
    QFETCH(QString, decimal);
    QFETCH(QString, text);
    QFETCH(double, expected);
    // For doubles QCOMPARE allows a tiny relative difference, so a value built up digit by digit
    // need not match the literal to the last bit.
    QCOMPARE(NumEditRules(2, settings(decimal)).ParseValue(text), expected);
}

// Each value is written twice with the same decimals: fixed has no thousand separators, number has
// them.
void NumEditRulesTest::formats_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("fixed");
    QTest::addColumn<QString>("number");
    QTest::newRow("two decimals") << "," << 2 << 1234.5 << "1234,50" << "1.234,50";
    // The value is rounded, not cut, so 1.75 gives 2, and without decimals no separator is written
    // either.
    QTest::newRow("rounded to none") << "," << 0 << 1.75 << "2" << "2";
    QTest::newRow("negative millions") << "," << 2 << -1234567.891 << "-1234567,89" << "-1.234.567,89";
    // Rounding to two decimals leaves zero, and the sign has to go with the lost digits: "-0,00"
    // would be wrong.
    QTest::newRow("small negative is zero") << "," << 2 << -0.001 << "0,00" << "0,00";
    QTest::newRow("zero three decimals") << "," << 3 << 0.0 << "0,000" << "0,000";
    QTest::newRow("point separator") << "." << 2 << 1234.5 << "1234.50" << "1,234.50";
}

void NumEditRulesTest::formats()
{
    QFETCH(QString, decimal);
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, fixed);
    QFETCH(QString, number);
    const NumEditRules rules(decimals, settings(decimal));
    QCOMPARE(rules.FixedFormat(value), fixed);
    QCOMPARE(rules.NumberFormat(value), number);
}

// A row holds the text, selection and key before typing, then what filter() leaves. The key is
// handed back for the edit to type, so expectedText does not contain it yet. There are three
// outcomes: a key to type without a beep, no key with a beep for a refusal, and no key without a
// beep when nothing more is to be typed.
void NumEditRulesTest::filter_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedCaret");
    QTest::addColumn<QString>("expectedKey"); // empty: nothing is typed
    QTest::addColumn<bool>("beeps");

    const QString none;
    QTest::newRow("full stop becomes comma") << "," << 2 << "12" << 2 << 0 << "." << "12" << 2 << "," << false;
    QTest::newRow("comma without decimals") << "," << 0 << "12" << 2 << 0 << "," << "12" << 2 << none << true;
    QTest::newRow("full stop without decimals") << "," << 0 << "12" << 2 << 0 << "." << "12" << 2 << none << true;
    // The separator stands at index 2, so the caret moves from 1 to 3, just behind it, and no
    // second one is typed.
    QTest::newRow("comma jumps past existing one") << "," << 2 << "12,34" << 1 << 0 << "," << "12,34" << 3 << none << false;
    // Behind the caret stand "345", but only two decimals fit, so the 5 is dropped first. Typing
    // the comma then gives "12,34".
    QTest::newRow("comma cuts to decimals") << "," << 2 << "12345" << 2 << 0 << "," << "1234" << 2 << "," << false;
    QTest::newRow("comma near the end typed") << "," << 2 << "123" << 2 << 0 << "," << "123" << 2 << "," << false;
    // The existing separator lies inside the selection and will be replaced by the key, so the
    // caret must not jump to it.
    QTest::newRow("comma over whole text typed") << "," << 2 << "12,34" << 0 << 5 << "," << "12,34" << 0 << "," << false;
    QTest::newRow("comma into empty text") << "," << 2 << "" << 0 << 0 << "," << "" << 0 << "," << false;
    // The last digit makes room: "1,25" becomes "1,2" with the caret behind the 2, and typing 9
    // gives "1,29".
    QTest::newRow("digit inside full fraction") << "," << 2 << "1,25" << 3 << 0 << "9" << "1,2" << 3 << "9" << false;
    QTest::newRow("digit right after separator") << "," << 2 << "1,25" << 2 << 0 << "7" << "1,2" << 2 << "7" << false;
    QTest::newRow("digit in front of separator") << "," << 2 << "1,25" << 1 << 0 << "7" << "1,25" << 1 << "7" << false;
    // With the caret at the end there is no digit behind it to give up, so the key is refused.
    QTest::newRow("digit at end of full fraction") << "," << 2 << "1,25" << 4 << 0 << "9" << "1,25" << 4 << none << true;
    QTest::newRow("digit in fraction with room") << "," << 2 << "1,2" << 3 << 0 << "9" << "1,2" << 3 << "9" << false;
    // The key replaces the two selected digits, giving "1,9", so nothing has to be cut beforehand.
    QTest::newRow("digit over selection in fraction") << "," << 2 << "1,25" << 2 << 2 << "9" << "1,25" << 2 << "9" << false;
    QTest::newRow("backspace inside fraction") << "," << 2 << "1,25" << 3 << 0 << "\b" << "1,25" << 3 << "\b" << false;
    QTest::newRow("backspace at end") << "," << 2 << "1,25" << 4 << 0 << "\b" << "1,25" << 4 << "\b" << false;
    // Ctrl+V arrives as this control character and follows the same full-fraction rule as a digit:
    // one digit is cut here, and at the end of the text it is refused.
    QTest::newRow("paste inside full fraction") << "," << 2 << "1,25" << 3 << 0 << "\x16" << "1,2" << 3 << "\x16" << false;
    QTest::newRow("paste at end of full fraction") << "," << 2 << "1,25" << 4 << 0 << "\x16" << "1,25" << 4 << none << true;
    QTest::newRow("copy passes") << "," << 2 << "12" << 0 << 2 << "\x03" << "12" << 0 << "\x03" << false;
    // Typing here would give "5-15", with the sign no longer first.
    QTest::newRow("digit in front of minus") << "," << 2 << "-15" << 0 << 0 << "5" << "-15" << 0 << none << true;
    QTest::newRow("minus removes sign") << "," << 2 << "-15" << 0 << 0 << "-" << "15" << 0 << none << false;
    // The minus toggles the sign wherever the caret stands. The caret moves with the text, from 2
    // to 3 here and from 3 to 2 when the sign goes, so it stays behind the same digit.
    QTest::newRow("minus adds sign, caret kept") << "," << 2 << "15" << 2 << 0 << "-" << "-15" << 3 << none << false;
    QTest::newRow("minus removes sign, caret kept") << "," << 2 << "-15" << 3 << 0 << "-" << "15" << 2 << none << false;
    QTest::newRow("minus on zero") << "," << 2 << "0,00" << 1 << 0 << "-" << "0,00" << 1 << none << false;
    // With everything selected the minus starts a new number, so it is typed instead of toggling
    // the sign of the old one.
    QTest::newRow("minus over whole text") << "," << 2 << "0,00" << 0 << 4 << "-" << "0,00" << 0 << "-" << false;
    QTest::newRow("minus into empty text") << "," << 2 << "" << 0 << 0 << "-" << "" << 0 << "-" << false;
    QTest::newRow("enter") << "," << 2 << "1" << 1 << 0 << "\r" << "1" << 1 << none << true;
    QTest::newRow("escape") << "," << 2 << "1" << 1 << 0 << "\x1b" << "1" << 1 << none << true;
    QTest::newRow("ctrl+a") << "," << 2 << "1" << 1 << 0 << "\x01" << "1" << 1 << none << true;
    QTest::newRow("ctrl+z") << "," << 2 << "1" << 1 << 0 << "\x1a" << "1" << 1 << none << true;
    QTest::newRow("letter") << "," << 2 << "1" << 1 << 0 << "a" << "1" << 1 << none << true;
    QTest::newRow("space") << "," << 2 << "1" << 1 << 0 << " " << "1" << 1 << none << true;
    QTest::newRow("point: comma becomes point") << "." << 2 << "12" << 2 << 0 << "," << "12" << 2 << "." << false;
    QTest::newRow("point: jumps past existing one") << "." << 2 << "12.34" << 1 << 0 << "." << "12.34" << 3 << none << false;
    QTest::newRow("point: digit inside full fraction") << "." << 2 << "1.25" << 3 << 0 << "9" << "1.2" << 3 << "9" << false;
    QTest::newRow("point: without decimals") << "." << 0 << "7" << 1 << 0 << "," << "7" << 1 << none << true;
}

void NumEditRulesTest::filter()
{
    QFETCH(QString, decimal);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(QString, key);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedCaret);
    QFETCH(QString, expectedKey);
    QFETCH(bool, beeps);

    NumEditText state{text, selectionStart, selectionLength};
    // filter() changes state in place, so text and caret are compared on the same object that was
    // passed in.
    const KeyDecision decision = NumEditRules(decimals, settings(decimal)).filter(key.at(0), state);
    QCOMPARE(state.text, expectedText);
    QCOMPARE(state.selectionStart, expectedCaret);
    // A null QChar turned straight into a QString gives a string of length one, which would not
    // equal the empty expectedKey.
    QCOMPARE(decision.key.isNull() ? QString() : QString(decision.key), expectedKey);
    QCOMPARE(decision.beep, beeps);
}

// Both bounds belong to the range, and minimum and maximum both at 0 mean that no range is set.
void NumEditRulesTest::checkRange_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("passes");
    QTest::newRow("above") << 1.0 << 10.0 << 11.0 << false;
    QTest::newRow("below") << 1.0 << 10.0 << 0.0 << false;
    QTest::newRow("upper bound") << 1.0 << 10.0 << 10.0 << true;
    QTest::newRow("lower bound") << 1.0 << 10.0 << 1.0 << true;
    QTest::newRow("no range") << 0.0 << 0.0 << -5.0 << true;
    // Only the pair 0 and 0 switches the check off. With 1 and 0 the maximum still applies, and 5
    // exceeds it.
    QTest::newRow("only minimum set fails positives") << 1.0 << 0.0 << 5.0 << false;
}

void NumEditRulesTest::checkRange()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(bool, passes);
    // The value goes first here although the table lists it last. All three are doubles, so the
    // compiler would not notice a swap.
    QCOMPARE(NumEditRules::CheckRange(value, minimum, maximum), passes);
}

QTEST_GUILESS_MAIN(NumEditRulesTest)
#include "tst_NumEditRules.moc"
