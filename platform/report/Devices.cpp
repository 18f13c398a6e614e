#include "platform/report/Devices.h"

#include "platform/report/AllocatorTuning.h"
#include "platform/report/Generator.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PageStore.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

namespace report {

namespace {

std::function<bool(QPrinter &)> &printDialog()
{
    static std::function<bool(QPrinter &)> dialog;
    return dialog;
}

QPageLayout layoutFor(const Report &report)
{
    const bool landscape = report.page.widthMm > report.page.heightMm;
    const QPageSize size(landscape ? QSizeF(report.page.heightMm, report.page.widthMm)
                                   : QSizeF(report.page.widthMm, report.page.heightMm),
                         QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Draws pages on a paged device, whole pages at the device's resolution.
class PaintedSink : public PageSink {
public:
    void begin(QPagedPaintDevice *device, int resolution)
    {
        keepLargeBlocksInHeap(); // the writer's per-page buffers
        target = device;
        pixelsPerMm = resolution / 25.4;
        if (!painter.begin(device))
            throw std::runtime_error("Não foi possível iniciar a impressão");
    }
    void addPage(const Page &page) override
    {
        if (!first && !target->newPage())
            throw std::runtime_error("Não foi possível criar uma nova página");
        first = false;
        paintPage(painter, page, pixelsPerMm);
    }
    void finish() override
    {
        if (painter.isActive() && !painter.end())
            throw std::runtime_error("Não foi possível concluir a impressão");
    }

protected:
    // A document dropped before finish (the run failed or stopped) stops being painted before its
    // device goes: a device destroyed while painted on brings the process down.
    void abandon()
    {
        if (painter.isActive())
            painter.end();
    }

    QPainter painter;
    QPagedPaintDevice *target = nullptr;
    double pixelsPerMm = 1;
    bool first = true;
};

class PdfSink : public PaintedSink {
public:
    PdfSink(const QString &fileName, const Report &report) : writer(fileName)
    {
        writer.setResolution(600);
        writer.setPageLayout(layoutFor(report));
        writer.setTitle(report.page.documentName);
        writer.setCreator(QStringLiteral("NORVA"));
        begin(&writer, writer.resolution());
    }
    ~PdfSink() override { abandon(); }

private:
    QPdfWriter writer;
};

class PrinterSink : public PaintedSink {
public:
    explicit PrinterSink(const Report &report) : printer(QPrinter::HighResolution)
    {
        printer.setPageLayout(layoutFor(report));
        printer.setDocName(report.page.documentName);
    }
    ~PrinterSink() override { abandon(); }
    QPrinter printer;
    void start() { begin(&printer, printer.resolution()); }
};

} // namespace

void setPrintDialog(std::function<bool(QPrinter &)> dialog)
{
    printDialog() = std::move(dialog);
}

std::unique_ptr<PageSink> makePdfSink(const QString &fileName, const Report &report)
{
    return std::make_unique<PdfSink>(fileName, report);
}

std::unique_ptr<PageSink> makePrinterSink(const Report &report, bool showDialog)
{
    auto sink = std::make_unique<PrinterSink>(report);
    if (showDialog) {
        bool accepted = false;
        if (printDialog()) {
            accepted = printDialog()(sink->printer);
        } else {
            QPrintDialog dialog(&sink->printer);
            accepted = dialog.exec() == QDialog::Accepted;
        }
        if (!accepted)
            return nullptr;
    }
    sink->start();
    return sink;
}

int printPages(const Report &report, const PageStore &pages, bool showDialog)
{
    std::unique_ptr<PageSink> sink = makePrinterSink(report, showDialog);
    if (!sink)
        return 0;
    for (int number = 1; number <= pages.count(); ++number)
        sink->addPage(*pages.page(number));
    sink->finish();
    return pages.count();
}

int printToDevices(Report &report)
{
    std::unique_ptr<PageSink> sink;
    if (report.deviceType.compare(QStringLiteral("PDFFile"), Qt::CaseInsensitive) == 0) {
        if (report.textFileName.isEmpty())
            throw std::runtime_error("Nenhum arquivo de saída foi informado para o PDF");
        sink = makePdfSink(report.textFileName, report);
    } else if (report.deviceType.compare(QStringLiteral("Printer"), Qt::CaseInsensitive) == 0) {
        sink = makePrinterSink(report, report.showPrintDialog);
        if (!sink)
            return 0;
    } else if (report.screen != nullptr) {
        return report.screen->generate();
    } else {
        throw std::runtime_error("O relatório não está ligado a uma visualização");
    }
    int pages = 0;
    Generator generator(report);
    try {
        generator.run([&](Page &&page) {
            sink->addPage(page);
            ++pages;
            return true;
        });
        sink->finish();
    } catch (...) {
        sink.reset();
        if (report.deviceType.compare(QStringLiteral("PDFFile"), Qt::CaseInsensitive) == 0)
            QFile::remove(report.textFileName);
        throw;
    }
    return pages;
}

} // namespace report
