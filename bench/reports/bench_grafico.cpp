// The stock follow-up chart on the demo data: every material of company 1 over the last twelve
// months written to PDF (pages per second, and the share of the time spent in the server's
// statements), against the engine alone writing the same laid-out pages in the same run, and the
// time from a click on Visualiza to the first page on screen.
#include "bench/reports/DemoSession.h"
#include "data/U_Datamodule_Library.h"
#include "framework/forms/U_Preview.h"
#include "library/LibraryShell.h"
#include "platform/ui/Application.h"
#include "platform/report/Devices.h"
#include "platform/report/Generator.h"
#include "platform/ui/DialogSeam.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

DemoSession &demo()
{
    return DemoSession::shared();
}

TF_Rel_GraficoAcompanhamentoEstoque *lastTwelveMonths()
{
    auto *form = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    form->FormShow(form);
    const QDate today = QDate::currentDate();
    form->Edit_Data_Inicial->setDate(db::DateTime::fromQDate(QDate(today.year(), today.month(), 1).addMonths(-11)));
    form->Edit_Data_Final->setDate(db::DateTime::fromQDate(today));
    return form;
}

void RenderCompanyOneToPdf(benchmark::State &state)
{
    demo();
    QTemporaryDir output;
    for (auto _ : state) {
        TF_Rel_GraficoAcompanhamentoEstoque *form = lastTwelveMonths();
        // The series statement runs in the group header's after-print event: time it there.
        report::Band &groupHeader = form->ppReportGraficos.groups.front().header;
        const std::function<void()> reopenSeries = groupHeader.afterPrint;
        qint64 serverNanoseconds = 0;
        groupHeader.afterPrint = [&] {
            QElapsedTimer timer;
            timer.start();
            reopenSeries();
            serverNanoseconds += timer.nsecsElapsed();
        };
        QElapsedTimer total;
        total.start();
        const int pages = form->GerarPdf(output.filePath(QStringLiteral("grafico.pdf")));
        const double seconds = total.nsecsElapsed() / 1e9;
        state.counters["pages"] = pages;
        state.counters["pages_per_second"] = pages / seconds;
        state.counters["server_share"] = serverNanoseconds / 1e9 / seconds;
        // The engine alone on the same pages: laid out once more, then timed while the PDF device
        // draws and writes them, with no statement running meanwhile.
        form->Q_Relatorio.close();
        form->Q_Relatorio.paramByName(QStringLiteral("CODIGO_MATERIAL")).setFloat(0);
        form->Q_Relatorio.paramByName(QStringLiteral("CODIGO_ALMOXARIFADO")).setFloat(0);
        form->Q_Relatorio.paramByName(QStringLiteral("CODIGO_FAMILIA")).setFloat(0);
        form->Q_Relatorio.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(form->cb_Empresa->keyValue().toNumber());
        form->Q_Relatorio.open();
        std::vector<report::Page> laidOut;
        report::Generator(form->ppReportGraficos).run([&](report::Page &&page) {
            laidOut.push_back(std::move(page));
            return true;
        });
        const QString engineFile = output.filePath(QStringLiteral("motor.pdf"));
        QElapsedTimer engine;
        engine.start();
        std::unique_ptr<report::PageSink> sink = report::makePdfSink(engineFile, form->ppReportGraficos);
        for (const report::Page &page : laidOut)
            sink->addPage(page);
        sink->finish();
        const double engineRate = double(laidOut.size()) / (engine.nsecsElapsed() / 1e9);
        state.counters["engine_alone_pages_per_second"] = engineRate;
        state.counters["end_to_end_over_engine"] = pages / seconds / engineRate;
        form->free();
    }
}

void ClickToFirstPageOnScreen(benchmark::State &state)
{
    demo();
    for (auto _ : state) {
        TF_Rel_GraficoAcompanhamentoEstoque *form = lastTwelveMonths();
        form->show();
        QElapsedTimer timer;
        double firstPage = -1;
        double allPages = -1; // every page laid out (the run has returned)
        ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
            auto &preview = static_cast<TF_Preview &>(window);
            // The report is laid out inside the event processing that shows the preview, which
            // lets events through after each page: the first page is seen from a timer there,
            // not when the whole run has returned to this loop.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (firstPage < 0 && preview.ppViewer1->absolutePageNo() >= 1)
                    firstPage = timer.nsecsElapsed() / 1e9;
            });
            watch.start(0);
            while (firstPage < 0)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            allPages = timer.nsecsElapsed() / 1e9;
            preview.B_Sair->performClick();
        });
        timer.start();
        form->B_Visualiza->onClick();
        ui::DialogSeam::setModalAnswerer({});
        state.counters["first_page_s"] = firstPage;
        state.counters["all_pages_s"] = allPages;
        form->free();
    }
}

// Closing the preview while the report is still laid out: the time the click on Sair takes, with
// the read-ahead running the next materials' series. Run it on a large company
// (NORVA_BENCH_SERVER naming a demo of 20,000 materials) for the figure that counts.
void CloseMidReport(benchmark::State &state)
{
    demo();
    for (auto _ : state) {
        TF_Rel_GraficoAcompanhamentoEstoque *form = lastTwelveMonths();
        form->show();
        QElapsedTimer timer;
        int pagesAtClose = 0;
        ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
            auto &preview = static_cast<TF_Preview &>(window);
            while (preview.ppViewer1->absolutePageNo() < 1)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            pagesAtClose = preview.ppViewer1->absolutePageNo();
            timer.start();
            preview.B_Sair->performClick();
        });
        form->B_Visualiza->onClick();
        // The click's handler has returned: the preview is gone and the report's run torn down.
        const double closing = timer.nsecsElapsed() / 1e9;
        ui::DialogSeam::setModalAnswerer({});
        state.counters["close_s"] = closing;
        state.counters["pages_at_close"] = pagesAtClose;
        form->free();
    }
}

} // namespace

BENCHMARK(RenderCompanyOneToPdf)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ClickToFirstPageOnScreen)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseMidReport)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runReportBenchmarks(argc, argv);
}
