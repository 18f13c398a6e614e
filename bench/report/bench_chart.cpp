// The chart element alone: a thousand charts of twelve months, each with other values (as the pages
// of a report are), painted one per page into a PDF at the report's resolution, without the engine
// laying out pages or a server answering statements.
#include "bench/report/OffscreenBenchmarks.h"
#include "platform/chart/ChartPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Charts of every size of stock: from units to hundreds of thousands, some with decimals, some
// months empty, the same sequence on every run.
// With projected set, each chart also has six projected months after the twelve (the stock going
// down to 0 or not), the two levels across the plot, as the report's optional projection adds.
std::vector<chart::ChartData> monthlyCharts(int count, bool projected)
{
    const QStringList months{QStringLiteral("DEZ/25"), QStringLiteral("JAN/26"), QStringLiteral("FEV/26"),
                             QStringLiteral("MAR/26"), QStringLiteral("ABR/26"), QStringLiteral("MAI/26"),
                             QStringLiteral("JUN/26"), QStringLiteral("JUL/26"), QStringLiteral("AGO/26"),
                             QStringLiteral("SET/26"), QStringLiteral("OUT/26"), QStringLiteral("NOV/26")};
    std::vector<chart::ChartData> charts;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 10000 / 10000.0;
    };
    for (int index = 0; index < count; ++index) {
        chart::ChartData data;
        data.categories = months;
        data.bars = {QStringLiteral("Saldo Estoque"), QColor(0x80, 0x80, 0xFF), {}};
        data.line = {QStringLiteral("Consumo"), Qt::red, {}};
        data.bottomAxisTitle = QStringLiteral("Mês");
        data.leftAxisTitle = QStringLiteral("Quantidade");
        const double scale = std::pow(10.0, index % 6);
        const bool decimals = index % 4 == 0;
        for (int month = 0; month < 12; ++month) {
            const double bar = next() * scale;
            const double used = next() * scale / 3;
            data.bars.values.push_back(decimals ? std::round(bar * 100) / 100 : std::round(bar));
            data.line.values.push_back(index % 7 == 0 && month < 3 ? std::nan("") : (decimals ? std::round(used * 10) / 10 : std::round(used)));
        }
        if (projected) {
            const double none = std::nan("");
            data.projection = {QStringLiteral("Projeção"), data.bars.color, std::vector<double>(12, none)};
            const double last = data.bars.values.back();
            const double used = std::max(1.0, last / (2 + index % 8));
            for (int month = 1; month <= 6; ++month) {
                data.categories << QStringLiteral("P%1/27").arg(month);
                data.bars.values.push_back(none);
                data.line.values.push_back(none);
                const double before = last - used * (month - 1);
                data.projection.values.push_back(before > 0 ? std::max(0.0, last - used * month) : none);
            }
            data.levels = {chart::Level{QStringLiteral("Estoque Segurança"), QColor(0xE0, 0x80, 0x00), last / 4, Qt::DashLine},
                           chart::Level{QStringLiteral("Ponto de Pedido"), QColor(0x00, 0x80, 0x00), last / 2, Qt::DashDotLine}};
        }
        charts.push_back(std::move(data));
    }
    return charts;
}

void ChartsToPdf(benchmark::State &state)
{
    const std::vector<chart::ChartData> charts = monthlyCharts(1000, state.range(0) != 0);
    QTemporaryDir folder;
    for (auto _ : state) {
        QPdfWriter writer(folder.filePath(QStringLiteral("charts.pdf")));
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        const double pixelsPerMm = 600 / 25.4;
        const QRectF target(4.5 * pixelsPerMm, 50 * pixelsPerMm, 270.669 * pixelsPerMm, 133.086 * pixelsPerMm);
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&writer);
        for (size_t index = 0; index < charts.size(); ++index) {
            if (index > 0)
                writer.newPage();
            chart::paintChart(painter, target, charts[index]);
        }
        painter.end();
        state.counters["charts_per_second"] = charts.size() / (timer.nsecsElapsed() / 1e9);
        state.counters["file_kB"] = QFileInfo(folder.filePath(QStringLiteral("charts.pdf"))).size() / 1024.0;
    }
}

} // namespace

// 0: the charts as the report draws them by default; 1: with the projection.
BENCHMARK(ChartsToPdf)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
