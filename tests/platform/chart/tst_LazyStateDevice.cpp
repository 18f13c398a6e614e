#include "platform/chart/ChartPainter.h"
#include "platform/chart/LazyStateDevice.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QtTest>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

// What painter drew, played onto a white image: a picture records each change of state as a PDF
// device does, so the drawing goes through the same path as on paper.
QImage played(const std::function<void(QPainter &)> &paint)
{
    QPicture picture;
    QPainter recorder(&picture);
    paint(recorder);
    recorder.end();
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.play(&painter);
    painter.end();
    return image;
}

// Drawings as a graphics scene makes them: each item in its own saved state, clips narrowing the
// one in force (the one the device's painter had stays under all of them).
void scene(QPainter &painter)
{
    painter.setClipRect(QRectF(10, 10, 260, 170), Qt::IntersectClip);
    for (int item = 0; item < 4; ++item) {
        painter.save();
        painter.translate(20 + 60 * item, 30);
        painter.setPen(QPen(item % 2 ? Qt::red : Qt::blue, 1 + item));
        painter.save(); // an item that draws nothing
        painter.setBrush(Qt::green);
        painter.restore();
        if (item == 2)
            painter.setClipRect(QRectF(0, 0, 25, 25), Qt::IntersectClip); // cuts the square in half
        painter.setBrush(QColor(200, 200, 0));
        painter.drawRect(QRectF(0, 0, 50, 50));
        painter.drawText(QPointF(0, 70), QStringLiteral("Mês %1").arg(item));
        painter.restore();
    }
    painter.drawLine(QPointF(0, 150), QPointF(300, 150)); // runs past the first clip on both sides
}

void rotated(QPainter &painter)
{
    painter.translate(150, 100);
    painter.rotate(-90);
    painter.save();
    painter.setClipRect(QRectF(-60, -20, 80, 40), Qt::IntersectClip);
    painter.setFont(QFont(QStringLiteral("Arial"), 14));
    painter.drawText(QPointF(-70, 5), QStringLiteral("Quantidade"));
    painter.restore();
    painter.setPen(QPen(Qt::darkGray, 3));
    painter.drawEllipse(QPointF(0, 0), 40, 20);
}

void withOuterClip(QPainter &painter, const Drawing &drawing, bool lazy)
{
    painter.setClipRect(QRectF(0, 0, 200, 120)); // the page's own clip stays in force
    painter.translate(30, 20);
    if (lazy) {
        chart::LazyStateDevice device(painter, QSize(300, 200));
        QPainter inner(&device);
        drawing(inner);
    } else {
        painter.save();
        drawing(painter);
        painter.restore();
    }
    painter.fillRect(QRectF(-30, -20, 20, 20), Qt::black); // the painter's state is back afterwards
}

} // namespace

Q_DECLARE_METATYPE(Drawing)

// The device gives the painter behind it only the state that drawing needs; what ends up on the
// page must be exactly what drawing straight with that painter gives.
class LazyStateDeviceTest : public QObject {
    Q_OBJECT
private slots:
    void drawsWhatThePainterWouldDraw_data();
    void drawsWhatThePainterWouldDraw();
    void chartOnPaperLooksAsOnScreen();
};

void LazyStateDeviceTest::drawsWhatThePainterWouldDraw_data()
{
    QTest::addColumn<Drawing>("drawing");
    QTest::newRow("items saved and restored, clipped") << Drawing(scene);
    QTest::newRow("rotated text under a clip, then a shape past it") << Drawing(rotated);
}

void LazyStateDeviceTest::drawsWhatThePainterWouldDraw()
{
    QFETCH(Drawing, drawing);
    const QImage straight = played([&](QPainter &painter) { withOuterClip(painter, drawing, false); });
    const QImage through = played([&](QPainter &painter) { withOuterClip(painter, drawing, true); });
    QVERIFY(straight != played([](QPainter &) {})); // something was drawn
    QCOMPARE(through, straight);
}

// On paper the chart goes through the device; on screen it is drawn straight. Both end on the same
// raster painter here: a picture's replay places some text a pixel off by itself, device or not.
void LazyStateDeviceTest::chartOnPaperLooksAsOnScreen()
{
    chart::ChartData data;
    data.categories = QStringList{QStringLiteral("JAN/24"), QStringLiteral("FEV/24"), QStringLiteral("MAR/24")};
    data.bars = {QStringLiteral("Saldo Estoque"), QColor(0x80, 0x80, 0xFF), {120, 80, 200}};
    data.line = {QStringLiteral("Consumo"), Qt::red, {10, 40, 25}};
    data.bottomAxisTitle = QStringLiteral("Mês");
    data.leftAxisTitle = QStringLiteral("Quantidade");
    QImage screen(300, 200, QImage::Format_ARGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    chart::paintChart(painter, QRectF(0, 0, 300, 200), data);
    painter.end();
    QImage paper(screen.size(), QImage::Format_ARGB32);
    paper.fill(Qt::white);
    {
        QPainter target(&paper);
        chart::LazyStateDevice device(target, paper.size());
        QPainter through(&device); // not an extended engine: the chart takes the paper's path
        chart::paintChart(through, QRectF(0, 0, 300, 200), data);
    }
    QCOMPARE(paper, screen);
}

QTEST_MAIN(LazyStateDeviceTest)
#include "tst_LazyStateDevice.moc"
