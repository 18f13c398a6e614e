#include "platform/chart/ChartPainter.h"
#include "tests/support/FormatScope.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

chart::ChartData monthly(const std::vector<double> &bars, const std::vector<double> &line)
{
    chart::ChartData data;
    data.categories = QStringList{QStringLiteral("JAN/24"), QStringLiteral("FEV/24"), QStringLiteral("MAR/24")};
    data.bars.title = QStringLiteral("Saldo Estoque");
    data.bars.color = QColor(0x80, 0x80, 0xFF);
    data.bars.values = bars;
    data.line.title = QStringLiteral("Consumo");
    data.line.color = Qt::red;
    data.line.values = line;
    return data;
}

// Three real months and two projected ones, with a safety stock of 30 and a reorder point of 50.
chart::ChartData projected(const std::vector<double> &projection)
{
    const double none = std::nan("");
    chart::ChartData data = monthly({100, 80, 60, none, none}, {10, 20, 20, none, none});
    data.categories << QStringLiteral("ABR/24") << QStringLiteral("MAI/24");
    data.projection.title = QStringLiteral("Projeção");
    data.projection.color = data.bars.color;
    data.projection.values = projection;
    data.levels = {chart::Level{QStringLiteral("Estoque Segurança"), QColor(0xE0, 0x80, 0x00), 30, Qt::DashLine},
                   chart::Level{QStringLiteral("Ponto de Pedido"), QColor(0x00, 0x80, 0x00), 50, Qt::DashDotLine}};
    return data;
}

// The pixels of color, each channel within tolerance (antialiased edges blend into white).
int pixelsOf(const QImage &image, const QColor &color, int tolerance = 0)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += qAbs(pixel.red() - color.red()) <= tolerance && qAbs(pixel.green() - color.green()) <= tolerance
                             && qAbs(pixel.blue() - color.blue()) <= tolerance
                         ? 1
                         : 0;
        }
    return count;
}

QImage picture(const chart::ChartData &data, const QSize &size = QSize(500, 250))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart::paintChart(painter, QRectF(QPointF(0, 0), size), data);
    painter.end();
    return image;
}

// The pixels where two pictures of one size differ.
QRect changedArea(const QImage &before, const QImage &after)
{
    QRect changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

} // namespace

// One chart scene draws every chart of a run, each page's values replacing the last page's: a chart
// must come out the same whatever was drawn before it.
class ChartRepaintTest : public QObject {
    Q_OBJECT
private slots:
    void aProjectionLeavesNoTraceOnTheNextChart();
    void projectedBarsAreHatchedAndLevelsCrossThePlot();
    void chartDoesNotDependOnTheOneBefore_data();
    void chartDoesNotDependOnTheOneBefore();
    void eachCategoryIsNamedUnderItsOwnBar_data();
    void eachCategoryIsNamedUnderItsOwnBar();
    void longPeriodsNameEverySecondMonthWhole();
    void valueAxisFollowsTheNumberSettings();
};

// The projection's legend entries and levels are made at the first chart that has them and hidden
// afterwards: a chart without them comes out as it did before any chart had them.
void ChartRepaintTest::aProjectionLeavesNoTraceOnTheNextChart()
{
    const double none = std::nan("");
    const chart::ChartData plain = monthly({120, 80, 200}, {10, 40, 25});
    const QImage before = picture(plain);
    const QImage withProjection = picture(projected({none, none, none, 40, 20}));
    QVERIFY(withProjection != before);
    QCOMPARE(picture(plain), before);
    QCOMPARE(picture(projected({none, none, none, 40, 20})), withProjection);
}

void ChartRepaintTest::projectedBarsAreHatchedAndLevelsCrossThePlot()
{
    const double none = std::nan("");
    const QColor barColor(0x80, 0x80, 0xFF);
    const QImage hatched = picture(projected({none, none, none, 40, 20}));
    const QImage without = picture(projected({none, none, none, none, none}));
    chart::ChartData solidData = projected({});
    solidData.bars.values = {100, 80, 60, 40, 20};
    const QImage solid = picture(solidData);
    // The projected bars add some of the bars' colour, far less than solid bars of the same size.
    const int added = pixelsOf(hatched, barColor) - pixelsOf(without, barColor);
    const int addedSolid = pixelsOf(solid, barColor) - pixelsOf(without, barColor);
    QVERIFY2(added > 0 && added * 2 < addedSolid, qPrintable(QStringLiteral("%1 of %2").arg(added).arg(addedSolid)));
    // Each level draws a dashed line across most of the plot (about 900 pixels wide at full size),
    // besides its small legend mark.
    const QSize fullSize(1023, 503);
    const QImage large = picture(projected({none, none, none, 40, 20}), fullSize);
    const QColor safety(0xE0, 0x80, 0x00), reorder(0x00, 0x80, 0x00);
    QVERIFY2(pixelsOf(large, safety, 40) > 600, qPrintable(QString::number(pixelsOf(large, safety, 40))));
    QVERIFY2(pixelsOf(large, reorder, 40) > 600, qPrintable(QString::number(pixelsOf(large, reorder, 40))));
    QCOMPARE(pixelsOf(picture(monthly({100, 80, 60}, {10, 20, 20}), fullSize), reorder, 40), 0);
}

