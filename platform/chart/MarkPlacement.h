#pragma once
#include <QLineF>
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

// The least room between two marks' boxes, so that two marks read as two.
constexpr double markGapPx = 2.0;

// Places the value marks of a bar series and a line series, bar marks first. A mark sits above its
// anchor (a bar's top edge, a line's point), at least clearancePx above it, at the nearest free
// place over the anchor (centred, then with its right or left edge over it), a half text height
// higher in turn, as high as it takes; where no such place is free, wholly beside the centred place
// (markGapPx away), again rising; then twice as far aside, where the callout runs flatter. Free
// means clear of the line (the polyline through linePoints), at least markGapPx from every mark
// placed before, off their callouts, with its own callout off their boxes and across none of their
// callouts (it may start on one: a line's point on a bar's callout). A bar's mark also keeps off the
// room over each line mark's anchor, up to markGapPx above that mark's lowest place: a line's point
// just under a bar's mark keeps a place beside it, whose callout passes under the bar's mark. Where
// no place is free of callouts, the first place clear of the line and of the other marks is taken:
// a mark never overlaps another. A bar's mark that neither the line nor that room crosses stays
// centred over its bar. Returns the boxes, bar marks first, in the order given. The time taken grows
// with the marks and with how many of them pile up over one another, not with every pair of them.
std::vector<QRectF> placeMarks(const std::vector<Mark> &barMarks, const std::vector<Mark> &lineMarks,
                               const std::vector<QPointF> &linePoints);

// The callout of a mark whose box is box: from the point from to the nearest point of the box's
// lower edge.
QLineF callout(QPointF from, const QRectF &box);

// True when the segment from start to end passes through box (touching its edge counts).
bool segmentCrosses(const QRectF &box, QPointF start, QPointF end);

} // namespace chart
