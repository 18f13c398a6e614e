// Value marks of the chart: above their points, clear of the line and of each other.
#include "platform/chart/MarkPlacement.h"

#include <QTest>

using chart::Mark;

Q_DECLARE_METATYPE(std::vector<QPointF>)

namespace {
const QSizeF text(30, 12);
constexpr double clearance = 5.0;
} // namespace

class MarkPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void barMarkSitsCentredAboveTheEdge();
    void lineMarksStayClearOfTheLine_data();
    void lineMarksStayClearOfTheLine();
    void lineMarkMakesWayForBarMark();
};

void MarkPlacementTest::barMarkSitsCentredAboveTheEdge()
{
    const auto boxes = chart::placeMarks({Mark{QPointF(100, 200), text, 25}}, {}, {});
    QCOMPARE(boxes.size(), size_t(1));
    QCOMPARE(boxes[0], QRectF(85, 163, 30, 12));
}

void MarkPlacementTest::lineMarksStayClearOfTheLine_data()
{
    QTest::addColumn<std::vector<QPointF>>("line");
    // Points 60 pixels apart; y grows downwards.
    QTest::newRow("flat") << std::vector<QPointF>{{0, 100}, {60, 100}, {120, 100}};
    QTest::newRow("steep rise") << std::vector<QPointF>{{0, 300}, {60, 200}, {120, 100}};
    QTest::newRow("steep fall") << std::vector<QPointF>{{0, 100}, {60, 200}, {120, 300}};
    QTest::newRow("peak") << std::vector<QPointF>{{0, 300}, {60, 100}, {120, 300}};
    QTest::newRow("valley") << std::vector<QPointF>{{0, 100}, {60, 200}, {120, 100}};
    QTest::newRow("zigzag") << std::vector<QPointF>{{0, 100}, {60, 160}, {120, 90}, {180, 170}};
}

void MarkPlacementTest::lineMarksStayClearOfTheLine()
{
    QFETCH(std::vector<QPointF>, line);
    std::vector<Mark> marks;
    for (const QPointF &point : line)
        marks.push_back({point, text, clearance});
    const auto boxes = chart::placeMarks({}, marks, line);
    QCOMPARE(boxes.size(), line.size());
    for (size_t index = 0; index < boxes.size(); ++index) {
        const QRectF &box = boxes[index];
        // Above its own point, and touching the point's vertical.
        QVERIFY2(box.bottom() <= line[index].y() - clearance, qPrintable(QString::number(index)));
        QVERIFY(box.left() <= line[index].x() && box.right() >= line[index].x());
        QCOMPARE(box.size(), text);
        for (size_t segment = 1; segment < line.size(); ++segment)
            QVERIFY2(!chart::segmentCrosses(box, line[segment - 1], line[segment]),
                     qPrintable(QStringLiteral("mark %1 crosses segment %2").arg(index).arg(segment)));
        for (size_t other = 0; other < index; ++other)
            QVERIFY(!box.intersects(boxes[other]));
    }
}

void MarkPlacementTest::lineMarkMakesWayForBarMark()
{
    // The line point sits just above the bar's edge, where the bar's mark goes.
    const std::vector<QPointF> line{{0, 190}, {60, 190}};
    const auto boxes = chart::placeMarks({Mark{QPointF(60, 200), text, 5}}, {Mark{line[1], text, clearance}}, line);
    QCOMPARE(boxes.size(), size_t(2));
    QCOMPARE(boxes[0], QRectF(45, 183, 30, 12));
    QVERIFY(!boxes[1].intersects(boxes[0]));
    QVERIFY(boxes[1].bottom() <= 190 - clearance);
}

QTEST_MAIN(MarkPlacementTest)
#include "tst_MarkPlacement.moc"
