// A loadable library that draws one chart, as the module does when it previews a report: the host
// loads it, lets it draw, and unloads it while the application object lives on.
#include "platform/chart/ChartPainter.h"

#include <QPainter>

extern "C" __attribute__((visibility("default"))) void paintProbeChart(QPainter *painter)
{
    chart::ChartData data;
    data.categories = {QStringLiteral("JAN/26"), QStringLiteral("FEV/26")};
    data.bars = {QStringLiteral("Saldo Estoque"), QColor(0x80, 0x80, 0xFF), {10.0, 20.0}};
    data.line = {QStringLiteral("Consumo"), Qt::red, {3.0, 4.0}};
    chart::paintChart(*painter, QRectF(0, 0, 400, 200), data);
}
