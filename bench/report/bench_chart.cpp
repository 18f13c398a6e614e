// The chart element alone: a thousand charts of twelve months, each with other values (as the pages
// of a report are), painted one per page into a PDF at the report's resolution, without the engine
// laying out pages or a server answering statements. Then one page of a wide period (12 to 960
// months): the whole chart painted, and the value marks' placement alone.
#include "bench/report/OffscreenBenchmarks.h"
#include "platform/chart/ChartPainter.h"
#include "platform/chart/MarkPlacement.h"
#include "platform/db/NumberFormat.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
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

// One material over months months from JAN/1900 on: a balance wandering between a few hundred and
// a few thousand units, a consumption of about a tenth of it, some months without consumption.
chart::ChartData widePeriod(int months)
{
    static const char *const names[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    chart::ChartData data;
    data.bars = {QStringLiteral("Saldo Estoque"), QColor(0x80, 0x80, 0xFF), {}};
    data.line = {QStringLiteral("Consumo"), Qt::red, {}};
    data.bottomAxisTitle = QStringLiteral("Mês");
    data.leftAxisTitle = QStringLiteral("Quantidade");
    unsigned seed = 4242;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % 10000 / 10000.0;
    };
    double balance = 1500;
    for (int month = 0; month < months; ++month) {
        data.categories << QStringLiteral("%1/%2").arg(QLatin1String(names[month % 12])).arg((month / 12) % 100, 2, 10, QLatin1Char('0'));
        balance = std::clamp(balance + (next() - 0.5) * 600, 200.0, 4000.0);
        data.bars.values.push_back(std::round(balance));
        data.line.values.push_back(month % 17 == 5 ? std::nan("") : std::round(balance * next() / 5));
    }
    return data;
}

// The value marks of data laid out as on the chart's 1023 x 503 px scene (the plot from x 60 to
// 1015 and y 30 to 440 for the values 0 to the top of the data plus a tenth), their texts measured
// in Arial at its default size.
struct PlacementInput {
    std::vector<chart::Mark> barMarks, lineMarks;
    std::vector<QPointF> linePoints;
};

PlacementInput placementInput(const chart::ChartData &data)
{
    const QFontMetricsF barMetrics(QFont(QStringLiteral("Arial"), -1, QFont::Bold)), lineMetrics(QFont(QStringLiteral("Arial")));
    double highest = 1.0;
    for (double value : data.bars.values)
        highest = std::max(highest, value);
    const double top = highest * 1.1;
    const double count = double(data.bars.values.size());
    auto at = [&](size_t index, double value) {
        return QPointF(60 + (index + 0.5) * (1015 - 60) / count, 440 - value / top * (440 - 30));
    };
    auto text = [](double value) { return db::formatNumber(value, QStringLiteral("#,##0.###")); };
    PlacementInput input;
    for (size_t index = 0; index < data.bars.values.size(); ++index) {
        const double value = data.bars.values[index];
        input.barMarks.push_back({at(index, value), QSizeF(barMetrics.horizontalAdvance(text(value)) + 2, barMetrics.height()), 25});
        const double used = data.line.values[index];
        if (std::isnan(used))
            continue;
        input.linePoints.push_back(at(index, used));
        input.lineMarks.push_back({at(index, used), QSizeF(lineMetrics.horizontalAdvance(text(used)) + 2, lineMetrics.height()), 3.75 + 5});
    }
    return input;
}

void PlaceMarks(benchmark::State &state)
{
    const PlacementInput input = placementInput(widePeriod(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(chart::placeMarks(input.barMarks, input.lineMarks, input.linePoints));
    state.counters["cpu_per_month"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One page of months months painted into a PDF at the report's resolution, page after page; with
// the second argument 0, without value marks (what the chart costs besides placing them).
void WideChartToPdf(benchmark::State &state)
{
    chart::ChartData data = widePeriod(int(state.range(0)));
    data.bars.marksVisible = data.line.marksVisible = state.range(1) != 0;
    QTemporaryDir folder;
    QPdfWriter writer(folder.filePath(QStringLiteral("wide.pdf")));
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    const double pixelsPerMm = 600 / 25.4;
    const QRectF target(4.5 * pixelsPerMm, 50 * pixelsPerMm, 270.669 * pixelsPerMm, 133.086 * pixelsPerMm);
    QPainter painter(&writer);
    chart::paintChart(painter, target, data); // the scene laid out for these months once
    for (auto _ : state) {
        writer.newPage();
        chart::paintChart(painter, target, data);
    }
    painter.end();
}

} // namespace

// 0: the charts as the report draws them by default; 1: with the projection.
BENCHMARK(ChartsToPdf)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(PlaceMarks)->Arg(12)->Arg(36)->Arg(120)->Arg(240)->Arg(480)->Arg(960)->Unit(benchmark::kMillisecond);
BENCHMARK(WideChartToPdf)
    ->Args({12, 1})
    ->Args({240, 1})
    ->Args({480, 1})
    ->Args({960, 1})
    ->Args({12, 0})
    ->Args({960, 0})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
