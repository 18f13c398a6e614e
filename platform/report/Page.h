#pragma once
#include "platform/chart/ChartData.h"
#include "platform/report/Elements.h"

#include <QRectF>
#include <memory>
#include <variant>
#include <vector>

namespace report {

// A laid-out page: positioned items in millimetres from the paper's top-left corner.
struct TextItem {
    QString name;
    QRectF boxMm;
    QString text;
    Font font;
    Alignment alignment = Alignment::Left;
    bool transparent = true;
    QColor fill = Qt::white;
};

struct LineItem {
    QString name;
    QRectF boxMm; // the line runs along the top edge
    double weightPt = 0.75;
};

struct ImageItem {
    QString name;
    QRectF boxMm;
    std::shared_ptr<QImage> picture;
};

struct ChartItem {
    QString name;
    QRectF boxMm;
    chart::ChartData data;
};

using PageItem = std::variant<TextItem, LineItem, ImageItem, ChartItem>;

struct Page {
    int number = 0; // from 1
    double widthMm = 297;
    double heightMm = 210;
    std::vector<PageItem> items;

    // The text items, in print order (for tests and text search).
    std::vector<const TextItem *> texts() const;
    // The text item called name; nullptr when none.
    const TextItem *text(const QString &name) const;
    const ChartItem *chart() const;
};

// A node of the report's outline: a group (caption the group's value) or a page.
struct OutlineNode {
    QString caption;
    int page = 0;
    int level = 0; // 0 group, 1 page within the group
};

} // namespace report
