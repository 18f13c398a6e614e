#include "platform/chart/MarkPlacement.h"

#include <QLineF>

namespace chart {

bool segmentCrosses(const QRectF &box, QPointF start, QPointF end)
{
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

namespace {

bool crossesLine(const QRectF &box, const std::vector<QPointF> &points)
{
    for (size_t index = 1; index < points.size(); ++index)
        if (segmentCrosses(box, points[index - 1], points[index]))
            return true;
    return false;
}

bool overlapsAny(const QRectF &box, const std::vector<QRectF> &placed)
{
    for (const QRectF &other : placed)
        if (box.intersects(other))
            return true;
    return false;
}

// The box of size whose bottom centre is at x, bottom.
QRectF boxAbove(double x, double bottom, QSizeF size)
{
    return QRectF(x - size.width() / 2, bottom - size.height(), size.width(), size.height());
}

} // namespace

std::vector<QRectF> placeMarks(const std::vector<Mark> &barMarks, const std::vector<Mark> &lineMarks,
                               const std::vector<QPointF> &linePoints)
{
    std::vector<QRectF> placed;
    placed.reserve(barMarks.size() + lineMarks.size());
    for (const Mark &mark : barMarks)
        placed.push_back(boxAbove(mark.anchor.x(), mark.anchor.y() - mark.clearancePx, mark.size));
    for (const Mark &mark : lineMarks) {
        const double bottom = mark.anchor.y() - mark.clearancePx;
        const double half = mark.size.width() / 2;
        // Centred first, then with its right or left edge over the point, each a little higher in
        // turn: the nearest free place wins.
        const double shifts[] = {0.0, -half, half};
        QRectF chosen = boxAbove(mark.anchor.x(), bottom, mark.size);
        bool found = false;
        for (int lift = 0; lift <= 4 && !found; ++lift) {
            for (double shift : shifts) {
                const QRectF box = boxAbove(mark.anchor.x() + shift, bottom - lift * mark.size.height() / 2, mark.size);
                if (!crossesLine(box, linePoints) && !overlapsAny(box, placed)) {
                    chosen = box;
                    found = true;
                    break;
                }
            }
        }
        placed.push_back(chosen);
    }
    return placed;
}

} // namespace chart
