#include "platform/chart/ChartPainter.h"

#include "platform/chart/AxisScale.h"
#include "platform/chart/CategoryLabels.h"
#include "platform/chart/LazyStateDevice.h"
#include "platform/chart/MarkPlacement.h"
#include "platform/db/NumberFormat.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPaintEngine>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

namespace chart {

namespace {

QFont chartFont(const QString &family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// One chart laid out at a fixed logical size and kept for the life of the process: building a
// chart costs more than drawing it, and a report draws one per page. Each paint replaces its data.
class ChartScene {
public:
    static constexpr QSizeF logical{1023.0, 503.0};

    ChartScene()
    {
        view = new QChart();
        scene.addItem(view);
        view->setBackgroundBrush(Qt::white);
        view->setBackgroundRoundness(0);
        // Room above the plot for the marks of the highest points.
        view->setMargins(QMargins(4, 16, 4, 4));
        view->setAnimationOptions(QChart::NoAnimation);
        view->legend()->setAlignment(Qt::AlignBottom);

        bars = new QBarSeries();
        barSet = new QBarSet(QString());
        bars->append(barSet);
        // Value marks are drawn over the finished chart (paintMarks), where they can be kept clear of
        // the line and of each other; the series' own labels stay off.
        bars->setLabelsVisible(false);
        view->addSeries(bars);
        line = new QLineSeries();
        line->setPointLabelsVisible(false);
        view->addSeries(line);
        points = new QScatterSeries();
        points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        view->addSeries(points);

        // The bars stand on a category axis that is never shown: a shown one measures every
        // label's text anew (as rich text) each time the chart is laid out, which is once per page
        // whenever the value axis's labels change width. The axis under the plot is a category axis
        // of one unlabelled category that keeps the labels' room, draws the line and carries the
        // title; the month labels and the ticks between them are drawn over it (paintCategories).
        categories = new QBarCategoryAxis();
        categories->setVisible(false);
        view->addAxis(categories, Qt::AlignBottom);
        bars->attachAxis(categories);
        bottom = new QCategoryAxis();
        bottom->setGridLineVisible(false);
        bottom->setStartValue(0);
        bottom->append(QStringLiteral(""), 1);
        bottom->setRange(0, 1);
        view->addAxis(bottom, Qt::AlignBottom);
        // The line runs over the same categories: a hidden value axis from -0.5 puts its points on
        // the centres of the bars.
        positions = new QValueAxis();
        positions->setVisible(false);
        view->addAxis(positions, Qt::AlignTop);
        line->attachAxis(positions);
        points->attachAxis(positions);
        // The value axis names its ticks in the module's number settings: a value axis of Qt
        // Charts writes them with a printf format, so each tick is the end of a category, named
        // on its value.
        values = new QCategoryAxis();
        values->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        values->setGridLineVisible(false);
        values->setLineVisible(false);
        values->setMinorGridLineVisible(false);
        view->addAxis(values, Qt::AlignLeft);
        bars->attachAxis(values);
        line->attachAxis(values);
        points->attachAxis(values);
        // The scatter series only draws the round points: keep it out of the legend.
        for (QLegendMarker *marker : view->legend()->markers(points))
            marker->setVisible(false);
        view->resize(logical);
        scene.setSceneRect(QRectF(QPointF(0, 0), logical));
    }

    void show(const ChartData &data)
    {
        applyLook(data);
        double highest = 0.0, lowest = 0.0;
        QList<qreal> barValues;
        for (double value : data.bars.values) {
            const double shown = std::isnan(value) ? 0.0 : value;
            barValues.append(shown);
            highest = std::max(highest, shown);
            lowest = std::min(lowest, shown);
        }
        // The same number of bars as the last chart (every page of a report): the values change
        // in place. Removing and adding bars makes the chart drop and remake its bar items, which
        // it frees through the event loop; a report run has none, so they piled up page after page.
        if (barSet->count() == barValues.size()) {
            for (int index = 0; index < int(barValues.size()); ++index)
                if (barSet->at(index) != barValues[index])
                    barSet->replace(index, barValues[index]);
        } else {
            barSet->remove(0, barSet->count());
            barSet->append(barValues);
        }
        QList<QPointF> linePoints;
        for (int index = 0; index < int(data.line.values.size()); ++index) {
            const double value = data.line.values[size_t(index)];
            if (std::isnan(value))
                continue;
            linePoints.append(QPointF(index, value));
            highest = std::max(highest, value);
            lowest = std::min(lowest, value);
        }
        line->replace(linePoints);
        points->replace(linePoints);
        shownProjection.clear();
        for (int index = 0; index < int(data.projection.values.size()); ++index) {
            const double value = data.projection.values[size_t(index)];
            if (std::isnan(value))
                continue;
            shownProjection.append(QPointF(index, value));
            highest = std::max(highest, value);
            lowest = std::min(lowest, value);
        }
        for (const Level &level : data.levels) {
            highest = std::max(highest, level.value);
            lowest = std::min(lowest, level.value);
        }
        // A mark per bar: a missing value marked 0 as its bar is drawn, except in a chart with a
        // projection, where a category without a real or a projected value has none.
        shownBarMarks.clear();
        const bool withProjection = !data.projection.values.empty();
        for (int index = 0; index < int(barValues.size()); ++index) {
            const double projectedValue =
                index < int(data.projection.values.size()) ? data.projection.values[size_t(index)] : std::nan("");
            const bool missing = index >= int(data.bars.values.size()) || std::isnan(data.bars.values[size_t(index)]);
            if (!std::isnan(projectedValue))
                shownBarMarks.append(QPointF(index, projectedValue));
            else if (!missing || !withProjection)
                shownBarMarks.append(QPointF(index, barValues[index]));
        }
        shownLevels = data.levels;
        projectionColor = data.projection.color;
        showExtras(data);
        const QStringList shownCategories = data.categories.isEmpty() ? QStringList{QString()} : data.categories;
        if (categories->categories() != shownCategories) {
            categories->clear();
            categories->append(shownCategories);
        }
        // A change of range lays the chart out again: set it only when it differs.
        setRange(*positions, -0.5, std::max<qsizetype>(1, data.categories.size()) - 0.5);
        const AxisScale scale = chooseAxisScale(lowest, highest);
        const QStringList valueLabels = scale.labels();
        if (valueLabels != shownValueLabels) {
            for (const QString &label : shownValueLabels)
                values->remove(label);
            values->setStartValue(scale.minimum - scale.step);
            for (int tick = 0; tick < int(valueLabels.size()); ++tick)
                values->append(valueLabels[tick], scale.minimum + tick * scale.step);
            shownValueLabels = valueLabels;
        }
        setRange(*values, scale.minimum, scale.maximum);
        shownLine = linePoints;
        // The chart lays itself out on posted layout requests; no event loop runs between pages.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // The legend entries of the projection and of the levels (drawn over the plot by
    // paintProjection, above every bar): made at the first chart that has them,
    // so that a chart without them is laid out as it always was; hidden while a chart has none.
    void showExtras(const ChartData &data)
    {
        if (projectionLegend == nullptr && data.projection.values.empty() && data.levels.empty())
            return;
        if (projectionLegend == nullptr) {
            // The area series does not own its boundary series: it is the boundary's parent.
            projectionLegend = new QAreaSeries();
            projectionLegend->setUpperSeries(new QLineSeries(projectionLegend));
            view->addSeries(projectionLegend);
        }
        while (levelLines.size() < data.levels.size()) {
            auto *level = new QLineSeries();
            view->addSeries(level);
            levelLines.push_back(level);
            shownLevelLooks.emplace_back();
        }
        // Each change lays the chart out anew: set only what differs from the chart before.
        const bool projected = !shownProjection.isEmpty();
        if (projected && (projectionLegend->name() != data.projection.title || projectionLegendColor != data.projection.color)) {
            projectionLegend->setName(data.projection.title);
            projectionLegend->setBrush(QBrush(data.projection.color, Qt::BDiagPattern));
            projectionLegend->setPen(QPen(data.projection.color.darker(130), 1));
            projectionLegendColor = data.projection.color;
        }
        showInLegend(projectionLegend, projected);
        for (size_t index = 0; index < levelLines.size(); ++index) {
            QLineSeries *level = levelLines[index];
            const bool used = index < data.levels.size();
            if (used) {
                const Level &shown = data.levels[index];
                Level &applied = shownLevelLooks[index];
                if (applied.title != shown.title || applied.color != shown.color || applied.style != shown.style) {
                    level->setName(shown.title);
                    QPen pen(shown.color);
                    pen.setWidth(2);
                    pen.setStyle(shown.style);
                    level->setPen(pen);
                    applied = shown;
                }
            }
            showInLegend(level, used);
        }
    }

    // Shows or hides a series and its legend entry, when that changes.
    void showInLegend(QAbstractSeries *series, bool shown)
    {
        if (series->isVisible() != shown)
            series->setVisible(shown);
        for (QLegendMarker *marker : view->legend()->markers(series))
            if (marker->isVisible() != shown)
                marker->setVisible(shown);
    }

    // Draws the projected bars of the data last shown, in the chart's logical pixels, as wide as the
    // real bars (half a category) and hatched in their colour with an outline; then the levels,
    // across the plot, above every bar.
    void paintProjection(QPainter &painter) const
    {
        if (shownProjection.isEmpty() && shownLevels.empty())
            return;
        painter.save();
        painter.setPen(QPen(projectionColor.darker(130), 1));
        painter.setBrush(QBrush(projectionColor, Qt::BDiagPattern));
        for (const QPointF &point : shownProjection) {
            const QPointF top = view->mapToPosition(QPointF(point.x() - barWidth / 2, point.y()), line);
            const QPointF base = view->mapToPosition(QPointF(point.x() + barWidth / 2, 0), line);
            painter.drawRect(QRectF(top, base).normalized());
        }
        const QRectF plot = view->plotArea();
        for (const Level &level : shownLevels) {
            QPen pen(level.color);
            pen.setWidth(2);
            pen.setStyle(level.style);
            painter.setPen(pen);
            const double y = view->mapToPosition(QPointF(0, level.value), line).y();
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter.restore();
    }

    static constexpr double barWidth = 0.5; // of a category: the bar series' default

    static void setRange(QValueAxis &axis, double minimum, double maximum)
    {
        if (axis.min() != minimum || axis.max() != maximum)
            axis.setRange(minimum, maximum);
    }

    // Titles, colours and fonts: set again only when they change, since each change lays the
    // chart out anew.
    void applyLook(const ChartData &data)
    {
        if (lookApplied && data.bars.title == look.bars.title && data.bars.color == look.bars.color
            && data.bars.marksVisible == look.bars.marksVisible && data.line.title == look.line.title
            && data.line.color == look.line.color && data.line.marksVisible == look.line.marksVisible
            && data.bottomAxisTitle == look.bottomAxisTitle && data.leftAxisTitle == look.leftAxisTitle
            && data.lineWidth == look.lineWidth && data.pointSize == look.pointSize && data.pointColor == look.pointColor
            && data.fontFamily == look.fontFamily)
            return;
        lookApplied = true;
        look = data;
        view->legend()->setFont(chartFont(data.fontFamily, 12, false));
        barSet->setLabel(data.bars.title);
        barSet->setColor(data.bars.color);
        barSet->setBorderColor(data.bars.color.darker(130));
        line->setName(data.line.title);
        QPen pen(data.line.color);
        pen.setWidth(data.lineWidth);
        line->setPen(pen);
        points->setMarkerSize(data.pointSize * 2.5);
        points->setColor(data.pointColor);
        points->setBorderColor(data.pointColor);
        bottom->setTitleText(data.bottomAxisTitle);
        bottom->setTitleFont(chartFont(data.fontFamily, 13, true));
        bottom->setLabelsFont(chartFont(data.fontFamily, 11, false));
        values->setLabelsFont(chartFont(data.fontFamily, 11, true));
        values->setTitleText(data.leftAxisTitle);
        values->setTitleFont(chartFont(data.fontFamily, 13, true));
    }

    // Draws the category labels of the data last shown under the plot in the axis's font and
    // colour, each whole and centred under its category (moved inwards at the chart's edges),
    // every second, third … category named where all would not fit (CategoryLabels); and a tick
    // between each two categories (the axis draws the line and the ticks at both ends), in the
    // chart's logical pixels.
    void paintCategories(QPainter &painter) const
    {
        const QStringList &shown = categories->categories();
        const QRectF plot = view->plotArea();
        const QFont font = bottom->labelsFont();
        const QFontMetricsF metrics(font);
        painter.save();
        painter.setPen(bottom->linePen());
        for (int index = 1; index < int(shown.size()); ++index) {
            const double x = view->mapToPosition(QPointF(index - 0.5, 0), line).x();
            painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + axisLabelPadding));
        }
        painter.setFont(font);
        painter.setPen(QPen(bottom->labelsBrush().color()));
        std::vector<double> centres, widths;
        for (int index = 0; index < int(shown.size()); ++index) {
            centres.push_back(view->mapToPosition(QPointF(index, 0), line).x());
            widths.push_back(metrics.horizontalAdvance(shown[index]));
        }
        const CategoryLabels labels(centres, widths, 0.0, logical.width());
        // A label's text stands where the axis's own text item would put it: below the tick's
        // padding and the item's document margin.
        const double top = plot.bottom() + axisLabelPadding + textItemMargin;
        for (int index = 0; index < int(shown.size()); index += labels.stride) {
            const QRectF box = labels.box(index);
            painter.drawText(QRectF(box.left(), top, box.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                             shown[index]);
        }
        painter.restore();
    }

    static constexpr double axisLabelPadding = 4.0; // between the axis line and its labels' items
    static constexpr double textItemMargin = 1.0;   // around a text item's document

    // Draws the value marks of the data last shown, in the chart's logical pixels: each at the end
    // of a short callout from its point, in the series' colours, clear of the line.
    void paintMarks(QPainter &painter) const
    {
        const QFont barFont = chartFont(look.fontFamily, 11, true);
        const QFont lineFont = chartFont(look.fontFamily, 11, false);
        const QFontMetricsF barMetrics(barFont), lineMetrics(lineFont);
        const double pointRadius = look.pointSize * 2.5 / 2;
        std::vector<Mark> barMarks, lineMarks;
        QStringList barTexts, lineTexts;
        std::vector<QPointF> lineAnchors;
        if (look.bars.marksVisible) {
            for (const QPointF &point : shownBarMarks) {
                const QString text = markText(point.y());
                barTexts << text;
                barMarks.push_back({view->mapToPosition(point, line), QSizeF(barMetrics.horizontalAdvance(text) + 2, barMetrics.height()),
                                    barCalloutPx});
            }
        }
        for (const QPointF &point : shownLine)
            lineAnchors.push_back(view->mapToPosition(point, line));
        if (look.line.marksVisible) {
            for (int index = 0; index < int(shownLine.size()); ++index) {
                const QString text = markText(shownLine[index].y());
                lineTexts << text;
                lineMarks.push_back({lineAnchors[size_t(index)],
                                     QSizeF(lineMetrics.horizontalAdvance(text) + 2, lineMetrics.height()),
                                     pointRadius + lineCalloutPx});
            }
        }
        const std::vector<QRectF> boxes = placeMarks(barMarks, lineMarks, lineAnchors);
        painter.save();
        for (size_t index = 0; index < boxes.size(); ++index) {
            const bool bar = index < barMarks.size();
            const Mark &mark = bar ? barMarks[index] : lineMarks[index - barMarks.size()];
            const QRectF &box = boxes[index];
            // The callout runs from the point (the bar's top edge, or the rim of the line's round
            // point) to the middle of the box's lower edge.
            const QPointF from = bar ? mark.anchor : mark.anchor - QPointF(0, pointRadius);
            painter.setPen(QPen(bar ? look.bars.color : look.pointColor, 1));
            painter.drawLine(callout(from, box));
            painter.setPen(Qt::black);
            painter.setFont(bar ? barFont : lineFont);
            painter.drawText(box, Qt::AlignCenter, bar ? barTexts[int(index)] : lineTexts[int(index - barMarks.size())]);
        }
        painter.restore();
    }

    // A mark's text: thousands grouped, up to three decimals, in the module's number settings.
    static QString markText(double value) { return db::formatNumber(value, QStringLiteral("#,##0.###")); }

    static constexpr double barCalloutPx = 25.0;
    static constexpr double lineCalloutPx = 5.0;

    QList<QPointF> shownLine;
    QList<QPointF> shownProjection;
    QList<QPointF> shownBarMarks; // (category, value) of each bar mark
    std::vector<Level> shownLevels;
    QColor projectionColor;
    ChartData look;
    bool lookApplied = false;
    QGraphicsScene scene;
    QChart *view = nullptr;
    QBarSeries *bars = nullptr;
    QBarSet *barSet = nullptr;
    QLineSeries *line = nullptr;
    QScatterSeries *points = nullptr;
    QBarCategoryAxis *categories = nullptr;
    QCategoryAxis *bottom = nullptr;
    QValueAxis *positions = nullptr;
    QCategoryAxis *values = nullptr;
    QStringList shownValueLabels; // the value axis's categories, one per tick
    QAreaSeries *projectionLegend = nullptr;
    QColor projectionLegendColor;
    std::vector<QLineSeries *> levelLines;
    std::vector<Level> shownLevelLooks; // the look each level's legend entry has now
};

// The one chart scene of this binary. It must die while the application object lives (its items
// need it) and before the code that frees it is gone: when the application ends first, a post
// routine frees it; when this library is unloaded first (a host unloads the module and carries
// on), the holder's destructor, run at the unload, frees it and withdraws the post routine, which
// would otherwise call into unloaded code when the application ends.
class SharedScene {
public:
    static ChartScene &get()
    {
        SharedScene &holder = instance();
        if (holder.scene == nullptr) {
            holder.scene = new ChartScene();
            qAddPostRoutine(&SharedScene::release);
        }
        return *holder.scene;
    }

    ~SharedScene()
    {
        qRemovePostRoutine(&SharedScene::release);
        delete scene;
    }

private:
    static SharedScene &instance()
    {
        static SharedScene holder;
        return holder;
    }
    static void release()
    {
        delete instance().scene;
        instance().scene = nullptr;
    }

    ChartScene *scene = nullptr;
};

} // namespace

namespace {

// Draws the chart last shown into target with painter.
void drawShown(ChartScene &shown, QPainter &painter, const QRectF &target)
{
    painter.setRenderHint(QPainter::Antialiasing);
    shown.scene.render(&painter, target, QRectF(QPointF(0, 0), ChartScene::logical), Qt::IgnoreAspectRatio);
    painter.translate(target.topLeft());
    painter.scale(target.width() / ChartScene::logical.width(), target.height() / ChartScene::logical.height());
    shown.paintCategories(painter);
    shown.paintProjection(painter);
    shown.paintMarks(painter);
}

} // namespace

void paintChart(QPainter &painter, const QRectF &target, const ChartData &data)
{
    ChartScene *shared = &SharedScene::get();
    shared->show(data);
    if (painter.paintEngine()->isExtended()) {
        painter.save();
        drawShown(*shared, painter, target);
        painter.restore();
        return;
    }
    // Devices that write each change of state out (PDF, printer) get only the changes that
    // something drawn needs: the scene saves and restores the painter around every item.
    LazyStateDevice device(painter, QSize(int(std::ceil(target.right())), int(std::ceil(target.bottom()))));
    QPainter lazy(&device);
    drawShown(*shared, lazy, target);
}

} // namespace chart
