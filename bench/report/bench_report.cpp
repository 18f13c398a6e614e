// The report engine's speed: a 1,000-page report (one group per page, a 12-point chart and a dozen
// labels on each) written to PDF, and the time until the first page of a 10,000-page and of a
// 100,000-page report is on screen in the viewer, with the peak memory while paging to its end and
// the time a text search takes to read every page and find nothing.
// peak_MB is the process's peak so far: run one case alone (--benchmark_filter) for its own.
#include "bench/report/OffscreenBenchmarks.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Devices.h"
#include "platform/report/Generator.h"
#include "platform/report/ReportViewer.h"
#include "server/sqlite/SqliteConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace report;

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct BenchReport {
    server::SqliteConnection connection{QStringLiteral(":memory:")};
    db::Database database;
    db::Query driver{QStringLiteral("Data_Base")}, series{QStringLiteral("Data_Base")};
    Pipeline driverPipe{QStringLiteral("Driver"), driver}, seriesPipe{QStringLiteral("Serie"), series};
    ChildReport child;
    Report main;

    explicit BenchReport(int groups)
    {
        connection.execute(QStringLiteral(
            "create table grupo (material number);"
            "insert into grupo with recursive n(x) as (select 1 union all select x + 1 from n where x < %1) select x from n;"
            "create table serie (mes varchar(8), saldo number, consumo number, usuario varchar(8));"
            "insert into serie with recursive n(x) as (select 1 union all select x + 1 from n where x < 12)"
            " select 'M' || x || '/24', 100 + x * 7, 10 + x, 'NORVA' from n;").arg(groups));
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.attachHandle(&connection);
        driver.setSql(QStringLiteral("select material from grupo order by material"));
        series.setSql(QStringLiteral("select * from serie where :m > 0"));

        child.pipeline = &seriesPipe;
        Group &user = child.addGroup(Group{QStringLiteral("usuario"), QStringLiteral("USUARIO"), false, true});
        user.header.heightMm = 144.463;
        Chart chart{&seriesPipe, QStringLiteral("MES"), QStringLiteral("SALDO"), QStringLiteral("CONSUMO")};
        chart.look.bars.title = QStringLiteral("Saldo Estoque");
        chart.look.bars.color = QColor(0x80, 0x80, 0xFF);
        chart.look.line.title = QStringLiteral("Consumo");
        chart.look.line.color = Qt::red;
        user.header.add(Element{QStringLiteral("grafico"), {4.498, 11.377, 270.669, 133.086}, true, 0, chart});

        main.pipeline = &driverPipe;
        main.header.heightMm = 41.804;
        for (int index = 0; index < 12; ++index)
            main.header.add(Element{QStringLiteral("label%1").arg(index), {10.0 + 20 * index, 20, 19, 4}, true, 0,
                                    Label{QStringLiteral("Rótulo %1").arg(index)}});
        main.footer.heightMm = 5.292;
        main.footer.add(Element{QStringLiteral("pagina"), {280, 1, 2, 4}, true, 0, SystemVariable{SystemVariable::Kind::PageNumber}});
        Group &material = main.addGroup(Group{QStringLiteral("material"), QStringLiteral("MATERIAL"), true});
        material.header.afterPrint = [this] {
            series.close();
            series.paramByName(QStringLiteral("m")).setValue(driverPipe.value(QStringLiteral("MATERIAL")));
            series.open();
        };
        material.footer.heightMm = 4.233;
        material.footer.growsWithContent = true;
        material.footer.add(Element{QStringLiteral("sub"), {0, 0, -1, 4.233}, true, 0, Subreport{&child}});
    }
};

void PagesToPdf(benchmark::State &state)
{
    QTemporaryDir folder;
    for (auto _ : state) {
        BenchReport bench(int(state.range(0)));
        bench.main.deviceType = QStringLiteral("PDFFile");
        bench.main.textFileName = folder.filePath(QStringLiteral("bench.pdf"));
        QElapsedTimer timer;
        timer.start();
        const int pages = printToDevices(bench.main);
        state.counters["pages_per_second"] = pages / (timer.nsecsElapsed() / 1e9);
    }
    state.counters["peak_MB"] = peakMegabytes();
}

// Generates a report of groups pages into a viewer, then pages through it as a reader would.
void pagesFirstOnScreen(benchmark::State &state, int groups)
{
    for (auto _ : state) {
        BenchReport bench(groups);
        ReportViewer viewer;
        viewer.resize(1200, 800);
        viewer.setReport(&bench.main);
        QElapsedTimer timer;
        double firstPageSeconds = -1;
        QObject::connect(&viewer, &ReportViewer::pageChanged, [&] {
            if (firstPageSeconds < 0)
                firstPageSeconds = timer.nsecsElapsed() / 1e9;
        });
        timer.start();
        printToDevices(bench.main);
        const double totalSeconds = timer.nsecsElapsed() / 1e9;
        for (int page = 1; page <= viewer.pageCount(); ++page) {
            viewer.gotoPage(page);
            viewer.grab(); // paint it, as paging on screen does
            if (page > 200)
                page += 49; // painting every page would measure the painter; sample the rest
        }
        QElapsedTimer search;
        search.start();
        // Reads every page, a few at a time from the event loop: the longest turn is how long a
        // click or a key may wait meanwhile.
        double longestTurnSeconds = 0;
        viewer.findText(QStringLiteral("texto que nenhuma página tem"));
        while (viewer.searching()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longestTurnSeconds = std::max(longestTurnSeconds, turn.nsecsElapsed() / 1e9);
        }
        state.counters["find_longest_turn_ms"] = longestTurnSeconds * 1000;
        state.counters["find_missing_s"] = search.nsecsElapsed() / 1e9;
        state.counters["first_page_s"] = firstPageSeconds;
        state.counters["all_pages_s"] = totalSeconds;
        state.counters["pages"] = viewer.pageCount();
    }
    state.counters["peak_MB"] = peakMegabytes();
}

void TenThousandPagesFirstOnScreen(benchmark::State &state)
{
    pagesFirstOnScreen(state, 10000);
}

void HundredThousandPagesFirstOnScreen(benchmark::State &state)
{
    pagesFirstOnScreen(state, 100000);
}

} // namespace

// 1,000 and 10,000 pages: the cost of a page must not grow with the report.
BENCHMARK(PagesToPdf)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(TenThousandPagesFirstOnScreen)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(HundredThousandPagesFirstOnScreen)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return runOffscreenBenchmarks(argc, argv);
}
