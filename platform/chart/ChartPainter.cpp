#include "platform/chart/ChartPainter.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace chart {

namespace {

QFont chartFont(const ChartData &data, int pixelSize, bool bold)
{
    QFont font(data.fontFamily);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

void paintChart(QPainter &painter, const QRectF &target, const ChartData &data)
{
    // The chart is laid out at a fixed logical size and scaled into the target, so that fonts and
    // line widths keep their proportions on screen, on paper and in a PDF.
    const QSizeF logical(1023.0, 503.0);
    QGraphicsScene scene;
    auto *view = new QChart();
    scene.addItem(view);
    view->setBackgroundBrush(Qt::white);
    view->setBackgroundRoundness(0);
    view->setMargins(QMargins(4, 4, 4, 4));
    view->setAnimationOptions(QChart::NoAnimation);
    view->legend()->setAlignment(Qt::AlignBottom);
    view->legend()->setFont(chartFont(data, 12, false));

    auto *bars = new QBarSeries();
    auto *barSet = new QBarSet(data.bars.title);
    barSet->setColor(data.bars.color);
    barSet->setBorderColor(data.bars.color.darker(130));
    double highest = 0.0, lowest = 0.0;
    for (double value : data.bars.values) {
        const double shown = std::isnan(value) ? 0.0 : value;
        *barSet << shown;
        highest = std::max(highest, shown);
        lowest = std::min(lowest, shown);
    }
    bars->append(barSet);
    bars->setLabelsVisible(data.bars.marksVisible);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    view->addSeries(bars);
    // The theme paints bar labels white; marks are read on the white background.
    barSet->setLabelColor(Qt::black);
    barSet->setLabelFont(chartFont(data, 11, true));

    auto *line = new QLineSeries();
    line->setName(data.line.title);
    QPen pen(data.line.color);
    pen.setWidth(data.lineWidth);
    line->setPen(pen);
    auto *points = new QScatterSeries();
    points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    points->setMarkerSize(data.pointSize * 2.5);
    points->setColor(data.pointColor);
    points->setBorderColor(data.pointColor);
    for (int index = 0; index < int(data.line.values.size()); ++index) {
        const double value = data.line.values[size_t(index)];
        if (std::isnan(value))
            continue;
        line->append(index, value);
        points->append(index, value);
        highest = std::max(highest, value);
        lowest = std::min(lowest, value);
    }
    line->setPointLabelsVisible(data.line.marksVisible);
    line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    line->setPointLabelsColor(Qt::black);
    line->setPointLabelsFont(chartFont(data, 11, false));
    line->setPointLabelsClipping(false);
    view->addSeries(line);
    view->addSeries(points);

    auto *categories = new QBarCategoryAxis();
    categories->append(data.categories.isEmpty() ? QStringList{QString()} : data.categories);
    categories->setTitleText(data.bottomAxisTitle);
    categories->setTitleFont(chartFont(data, 13, true));
    categories->setLabelsFont(chartFont(data, 11, false));
    categories->setGridLineVisible(false);
    view->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);

    // The line runs over the same categories: a hidden value axis from -0.5 puts its points on the
    // centres of the bars.
    auto *positions = new QValueAxis();
    positions->setRange(-0.5, std::max<qsizetype>(1, data.categories.size()) - 0.5);
    positions->setVisible(false);
    view->addAxis(positions, Qt::AlignTop);
    line->attachAxis(positions);
    points->attachAxis(positions);

    auto *values = new QValueAxis();
    const double span = highest - lowest;
    values->setRange(lowest < 0 ? lowest - span * 0.1 : 0.0, highest <= 0 ? 1.0 : highest + span * 0.12);
    values->setLabelFormat(QStringLiteral("%.0f"));
    values->setLabelsFont(chartFont(data, 11, true));
    values->setGridLineVisible(false);
    values->setLineVisible(false);
    values->setMinorGridLineVisible(false);
    values->setTitleText(data.leftAxisTitle);
    values->setTitleFont(chartFont(data, 13, true));
    view->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(values);
    line->attachAxis(values);
    points->attachAxis(values);

    // The scatter series only draws the round points: keep it out of the legend.
    const auto markers = view->legend()->markers(points);
    for (auto *marker : markers)
        marker->setVisible(false);

    view->resize(logical);
    scene.setSceneRect(QRectF(QPointF(0, 0), logical));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, QRectF(QPointF(0, 0), logical), Qt::IgnoreAspectRatio);
    painter.restore();
}

} // namespace chart
