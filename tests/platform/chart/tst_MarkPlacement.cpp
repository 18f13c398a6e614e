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
    void marksKeepOffEachOthersCallouts_data();
    void marksKeepOffEachOthersCallouts();
    void farAsideUnderASteepLine();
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
    QTest::addColumn<QRectF>("barBox");
    QTest::addColumn<QRectF>("lineBox");
    // The bar's top is at 200, its mark 25 px higher (163 to 175), its callout down the bar's
    // middle. The line's point in the same month, 4 px above the top or 5 px below: centred, its
    // mark would sit on the bar's callout just under the bar's mark; climbing over the bar's mark
    // its callout would run through it. It goes beside, left of the callout, a gap off the mark.
    QTest::newRow("just above the bar") << 196.0 << QRectF(85, 163, 30, 12) << QRectF(53, 179, 30, 12);
    QTest::newRow("just below the bar's top") << 205.0 << QRectF(85, 163, 30, 12) << QRectF(53, 188, 30, 12);
    // 10 px above the top the point is on the bar's callout, and the room its mark needs over it
    // (5 + 12 + 2 px, up to 171) reaches the bar's mark: the bar's mark rises a step (157 to 169),
    // and the line's mark beside, at its lowest (173 to 185), has its callout pass under it.
    QTest::newRow("on the bar's callout, under its mark") << 190.0 << QRectF(85, 157, 30, 12) << QRectF(53, 173, 30, 12);
}

void MarkPlacementTest::nearValuesStandApart()
{
    QFETCH(double, pointY);
    QFETCH(QRectF, barBox);
    QFETCH(QRectF, lineBox);
    const std::vector<QPointF> line{{40, 230}, {100, pointY}, {160, 220}};
    const auto boxes = chart::placeMarks({Mark{QPointF(100, 200), text, 25}}, {Mark{line[1], text, clearance}}, line);
    QCOMPARE(boxes, std::vector<QRectF>({barBox, lineBox}));
}

// The line runs at 190 through where the bar's mark would go (183 to 195), and its point there is on
// the bar's callout: the bar's mark rises over the room the line's mark needs over the point (to
// 171), five steps (153 to 165); the line's mark, kept off the bar's callout, goes beside to the
// left at its lowest place (173 to 185), its callout under the bar's mark, not through it.
void MarkPlacementTest::lineThroughABarMarkMovesIt()
{
    const std::vector<QPointF> line{{0, 190}, {60, 190}};
    const auto boxes = chart::placeMarks({Mark{QPointF(60, 200), text, 5}}, {Mark{line[1], text, clearance}}, line);
    QCOMPARE(boxes, std::vector<QRectF>({QRectF(45, 153, 30, 12), QRectF(13, 173, 30, 12)}));
}

void MarkPlacementTest::marksKeepOffEachOthersCallouts_data()
{
    QTest::addColumn<std::vector<QPointF>>("bars");
    QTest::addColumn<std::vector<QPointF>>("line");
    // Bars' tops and line points 60 px apart, of values as close as the users met them.
    QTest::newRow("consumption just over the balance") << std::vector<QPointF>{{40, 200}, {100, 210}, {160, 190}}
                                                       << std::vector<QPointF>{{40, 188}, {100, 199}, {160, 181}};
    QTest::newRow("point just under the bar's mark") << std::vector<QPointF>{{40, 250}, {100, 200}, {160, 240}}
                                                     << std::vector<QPointF>{{40, 240}, {100, 177}, {160, 230}};
    // The point just inside its bar, the line steep on both sides (farAsideUnderASteepLine).
    QTest::newRow("steep line through the bar") << std::vector<QPointF>{{100, 200}}
                                                << std::vector<QPointF>{{40, 148}, {100, 202}, {160, 148}};
}

// Whatever the values, no mark comes within markGapPx of another, none sits on another's callout,
// no callout runs through another mark, and no two callouts cross (they meet only where a line's
// point sits on a bar's callout).
void MarkPlacementTest::marksKeepOffEachOthersCallouts()
{
    QFETCH(std::vector<QPointF>, bars);
    QFETCH(std::vector<QPointF>, line);
    std::vector<Mark> barMarks, lineMarks;
    for (const QPointF &top : bars)
        barMarks.push_back({top, text, 25});
    for (const QPointF &point : line)
        lineMarks.push_back({point, text, clearance});
    const auto boxes = chart::placeMarks(barMarks, lineMarks, line);
    QCOMPARE(boxes.size(), bars.size() + line.size());
    std::vector<QLineF> callouts;
    for (size_t index = 0; index < boxes.size(); ++index)
        callouts.push_back(chart::callout(index < bars.size() ? bars[index] : line[index - bars.size()], boxes[index]));
    for (size_t one = 0; one < boxes.size(); ++one)
        for (size_t other = 0; other < boxes.size(); ++other) {
            if (one == other)
                continue;
            const QString pair = QStringLiteral("marks %1 and %2").arg(one).arg(other);
            const QRectF room = boxes[one].adjusted(-chart::markGapPx, -chart::markGapPx, chart::markGapPx, chart::markGapPx);
            QVERIFY2(!room.intersects(boxes[other]), qPrintable(pair));
            QVERIFY2(!chart::segmentCrosses(boxes[one], callouts[other].p1(), callouts[other].p2()), qPrintable(pair));
            QPointF meeting;
            if (callouts[one].intersects(callouts[other], &meeting) == QLineF::BoundedIntersection)
                QVERIFY2(meeting == callouts[one].p1() || meeting == callouts[other].p1(), qPrintable(pair));
        }
}

// The point 2 px inside its bar (mark 163 to 175), the line rising 0.9 px a pixel on both sides:
// over the point the bar's callout is in the way; beside (53 to 83, 185 to 197) the line crosses the
// box up to 186.7, and above the line's 159.7 there the callout would run through the bar's mark.
// A box further aside, at its lowest (21 to 51), is under the line and its callout under the mark.
void MarkPlacementTest::farAsideUnderASteepLine()
{
    const std::vector<QPointF> line{{40, 148}, {100, 202}, {160, 148}};
    std::vector<Mark> lineMarks;
    for (const QPointF &point : line)
        lineMarks.push_back({point, text, clearance});
    const auto boxes = chart::placeMarks({Mark{QPointF(100, 200), text, 25}}, lineMarks, line);
    QCOMPARE(boxes, std::vector<QRectF>({QRectF(85, 163, 30, 12), QRectF(25, 131, 30, 12), QRectF(21, 185, 30, 12),
                                         QRectF(145, 131, 30, 12)}));
}

QTEST_MAIN(MarkPlacementTest)
#include "tst_MarkPlacement.moc"
