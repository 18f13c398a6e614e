#include "platform/chart/ChartPainter.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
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
        view->setMargins(QMargins(4, 4, 4, 4));
        view->setAnimationOptions(QChart::NoAnimation);
        view->legend()->setAlignment(Qt::AlignBottom);

        bars = new QBarSeries();
        barSet = new QBarSet(QString());
        bars->append(barSet);
        bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        bars->setLabelsFormat(QStringLiteral("@value"));
        view->addSeries(bars);
        line = new QLineSeries();
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        line->setPointLabelsClipping(false);
        view->addSeries(line);
        points = new QScatterSeries();
        points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        view->addSeries(points);

        categories = new QBarCategoryAxis();
        categories->setGridLineVisible(false);
        view->addAxis(categories, Qt::AlignBottom);
        bars->attachAxis(categories);
        // The line runs over the same categories: a hidden value axis from -0.5 puts its points on
        // the centres of the bars.
        positions = new QValueAxis();
        positions->setVisible(false);
        view->addAxis(positions, Qt::AlignTop);
        line->attachAxis(positions);
        points->attachAxis(positions);
        values = new QValueAxis();
        values->setLabelFormat(QStringLiteral("%.0f"));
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
        barSet->remove(0, barSet->count());
        double highest = 0.0, lowest = 0.0;
        QList<qreal> barValues;
        for (double value : data.bars.values) {
            const double shown = std::isnan(value) ? 0.0 : value;
            barValues.append(shown);
            highest = std::max(highest, shown);
            lowest = std::min(lowest, shown);
        }
        barSet->append(barValues);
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
        const QStringList shownCategories = data.categories.isEmpty() ? QStringList{QString()} : data.categories;
        if (categories->categories() != shownCategories) {
            categories->clear();
            categories->append(shownCategories);
        }
        // A change of range lays the chart out again: set it only when it differs.
        setRange(*positions, -0.5, std::max<qsizetype>(1, data.categories.size()) - 0.5);
        const double span = highest - lowest;
        setRange(*values, lowest < 0 ? lowest - span * 0.1 : 0.0, highest <= 0 ? 1.0 : highest + span * 0.12);
        // The chart lays itself out on posted layout requests; no event loop runs between pages.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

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
        bars->setLabelsVisible(data.bars.marksVisible);
        // The theme paints bar labels white; marks are read on the white background.
        barSet->setLabelColor(Qt::black);
        barSet->setLabelFont(chartFont(data.fontFamily, 11, true));
        line->setName(data.line.title);
        QPen pen(data.line.color);
        pen.setWidth(data.lineWidth);
        line->setPen(pen);
        points->setMarkerSize(data.pointSize * 2.5);
        points->setColor(data.pointColor);
        points->setBorderColor(data.pointColor);
        line->setPointLabelsVisible(data.line.marksVisible);
        line->setPointLabelsColor(Qt::black);
        line->setPointLabelsFont(chartFont(data.fontFamily, 11, false));
        categories->setTitleText(data.bottomAxisTitle);
        categories->setTitleFont(chartFont(data.fontFamily, 13, true));
        categories->setLabelsFont(chartFont(data.fontFamily, 11, false));
        values->setLabelsFont(chartFont(data.fontFamily, 11, true));
        values->setTitleText(data.leftAxisTitle);
        values->setTitleFont(chartFont(data.fontFamily, 13, true));
    }

    ChartData look;
    bool lookApplied = false;
    QGraphicsScene scene;
    QChart *view = nullptr;
    QBarSeries *bars = nullptr;
    QBarSet *barSet = nullptr;
    QLineSeries *line = nullptr;
    QScatterSeries *points = nullptr;
    QBarCategoryAxis *categories = nullptr;
    QValueAxis *positions = nullptr;
    QValueAxis *values = nullptr;
};

} // namespace

void paintChart(QPainter &painter, const QRectF &target, const ChartData &data)
{
    // The scene lives until the application object goes (its items need it to be freed).
    static ChartScene *shared = nullptr;
    if (shared == nullptr) {
        shared = new ChartScene();
        qAddPostRoutine([] {
            delete shared;
            shared = nullptr;
        });
    }
    shared->show(data);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    shared->scene.render(&painter, target, QRectF(QPointF(0, 0), ChartScene::logical), Qt::IgnoreAspectRatio);
    painter.restore();
}

} // namespace chart
