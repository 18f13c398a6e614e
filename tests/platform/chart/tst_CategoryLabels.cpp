// The month names under the chart: every name whole, centred under its month and kept inside the
// chart, and every second, third … month named where they would not all fit. Widths and centres
// are worked by hand: names 38 px wide, at least 6 px apart.
#include "platform/chart/CategoryLabels.h"

#include <QTest>

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// n categories across a plot from 60 to 1015 px, as the chart lays them out.
std::vector<double> centresAcross(int count)
{
    std::vector<double> centres;
    for (int index = 0; index < count; ++index)
        centres.push_back(60 + (index + 0.5) * (1015.0 - 60.0) / count);
    return centres;
}

} // namespace

class CategoryLabelsTest : public QObject {
    Q_OBJECT
private slots:
    void namesThinOutAndNeverOverlap_data();
    void namesThinOutAndNeverOverlap();
    void namesAtTheEdgesStayInside();
};

void CategoryLabelsTest::namesThinOutAndNeverOverlap_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("stride");
    // 12 months: 79.6 px apart, room for all. 36: 26.5 px apart, two of them (53.1) hold a name and
    // its gap (44). 120: 7.96 px apart, five (39.8) do not, six (47.8) do.
    QTest::newRow("12 months") << 12 << 1;
    QTest::newRow("36 months") << 36 << 2;
    QTest::newRow("120 months") << 120 << 6;
}

void CategoryLabelsTest::namesThinOutAndNeverOverlap()
{
    QFETCH(int, months);
    QFETCH(int, stride);
    const std::vector<double> centres = centresAcross(months);
    const chart::CategoryLabels labels(centres, std::vector<double>(size_t(months), 38.0), 0, 1023);
    QCOMPARE(labels.stride, stride);
    for (int index = 0; index < months; index += stride) {
        const QRectF box = labels.box(index);
        QCOMPARE(box.width(), 38.0); // whole
        QVERIFY(box.left() >= 0 && box.right() <= 1023);
        QCOMPARE(box.center().x(), centres[size_t(index)]); // none of these is near an edge
        if (index >= stride)
            QVERIFY2(box.left() - labels.box(index - stride).right() >= chart::labelGapPx, qPrintable(QString::number(index)));
    }
}

// A name that would stick out of the chart moves inwards, whole; when that brings two names too
// close, fewer are named.
void CategoryLabelsTest::namesAtTheEdgesStayInside()
{
    const chart::CategoryLabels three({10, 100, 195}, {38, 38, 38}, 0, 200);
    QCOMPARE(three.stride, 1);
    QCOMPARE(three.box(0), QRectF(0, 0, 38, 0));
    QCOMPARE(three.box(1), QRectF(81, 0, 38, 0));
    QCOMPARE(three.box(2), QRectF(162, 0, 38, 0));
    // Moved to 0 to 38, the first name overlaps the second (21 to 59): only the first is named.
    const chart::CategoryLabels two({10, 40}, {38, 38}, 0, 1000);
    QCOMPARE(two.stride, 2);
}

QTEST_MAIN(CategoryLabelsTest)
#include "tst_CategoryLabels.moc"
