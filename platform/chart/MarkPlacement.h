#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace chart {

// A value mark to place: the point it belongs to and the size of its text, in chart pixels
// (y grows downwards), and how far above the point its box must stay.
struct Mark {
    QPointF anchor;
    QSizeF size;
    double clearancePx = 0.0;
};

// Places the value marks of a bar series and a line series. A bar's mark sits centred above the
// bar's top edge, clearancePx above it. A line point's mark sits above its point, at least
// clearancePx above it, and is moved beside or further above the point when its box would cross
// the line (the polyline through linePoints) or another mark; when no such place is free it
// stays centred above. Returns the boxes, bar marks first, in the order given.
std::vector<QRectF> placeMarks(const std::vector<Mark> &barMarks, const std::vector<Mark> &lineMarks,
                               const std::vector<QPointF> &linePoints);

// True when the segment from start to end passes through box (touching its edge counts).
bool segmentCrosses(const QRectF &box, QPointF start, QPointF end);

} // namespace chart
