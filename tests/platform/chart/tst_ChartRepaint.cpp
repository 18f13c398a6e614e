#include "platform/chart/ChartPainter.h"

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

QImage picture(const chart::ChartData &data)
{
    QImage image(500, 250, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    chart::paintChart(painter, QRectF(0, 0, 500, 250), data);
    painter.end();
    return image;
}

} // namespace

// One chart scene draws every chart of a run, each page's values replacing the last page's: a chart
// must come out the same whatever was drawn before it.
class ChartRepaintTest : public QObject {
    Q_OBJECT
private slots:
    void chartDoesNotDependOnTheOneBefore_data();
    void chartDoesNotDependOnTheOneBefore();
};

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
#include "tst_ChartRepaint.moc"
