// The value axis of the chart: round steps, the top above the highest value with room for its mark.
#include "platform/chart/AxisScale.h"
#include "tests/support/FormatScope.h"

#include <QTest>
#include <cmath>
#include <limits>

// Each check runs once per row of its _data function. The expected values pin down the step, the
// range and the label text separately, so a failure shows which of them changed.
class AxisScaleTest : public QObject {
    Q_OBJECT
private slots:
    void roundStepsCoverTheData_data();
    void roundStepsCoverTheData();
    void labelDecimalsFollowTheStep_data();
    void labelDecimalsFollowTheStep();
    void labelsFollowTheNumberSettings_data();
    void labelsFollowTheNumberSettings();
};

void AxisScaleTest::roundStepsCoverTheData_data()
{
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("ticks");
    // Worked by hand: top = highest + spread / 10, then the smallest of 1, 2, 2.5, 5 x 10^k that
    // reaches it in at most six intervals.
    QTest::newRow("100: top on a multiple moves up") << 0.0 << 100.0 << 0.0 << 120.0 << 20.0 << 7;
    // The top is 112 + 11.2 = 123.2. A step of 20 would need seven intervals, so 25 is taken; five
    // intervals end at 125 and give six ticks.
    QTest::newRow("112: quarter steps") << 0.0 << 112.0 << 0.0 << 125.0 << 25.0 << 6;
    QTest::newRow("7") << 0.0 << 7.0 << 0.0 << 8.0 << 2.0 << 5;
    QTest::newRow("12: step 2.5") << 0.0 << 12.0 << 0.0 << 15.0 << 2.5 << 7;
    QTest::newRow("1234") << 0.0 << 1234.0 << 0.0 << 1500.0 << 250.0 << 7;
    // The top is 30800: 5000 would need seven intervals, and 2 and 2.5 are no candidates at this
    // power of ten, so the step jumps to 10000.
    QTest::newRow("28000") << 0.0 << 28000.0 << 0.0 << 40000.0 << 10000.0 << 5;
    QTest::newRow("fractions") << 0.0 << 0.3 << 0.0 << 0.4 << 0.1 << 5;
    QTest::newRow("positive data start at 0") << 40.0 << 100.0 << 0.0 << 120.0 << 20.0 << 7;
    // The low end gets the same margin: -50 - 25 = -75. From there to 225, a step of 50 would run
    // from -100 to 250 in seven intervals, so 100 is needed. Without the lower margin, 50 would
    // have been enough.
    QTest::newRow("negative and positive") << -50.0 << 200.0 << -100.0 << 300.0 << 100.0 << 5;
    QTest::newRow("all negative: top at 0") << -30.0 << -10.0 << -40.0 << 0.0 << 10.0 << 5;
    // No spread gives no step to derive, so a fixed 0 to 5 by 1 stands in; the row below expects
    // the same for NaN.
    QTest::newRow("all zero") << 0.0 << 0.0 << 0.0 << 5.0 << 1.0 << 6;
    QTest::newRow("not a number") << 0.0 << std::numeric_limits<double>::quiet_NaN() << 0.0 << 5.0 << 1.0 << 6;
}

void AxisScaleTest::roundStepsCoverTheData()
{
    QFETCH(double, lowest);
    QFETCH(double, highest);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(int, ticks);
    const chart::AxisScale scale = chart::chooseAxisScale(lowest, highest);
    QCOMPARE(scale.minimum, minimum);
    QCOMPARE(scale.maximum, maximum);
    QCOMPARE(scale.step, step);
    QCOMPARE(scale.tickCount(), ticks);
    // QCOMPARE treats -0.0 and 0.0 as equal, so the sign bit is checked separately; a negative
    // zero could otherwise show up as "-0" in a label.
    QVERIFY(!std::signbit(scale.minimum) || scale.minimum < 0);
}

void AxisScaleTest::labelDecimalsFollowTheStep_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("decimals");
    QTest::newRow("5") << 5.0 << 0;
    QTest::newRow("250") << 250.0 << 0;
    QTest::newRow("2.5") << 2.5 << 1;
    // 0.1 has no exact binary form, yet one decimal must be enough; counting digits of the stored
    // value would give far more.
    QTest::newRow("0.1") << 0.1 << 1;
    QTest::newRow("0.25") << 0.25 << 2;
    QTest::newRow("0.002") << 0.002 << 3;
}

void AxisScaleTest::labelDecimalsFollowTheStep()
{
    QFETCH(double, step);
    QFETCH(int, decimals);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. The maximum of four steps only completes the scale; the expected decimals depend on
    // the step.
    QCOMPARE((chart::AxisScale{0.0, step * 4, step}.decimals()), decimals);
}

void AxisScaleTest::labelsFollowTheNumberSettings_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QStringList>("labels");
    // As the page writes its figures: the settings' separators, thousands grouped, every label with
    // the step's decimals.
    QTest::newRow("quarter steps, Brazilian") << 0.0 << 15.0 << 2.5 << "," << "."
                                              << QStringList{"0,0", "2,5", "5,0", "7,5", "10,0", "12,5", "15,0"};
    QTest::newRow("millions, Brazilian") << 0.0 << 1500000.0 << 250000.0 << "," << "."
                                         << QStringList{"0", "250.000", "500.000", "750.000", "1.000.000", "1.250.000", "1.500.000"};
    QTest::newRow("millions, point decimals") << 0.0 << 1500000.0 << 500000.0 << "." << ","
                                              << QStringList{"0", "500,000", "1,000,000", "1,500,000"};
    QTest::newRow("tenths, point decimals") << 0.0 << 0.4 << 0.1 << "." << "," << QStringList{"0.0", "0.1", "0.2", "0.3", "0.4"};
    // The minus sign stands before the grouped digits, and the middle label is a plain 0 without a
    // sign.
    QTest::newRow("below zero") << -2000.0 << 2000.0 << 1000.0 << "," << "." << QStringList{"-2.000", "-1.000", "0", "1.000", "2.000"};
}

void AxisScaleTest::labelsFollowTheNumberSettings()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, step);
    QFETCH(QString, decimal);
    QFETCH(QString, thousands);
    QFETCH(QStringList, labels);
    // Must be a named object: a temporary would be destroyed at the end of this statement, before
    // labels() runs. at(0) needs both separator columns to hold at least one character.
    const support::FormatScope settings(decimal.at(0), thousands.at(0));
    QCOMPARE((chart::AxisScale{minimum, maximum, step}.labels()), labels);
}

QTEST_MAIN(AxisScaleTest)
#include "tst_AxisScale.moc"
