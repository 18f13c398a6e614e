#include "platform/chart/MarkPlacement.h"

#include "platform/chart/CellGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chart {

bool segmentCrosses(const QRectF &box, QPointF start, QPointF end)
{
    // A segment wholly to one side of the box cannot meet it: most pairs end here, before the
    // exact test.
    if (std::max(start.x(), end.x()) < box.left() || std::min(start.x(), end.x()) > box.right()
        || std::max(start.y(), end.y()) < box.top() || std::min(start.y(), end.y()) > box.bottom())
        return false;
    if (box.contains(start) || box.contains(end))
        return true;
    const QLineF segment(start, end);
    const QLineF edges[] = {QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                            QLineF(box.bottomRight(), box.bottomLeft()), QLineF(box.bottomLeft(), box.topLeft())};
    for (const QLineF &edge : edges)
        if (segment.intersects(edge, nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

QLineF callout(QPointF from, const QRectF &box)
{
    return QLineF(from, QPointF(std::clamp(from.x(), box.left(), box.right()), box.bottom()));
}

namespace {

// The box of size whose bottom centre is at x, bottom.
QRectF boxAbove(double x, double bottom, QSizeF size)
{
    return QRectF(x - size.width() / 2, bottom - size.height(), size.width(), size.height());
}

// The highest point (least y) of the part of the segment from start to end that lies between
// left and right; the segment must reach that far.
double topBetween(QPointF start, QPointF end, double left, double right)
{
    if (start.x() == end.x())
        return std::min(start.y(), end.y());
    auto yAt = [&](double x) { return start.y() + (end.y() - start.y()) * (x - start.x()) / (end.x() - start.x()); };
    return std::min(yAt(std::max(left, std::min(start.x(), end.x()))), yAt(std::min(right, std::max(start.x(), end.x()))));
}

constexpr int never = std::numeric_limits<int>::max();

// The marks placed so far and the line, filed by where they lie. A place for a mark is searched by
// lifting its box a half text height at a time; a place that is not free tells how far the box
// must rise before the things in its way could let it be: a box rising over the anchor stays in its
// column, so each thing in its way keeps it for every lift until the box's bottom is above the
// thing's top there. The search jumps those lifts (short of the exact one by a whole lift, so the
// rounding of the coordinates never skips a free place) and visits only the things near the box:
// its cost grows with the marks in the box's way, not with all the marks and segments.
class Placement {
public:
    Placement(const std::vector<Mark> &barMarks, const std::vector<Mark> &lineMarks, const std::vector<QPointF> &linePoints)
        : linePoints(linePoints), lineGrid(grid(barMarks, lineMarks, linePoints)), boxGrid(lineGrid), calloutGrid(lineGrid),
          pointRoomGrid(lineGrid)
    {
        boxes.reserve(barMarks.size() + lineMarks.size());
        for (size_t index = 1; index < linePoints.size(); ++index)
            lineGrid.insert(int(index), QRectF(linePoints[index - 1], linePoints[index]).normalized());
        for (const Mark &mark : lineMarks) {
            pointRooms.emplace_back(mark.anchor, mark.anchor - QPointF(0, mark.clearancePx + mark.size.height() + markGapPx));
            pointRoomGrid.insert(int(pointRooms.size() - 1), QRectF(pointRooms.back().p1(), pointRooms.back().p2()).normalized());
            pointRoomTop = std::min(pointRoomTop, pointRooms.back().p2().y());
        }
        for (const QPointF &point : linePoints)
            lineTop = std::min(lineTop, point.y());
    }

    // Places mark, a bar's mark when bar is set, among those placed before (the rules of
    // placeMarks) and adds it to them.
    void add(const Mark &mark, bool bar)
    {
        const QRectF box = place(mark, bar);
        boxes.push_back(box);
        callouts.push_back(callout(mark.anchor, box));
        boxGrid.insert(int(boxes.size() - 1), box);
        calloutGrid.insert(int(callouts.size() - 1), QRectF(callouts.back().p1(), callouts.back().p2()).normalized());
        placedTop = std::min(placedTop, box.top());
    }

    std::vector<QRectF> boxes;

private:
    // One mark's search: its box at a lift is boxAbove(anchor's x + shift, bottom - lift * step).
    struct Search {
        const Mark &mark;
        bool bar;
        double bottom;
        double step;

        QRectF box(double shift, int lift) const { return boxAbove(mark.anchor.x() + shift, bottom - lift * step, mark.size); }
        // The least lift that may leave the box's bottom above y: at every lift below it the
        // bottom is more than a lift's height under y.
        int liftAbove(double y) const
        {
            const double lifts = std::floor((bottom - y) / step);
            if (!(lifts > 0))
                return 0;
            return lifts < double(never) ? int(lifts) : never;
        }
    };

    // A grid of cells a mark wide and high over the anchors and the line.
    static CellGrid grid(const std::vector<Mark> &barMarks, const std::vector<Mark> &lineMarks, const std::vector<QPointF> &linePoints)
    {
        double left = std::numeric_limits<double>::max(), right = -left, lowest = -left;
        QSizeF cell(1, 1);
        auto cover = [&](QPointF point) {
            left = std::min(left, point.x());
            right = std::max(right, point.x());
            lowest = std::max(lowest, point.y());
        };
        for (const std::vector<Mark> *marks : {&barMarks, &lineMarks})
            for (const Mark &mark : *marks) {
                cover(mark.anchor);
                cell = cell.expandedTo(mark.size + QSizeF(2 * markGapPx, 0));
            }
        for (const QPointF &point : linePoints)
            cover(point);
        if (!(left <= right && std::isfinite(right - left)))
            return CellGrid(QPointF(0, 0), cell, 1);
        const int columns = int(std::min(1e5, std::ceil((right - left) / cell.width()))) + 5;
        return CellGrid(QPointF(left - 2 * cell.width(), lowest), cell, columns);
    }

    QRectF place(const Mark &mark, bool bar) const
    {
        const Search search{mark, bar, mark.anchor.y() - mark.clearancePx, mark.size.height() / 2};
        const double half = mark.size.width() / 2;
        // Over the point (centred, with its right or left edge there) first; else wholly beside the
        // centred place.
        const std::vector<double> overThePoint{0.0, -half, half};
        const std::vector<double> beside{-(mark.size.width() + markGapPx), mark.size.width() + markGapPx};
        // Where those are all taken or their callouts run through other marks, a box further aside
        // takes a flatter callout, which may pass under them.
        const std::vector<double> further{-2 * (mark.size.width() + markGapPx), 2 * (mark.size.width() + markGapPx)};
        // High enough, a box is above every mark, the whole line and, for a bar's mark, the room
        // over the line's points: the search ends there.
        double ceiling = std::min({search.bottom, placedTop, lineTop});
        if (bar)
            ceiling = std::min(ceiling, pointRoomTop);
        const int highest = std::max(4, int(std::ceil((search.bottom - ceiling + markGapPx) / search.step)));
        for (const bool mindCallouts : {true, false})
            for (const std::vector<double> *shifts : {&overThePoint, &beside, &further}) {
                // The places are tried lift by lift, the shifts in turn at each lift: a later shift
                // wins only at a lower lift than an earlier one.
                int bestLift = highest + 1;
                double bestShift = 0.0;
                for (double shift : *shifts)
                    for (int lift = 0; lift < bestLift;) {
                        const int next = nextTry(search, shift, lift, mindCallouts);
                        if (next == lift) {
                            bestLift = lift;
                            bestShift = shift;
                            break;
                        }
                        Q_ASSERT(next > lift);
                        lift = next;
                    }
                if (bestLift <= highest)
                    return search.box(bestShift, bestLift);
            }
        return search.box(0.0, highest);
    }

    // lift when the box at lift is free (clear of the line and, for a bar's mark, of the room over
    // the line marks' points, at least markGapPx from every mark placed, and with mindCallouts off
    // their callouts and its own callout off their boxes); else the least higher lift that may be
    // free, never when no higher one is.
    int nextTry(const Search &search, double shift, int lift, bool mindCallouts) const
    {
        const QRectF box = search.box(shift, lift);
        int next = lift;
        auto blockedUntil = [&](int free) { next = std::max({next, lift + 1, free}); };
        lineGrid.forEachNear(box, [&](int index) {
            const QPointF start = linePoints[size_t(index) - 1], end = linePoints[size_t(index)];
            if (segmentCrosses(box, start, end))
                blockedUntil(search.liftAbove(topBetween(start, end, box.left(), box.right())));
        });
        if (search.bar)
            pointRoomGrid.forEachNear(box, [&](int index) {
                const QLineF &pointRoom = pointRooms[size_t(index)];
                if (segmentCrosses(box, pointRoom.p1(), pointRoom.p2()))
                    blockedUntil(search.liftAbove(pointRoom.p2().y()));
            });
        const QRectF room = box.adjusted(-markGapPx, -markGapPx, markGapPx, markGapPx);
        boxGrid.forEachNear(room, [&](int index) {
            if (room.intersects(boxes[size_t(index)]))
                blockedUntil(search.liftAbove(boxes[size_t(index)].top() - markGapPx));
        });
        if (!mindCallouts)
            return next;
        calloutGrid.forEachNear(box, [&](int index) {
            const QLineF &line = callouts[size_t(index)];
            if (segmentCrosses(box, line.p1(), line.p2()))
                blockedUntil(search.liftAbove(topBetween(line.p1(), line.p2(), box.left(), box.right())));
        });
        const QLineF own = callout(search.mark.anchor, box);
        boxGrid.forEachNear(QRectF(own.p1(), own.p2()).normalized(), [&](int index) {
            if (segmentCrosses(boxes[size_t(index)], own.p1(), own.p2()))
                blockedUntil(ownCalloutClears(search, own, boxes[size_t(index)], lift));
        });
        if (next > lift)
            return next;
        calloutGrid.forEachNear(QRectF(own.p1(), own.p2()).normalized(), [&](int index) {
            if (calloutsCross(own, callouts[size_t(index)]))
                blockedUntil(lift + 1);
        });
        return next;
    }

    // True when the callout own runs across other, elsewhere than at own's anchor (a line's point
    // may sit on a bar's callout).
    static bool calloutsCross(const QLineF &own, const QLineF &other)
    {
        QPointF meeting;
        if (own.intersects(other, &meeting) != QLineF::BoundedIntersection)
            return false;
        return QLineF(meeting, own.p1()).length() > markGapPx;
    }

    // The least lift that may take the callout own (from the anchor to the box at lift) off other,
    // which it runs through. The callout's far end rises with the box along one upright line: over
    // the part of other between the anchor's and that line's x, the callout is the anchor's height
    // less the rise times u, u the fraction of the way across, least (u1) at other's edge nearest
    // the anchor. Rising, it stays through other until its height there, anchor - rise * u1, is
    // above other's top: never when u1 is 0 (other over the anchor). A callout that ends under its
    // anchor, or that is nearly level at other, is tried again a lift higher.
    static int ownCalloutClears(const Search &search, const QLineF &own, const QRectF &other, int lift)
    {
        const QPointF anchor = own.p1(), end = own.p2();
        if (end.y() > anchor.y())
            return lift + 1;
        const double across = std::abs(end.x() - anchor.x());
        const double near = std::max(other.left(), std::min(anchor.x(), end.x()));
        const double far = std::min(other.right(), std::max(anchor.x(), end.x()));
        const double nearest = anchor.x() >= near && anchor.x() <= far ? 0.0 : std::min(std::abs(near - anchor.x()), std::abs(far - anchor.x()));
        if (nearest == 0.0)
            return never;
        const double fraction = nearest / across;
        if (!(fraction >= 1e-3))
            return lift + 1;
        return search.liftAbove(anchor.y() - (anchor.y() - other.top()) / fraction);
    }

    const std::vector<QPointF> &linePoints;
    double lineTop = std::numeric_limits<double>::infinity();
    double placedTop = std::numeric_limits<double>::infinity();
    std::vector<QLineF> callouts;
    CellGrid lineGrid;    // the line's segments, by the index of their end
    CellGrid boxGrid;     // boxes
    CellGrid calloutGrid; // callouts
    // The room over each line mark's point up to a gap above its lowest place, which the bars'
    // marks leave free: a line's point on a bar's callout, just under the bar's mark, keeps a place
    // beside for its own mark, whose callout then passes under the bar's mark, not through it.
    std::vector<QLineF> pointRooms;
    CellGrid pointRoomGrid;
    double pointRoomTop = std::numeric_limits<double>::infinity();
};

} // namespace

std::vector<QRectF> placeMarks(const std::vector<Mark> &barMarks, const std::vector<Mark> &lineMarks,
                               const std::vector<QPointF> &linePoints)
{
    Placement placement(barMarks, lineMarks, linePoints);
    for (const Mark &mark : barMarks)
        placement.add(mark, true);
    for (const Mark &mark : lineMarks)
        placement.add(mark, false);
    return std::move(placement.boxes);
}

} // namespace chart
