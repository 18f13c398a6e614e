#include "platform/chart/MarkPlacement.h"

#include <algorithm>
#include <cmath>

namespace chart {

bool segmentCrosses(const QRectF &box, QPointF start, QPointF end)
{
    // A segment wholly to one side of the box cannot meet it: most pairs end here, before the
    // exact test (a mark's place is searched against every segment, box and callout).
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

bool crossesLine(const QRectF &box, const std::vector<QPointF> &points)
{
    for (size_t index = 1; index < points.size(); ++index)
        if (segmentCrosses(box, points[index - 1], points[index]))
            return true;
    return false;
}

// The box of size whose bottom centre is at x, bottom.
QRectF boxAbove(double x, double bottom, QSizeF size)
{
    return QRectF(x - size.width() / 2, bottom - size.height(), size.width(), size.height());
}

// The marks placed so far: their boxes and callouts.
struct Placed {
    std::vector<QRectF> boxes;
    std::vector<QLineF> callouts;

    void add(const QRectF &box, QPointF anchor)
    {
        boxes.push_back(box);
        callouts.push_back(callout(anchor, box));
    }
    bool nearBox(const QRectF &box) const
    {
        const QRectF room = box.adjusted(-markGapPx, -markGapPx, markGapPx, markGapPx);
        for (const QRectF &other : boxes)
            if (room.intersects(other))
                return true;
        return false;
    }
    // box sits on a callout, or the callout from anchor to box runs through a box.
    bool crossesCallouts(const QRectF &box, QPointF anchor) const
    {
        for (const QLineF &line : callouts)
            if (segmentCrosses(box, line.p1(), line.p2()))
                return true;
        const QLineF own = callout(anchor, box);
        for (const QRectF &other : boxes)
            if (segmentCrosses(other, own.p1(), own.p2()))
                return true;
        return false;
    }
};

QRectF placeMark(const Mark &mark, const Placed &placed, const std::vector<QPointF> &linePoints)
{
    const double bottom = mark.anchor.y() - mark.clearancePx;
    const double half = mark.size.width() / 2;
    const double step = mark.size.height() / 2;
    // Over the point (centred, with its right or left edge there) first; else wholly beside the
    // centred place.
    const std::vector<double> overThePoint{0.0, -half, half};
    const std::vector<double> beside{-(mark.size.width() + markGapPx), mark.size.width() + markGapPx};
    // High enough, a box is above every mark and the whole line: the search ends there.
    double ceiling = bottom;
    for (const QRectF &other : placed.boxes)
        ceiling = std::min(ceiling, other.top());
    for (const QPointF &point : linePoints)
        ceiling = std::min(ceiling, point.y());
    const int highest = std::max(4, int(std::ceil((bottom - ceiling + markGapPx) / step)));
    for (const bool mindCallouts : {true, false}) {
        for (const std::vector<double> *shifts : {&overThePoint, &beside}) {
            for (int lift = 0; lift <= highest; ++lift) {
                for (double shift : *shifts) {
                    const QRectF box = boxAbove(mark.anchor.x() + shift, bottom - lift * step, mark.size);
                    if (crossesLine(box, linePoints) || placed.nearBox(box))
                        continue;
                    if (mindCallouts && placed.crossesCallouts(box, mark.anchor))
                        continue;
                    return box;
                }
            }
        }
    }
    return boxAbove(mark.anchor.x(), bottom - highest * step, mark.size);
}

} // namespace

std::vector<QRectF> placeMarks(const std::vector<Mark> &barMarks, const std::vector<Mark> &lineMarks,
                               const std::vector<QPointF> &linePoints)
{
    Placed placed;
    placed.boxes.reserve(barMarks.size() + lineMarks.size());
    for (const std::vector<Mark> *marks : {&barMarks, &lineMarks})
        for (const Mark &mark : *marks)
            placed.add(placeMark(mark, placed, linePoints), mark.anchor);
    return placed.boxes;
}

} // namespace chart
