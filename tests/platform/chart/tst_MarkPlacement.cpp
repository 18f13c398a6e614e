// Value marks of the chart: above their points, clear of the line, of each other and of each
// other's callouts. Every expected box is worked out by hand from the rules: text 30 x 12 px, a
// line mark 5 px above its point, a half text height (6 px) a step, marks at least 2 px apart.
#include "platform/chart/MarkPlacement.h"

#include <QTest>

using chart::Mark;

Q_DECLARE_METATYPE(std::vector<QPointF>)
Q_DECLARE_METATYPE(std::vector<QRectF>)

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
    void nearValuesStandApart_data();
    void nearValuesStandApart();
    void lineThroughABarMarkMovesIt();
};

void MarkPlacementTest::barMarkSitsCentredAboveTheEdge()
{
    const auto boxes = chart::placeMarks({Mark{QPointF(100, 200), text, 25}}, {}, {});
    QCOMPARE(boxes, std::vector<QRectF>({QRectF(85, 163, 30, 12)}));
}

void MarkPlacementTest::lineMarksStayClearOfTheLine_data()
{
    QTest::addColumn<std::vector<QPointF>>("line");
    QTest::addColumn<std::vector<QRectF>>("expected");
    // Points 60 pixels apart; y grows downwards.
    QTest::newRow("flat") << std::vector<QPointF>{{0, 100}, {60, 100}, {120, 100}}
                          << std::vector<QRectF>{{-15, 83, 30, 12}, {45, 83, 30, 12}, {105, 83, 30, 12}};
    // Where the line climbs through the centred place, the box takes the side the line leaves free.
    QTest::newRow("steep rise") << std::vector<QPointF>{{0, 300}, {60, 200}, {120, 100}}
                                << std::vector<QRectF>{{-30, 283, 30, 12}, {30, 183, 30, 12}, {105, 83, 30, 12}};
    QTest::newRow("steep fall") << std::vector<QPointF>{{0, 100}, {60, 200}, {120, 300}}
                                << std::vector<QRectF>{{-15, 83, 30, 12}, {60, 183, 30, 12}, {120, 283, 30, 12}};
    QTest::newRow("peak") << std::vector<QPointF>{{0, 300}, {60, 100}, {120, 300}}
                          << std::vector<QRectF>{{-30, 283, 30, 12}, {45, 83, 30, 12}, {120, 283, 30, 12}};
    // In the valley both sides are taken: four steps up, where the valley is 30 px wide at 171.
    QTest::newRow("valley") << std::vector<QPointF>{{0, 100}, {60, 200}, {120, 100}}
                            << std::vector<QRectF>{{-15, 83, 30, 12}, {45, 159, 30, 12}, {105, 83, 30, 12}};
}

void MarkPlacementTest::lineMarksStayClearOfTheLine()
{
    QFETCH(std::vector<QPointF>, line);
    QFETCH(std::vector<QRectF>, expected);
    std::vector<Mark> marks;
    for (const QPointF &point : line)
        marks.push_back({point, text, clearance});
    QCOMPARE(chart::placeMarks({}, marks, line), expected);
}

void MarkPlacementTest::nearValuesStandApart_data()
{
    QTest::addColumn<double>("pointY");
    QTest::addColumn<QRectF>("lineBox");
    // The bar's top is at 200, its mark 25 px higher (163 to 175), its callout down the bar's
    // middle. The line's point in the same month, 4 px above the top or 5 px below: centred, its
    // mark would sit on the bar's callout just under the bar's mark; climbing over the bar's mark
    // its callout would run through it. It goes beside, left of the callout, a gap off the mark.
    QTest::newRow("just above the bar") << 196.0 << QRectF(53, 179, 30, 12);
    QTest::newRow("just below the bar's top") << 205.0 << QRectF(53, 188, 30, 12);
}

void MarkPlacementTest::nearValuesStandApart()
{
    QFETCH(double, pointY);
    QFETCH(QRectF, lineBox);
    const std::vector<QPointF> line{{40, 230}, {100, pointY}, {160, 220}};
    const auto boxes = chart::placeMarks({Mark{QPointF(100, 200), text, 25}}, {Mark{line[1], text, clearance}}, line);
    QCOMPARE(boxes, std::vector<QRectF>({QRectF(85, 163, 30, 12), lineBox}));
}

// The line runs at 190 through where the bar's mark would go (183 to 195): the bar's mark rises one
// step; the line's mark, whose point lies just under it, rises until 2 px above it.
void MarkPlacementTest::lineThroughABarMarkMovesIt()
{
    const std::vector<QPointF> line{{0, 190}, {60, 190}};
    const auto boxes = chart::placeMarks({Mark{QPointF(60, 200), text, 5}}, {Mark{line[1], text, clearance}}, line);
    QCOMPARE(boxes, std::vector<QRectF>({QRectF(45, 177, 30, 12), QRectF(45, 161, 30, 12)}));
}

QTEST_MAIN(MarkPlacementTest)
#include "tst_MarkPlacement.moc"
