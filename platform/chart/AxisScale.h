#pragma once
#include <QStringList>

namespace chart {

// A value axis laid out at a round step: it runs from minimum to maximum, both whole multiples of
// step, and step is 1, 2, 2.5 or 5 times a power of ten.
struct AxisScale {
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 1.0;

    // Labels from minimum to maximum, both included.
    int tickCount() const;
    // Decimal places a label needs to show every step exactly (0 for 5, 1 for 2.5 or 0.5, 2 for 0.25).
    int decimals() const;
    // The labels from minimum to maximum, each with decimals() places and thousands grouped, in
    // the module's number settings (db::FormatSettings), as the page's own figures are written.
    QStringList labels() const;
};

// Chooses the value axis for data between lowest and highest, as chart packages do: the
// smallest round step that covers the data in at most six intervals, after room for the value
// marks (a tenth of the data's spread) is added above the highest value and, when there are
// negative values, below the lowest. The axis starts at 0 unless a value is negative, and its
// top lies above the highest value (at 0 when every value is negative). Data that are all 0, or
// not finite, get the axis 0 to 5 by 1.
AxisScale chooseAxisScale(double lowest, double highest);

} // namespace chart
