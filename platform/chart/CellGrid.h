#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace chart {

// Items of a chart (boxes, segments), each filed under the cells of a uniform grid that its bounds
// meet, so that the items near a rectangle are found without looking at every item. The grid has
// columnCount columns of cellSize from origin's x; rows of cellSize's height run upwards (y grows
// downwards) from origin's y without end. Bounds beyond the first or the last column are filed
// under that column, and bounds below origin under the first row: far items are only found more
// slowly, never missed.
class CellGrid {
public:
    CellGrid(QPointF origin, QSizeF cellSize, int columnCount)
        : origin(origin), cellSize(cellSize), cells(size_t(std::max(1, columnCount)))
    {
        Q_ASSERT(cellSize.width() > 0 && cellSize.height() > 0);
    }

    // Files item under every cell that bounds meets (its edges included).
    void insert(int item, const QRectF &bounds)
    {
        const int lastRow = row(bounds.top());
        for (int column = this->column(bounds.left()); column <= this->column(bounds.right()); ++column) {
            std::vector<std::vector<int>> &rows = cells[size_t(column)];
            if (int(rows.size()) <= lastRow)
                rows.resize(size_t(lastRow) + 1);
            for (int index = row(bounds.bottom()); index <= lastRow; ++index)
                rows[size_t(index)].push_back(item);
        }
    }

    // Calls visit(item) for each item whose bounds meet area (edges included), and maybe for some
    // near it; an item may be visited more than once.
    template <typename Visit>
    void forEachNear(const QRectF &area, Visit visit) const
    {
        const int lastRow = row(area.top());
        for (int column = this->column(area.left()); column <= this->column(area.right()); ++column) {
            const std::vector<std::vector<int>> &rows = cells[size_t(column)];
            for (int index = row(area.bottom()); index <= lastRow && index < int(rows.size()); ++index)
                for (int item : rows[size_t(index)])
                    visit(item);
        }
    }

private:
    int column(double x) const
    {
        const double index = std::floor((x - origin.x()) / cellSize.width());
        return index > 0 ? int(std::min(index, double(cells.size() - 1))) : 0; // not a number: 0
    }
    // Rows count upwards from origin; a million rows is far above any chart.
    int row(double y) const
    {
        const double index = std::floor((origin.y() - y) / cellSize.height());
        return index > 0 ? int(std::min(index, 1e6)) : 0;
    }

    QPointF origin;
    QSizeF cellSize;
    std::vector<std::vector<std::vector<int>>> cells; // by column, then by row upwards
};

} // namespace chart
