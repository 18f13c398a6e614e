#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace chart {

// One series of a bar-and-line chart: a title for the legend, a colour and one y value per
// category (a missing value is NaN).
struct Series {
    QString title;
    QColor color;
    std::vector<double> values;
    bool marksVisible = true; // the value written beside each point
};

// A horizontal line across the whole plot at one value, named in the legend.
struct Level {
    QString title;
    QColor color;
    double value = 0;
    Qt::PenStyle style = Qt::DashLine;
};

// What a chart shows: categories along the bottom axis, a bar series and a line series over them;
// optionally bars foreseen after the real ones, drawn hatched in the bars' colour (a value per
// category, NaN where there is none), and horizontal levels.
struct ChartData {
    QStringList categories;
    Series bars;
    Series line;
    Series projection; // empty values: none
    std::vector<Level> levels;
    QString bottomAxisTitle;
    QString leftAxisTitle;
    int lineWidth = 2;
    double pointSize = 3.0;
    QColor pointColor = Qt::red;
    QString fontFamily = QStringLiteral("Arial");
};

} // namespace chart
