#pragma once
#include "platform/chart/ChartData.h"

#include <QRectF>

class QPainter;

namespace chart {

// Draws a chart into target (device units of painter) with Qt Charts: bars and line over one
// category axis, value marks, the legend below, axis titles. Vector output on vector devices.
// The application's thread only: Qt Charts keeps text items of its own for the whole process.
void paintChart(QPainter &painter, const QRectF &target, const ChartData &data);

} // namespace chart
