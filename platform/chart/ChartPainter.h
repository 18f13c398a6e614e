#pragma once
#include "platform/chart/ChartData.h"

#include <QRectF>

class QPainter;

namespace chart {

// Draws a chart into target (device units of painter) with Qt Charts: bars and line over one
// category axis, value marks, the legend below, axis titles. Vector output on vector devices.
// Any thread may call it: each thread draws with a chart scene of its own.
void paintChart(QPainter &painter, const QRectF &target, const ChartData &data);

} // namespace chart
