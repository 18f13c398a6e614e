// The stock follow-up chart as a workbook on the demo data: every material of company 1 over the
// last twelve months, a summary sheet and one sheet with its chart per material (materials per
// second; peak memory of the process in MB). NORVA_BENCH_SERVER names an existing demo server;
// without it one is made first in a temporary folder (DemoSession).
#include "bench/reports/DemoSession.h"
#include "reports/GraficoRender.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void CompanyOneToWorkbook(benchmark::State &state)
{
    DemoSession::shared();
    QTemporaryDir output;
    const QDate today = QDate::currentDate();
    GraficoFilters filters;
    filters.company = 1;
    filters.from = QDate(today.year(), today.month(), 1).addMonths(-11).toString(QStringLiteral("dd/MM/yyyy"));
    filters.to = today.toString(QStringLiteral("dd/MM/yyyy"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const GraficoOutput written = renderGraficoAcompanhamentoEstoque(filters, QString(), output.filePath(QStringLiteral("grafico.xlsx")));
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.counters["materials"] = written.materials;
        state.counters["materials_per_second"] = written.materials / seconds;
        state.counters["file_MB"] = QFileInfo(output.filePath(QStringLiteral("grafico.xlsx"))).size() / 1e6;
    }
    state.counters["peak_MB"] = peakMegabytes();
}

} // namespace

BENCHMARK(CompanyOneToWorkbook)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return runReportBenchmarks(argc, argv);
}