void ChartRepaintTest::chartDoesNotDependOnTheOneBefore_data()
{
    QTest::addColumn<std::vector<double>>("otherBars");
    QTest::addColumn<std::vector<double>>("otherLine");
    QTest::newRow("same number of bars, other values") << std::vector<double>{5, 900, 40} << std::vector<double>{1, 2, 3};
    QTest::newRow("fewer bars") << std::vector<double>{70} << std::vector<double>{7};
    QTest::newRow("a missing value") << std::vector<double>{10, std::nan(""), 30} << std::vector<double>{std::nan(""), 4, 8};
}

void ChartRepaintTest::chartDoesNotDependOnTheOneBefore()
{
    QFETCH(std::vector<double>, otherBars);
    QFETCH(std::vector<double>, otherLine);
    const chart::ChartData shown = monthly({120, 80, 200}, {10, 40, 25});
    const QImage first = picture(shown);
    const QImage other = picture(monthly(otherBars, otherLine));
    QVERIFY(other != first); // the values change the picture
    QCOMPARE(picture(shown), first);
}

QTEST_MAIN(ChartRepaintTest)
// The month names under the plot: renaming one category changes the picture only under its own
// bar (the middle third of a three-month chart is the second month's), below the plot.
void ChartRepaintTest::eachCategoryIsNamedUnderItsOwnBar_data()
{
    QTest::addColumn<int>("renamed");
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
    QTest::newRow("third") << 2;
}

void ChartRepaintTest::eachCategoryIsNamedUnderItsOwnBar()
{
    QFETCH(int, renamed);
    const chart::ChartData named = monthly({100, 80, 60}, {10, 20, 20});
    chart::ChartData other = named;
    other.categories[renamed] = QStringLiteral("XYZ/99");
    const QImage before = picture(named);
    const QImage after = picture(other);
    const QRect changed = changedArea(before, after);
    QVERIFY(!changed.isEmpty());
    const int third = before.width() / 3;
    QVERIFY2(changed.left() >= renamed * third && changed.right() < (renamed + 1) * third,
             qPrintable(QStringLiteral("changed x %1–%2").arg(changed.left()).arg(changed.right())));
    QVERIFY2(changed.top() > before.height() * 2 / 3, qPrintable(QStringLiteral("changed y from %1").arg(changed.top())));
}


// 36 months at full size leave 26.5 px a month, less than a name: every second month is named,
// whole (about 40 px wide), and the others not at all.
void ChartRepaintTest::longPeriodsNameEverySecondMonthWhole()
{
    static const char *const names[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    chart::ChartData data = monthly({}, {});
    data.categories.clear();
    for (int month = 0; month < 36; ++month) {
        data.categories << QStringLiteral("%1/%2").arg(QLatin1String(names[month % 12])).arg(24 + month / 12);
        data.bars.values.push_back(100 + month % 5 * 10);
        data.line.values.push_back(20 + month % 3);
    }
    const QSize full(1023, 503);
    const QImage named = picture(data, full);
    chart::ChartData renamed = data;
    renamed.categories[1] = QStringLiteral("XYZ/99");
    QCOMPARE(picture(renamed, full), named);
    renamed = data;
    renamed.categories[2] = QStringLiteral("XYZ/99");
    const QRect changed = changedArea(named, picture(renamed, full));
    QVERIFY(!changed.isEmpty());
    QVERIFY2(changed.width() > 30, qPrintable(QStringLiteral("changed x %1–%2").arg(changed.left()).arg(changed.right())));
    QVERIFY2(changed.top() > full.height() * 3 / 4, qPrintable(QStringLiteral("changed y from %1").arg(changed.top())));
}

// The value axis writes its labels as the page writes its figures: here 0 to 15 by 2.5, which the
// settings turn into "12,5" or "12.5"; the marks, whole numbers, stay as they are.
void ChartRepaintTest::valueAxisFollowsTheNumberSettings()
{
    const chart::ChartData data = monthly({12, 7, 10}, {3, 4, 5});
    QImage brazilian, pointDecimals;
    {
        const support::FormatScope settings = support::FormatScope::brazilian();
        brazilian = picture(data);
    }
    {
        const support::FormatScope settings(QLatin1Char('.'), QLatin1Char(','));
        pointDecimals = picture(data);
    }
    const QRect changed = changedArea(brazilian, pointDecimals);
    QVERIFY(!changed.isEmpty());
    // Left of the plot: the axis's labels (the plot starts about 60 px in at full size, 30 here).
    QVERIFY2(changed.right() < 30, qPrintable(QStringLiteral("changed x %1–%2").arg(changed.left()).arg(changed.right())));
}

#include "tst_ChartRepaint.moc"
