#pragma once
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace chart {

// The least room between two category labels, so that two names read as two.
constexpr double labelGapPx = 6.0;

// Where the names of a category axis go: every stride-th category is named, from the first, and
// each name's box (its text's width, whole) is centred under its category but moved inwards as
// far as it takes to lie between left and right. The ticks between categories are not this
// class's business: every category keeps its own.
class CategoryLabels {
public:
    // Lays out names of the given widths (in pixels) under categories centred at centres (in
    // pixels, left to right, one per width), between left and right: stride is the least at which
    // no two named boxes come closer than labelGapPx (every category named when they all fit;
    // only the first when no stride fits).
    CategoryLabels(const std::vector<double> &centres, const std::vector<double> &widths, double left, double right)
        : centres(centres), widths(widths), left(left), right(right)
    {
        Q_ASSERT(centres.size() == widths.size());
        const int count = int(centres.size());
        stride = std::max(1, count);
        for (int tried = 1; tried < count; ++tried)
            if (fits(tried)) {
                stride = tried;
                break;
            }
    }

    // The box of the name of the category at index, as wide as its text (of no height).
    QRectF box(int index) const
    {
        const double width = widths[size_t(index)];
        const double start = std::max(left, std::min(centres[size_t(index)] - width / 2, right - width));
        return QRectF(start, 0, width, 0);
    }

    int stride = 1; // the categories named are those whose index is a multiple of it

private:
    bool fits(int tried) const
    {
        for (int index = tried; index < int(centres.size()); index += tried)
            if (!(box(index).left() - box(index - tried).right() >= labelGapPx))
                return false;
        return true;
    }

    std::vector<double> centres;
    std::vector<double> widths;
    double left = 0.0;
    double right = 0.0;
};

} // namespace chart
