#include "platform/report/Devices.h"

#include "platform/report/Generator.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PageStore.h"
#include "platform/report/Report.h"
#include "platform/storage/AsideFile.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cerrno>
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

// The PDF file, written without a buffer of its own so that the system's error number of the
// first write that failed is known: the PDF writer tells a failed write only as a failed page.
class RecordedFile : public QFile {
public:
    int failure = 0; // errno of the first failed write; 0 while every write went through

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        errno = 0;
        const qint64 written = QFile::writeData(data, length);
        if (written < length && failure == 0)
            failure = errno != 0 ? errno : EIO;
        return written;
    }
};

// Written aside and renamed over its target when the document is complete: a run that fails or
// is stopped leaves an earlier file at the target whole.
class PdfSink : public PaintedSink {
public:
    PdfSink(const QString &fileName, const Report &report) : name(fileName), aside(fileName), writer(&file)
    {
        if (!file.open(aside.descriptor(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            throw storage::WriteFailure(EIO, fileName);
        writer.setResolution(600);
        writer.setPageLayout(layoutFor(report));
        writer.setTitle(report.page.documentName);
        writer.setCreator(QStringLiteral("NORVA"));
        try {
            storageChecked([&] { begin(&writer, writer.resolution()); });
        } catch (...) {
            abandon();
            throw;
        }
    }
    ~PdfSink() override { abandon(); }
    void addPage(const Page &page) override
    {
        storageChecked([&] { PaintedSink::addPage(page); });
    }
    void finish() override
    {
        storageChecked([&] {
            PaintedSink::finish();
            file.close();
        });
        aside.commit();
    }

private:
    // Runs step; when a write of the file failed on the way, the failure is told by its cause (a
    // full disk, a folder that cannot be written) in place of the writer's own words.
    template <class Step> void storageChecked(Step &&step)
    {
        try {
            step();
        } catch (const std::runtime_error &) {
            if (file.failure == 0)
                throw;
        }
        if (file.failure != 0)
            throw storage::WriteFailure(file.failure, name);
    }

    QString name;
    storage::AsideFile aside; // before the file and the writer, which write into it
    RecordedFile file;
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
    // Without a printer the printer device cannot begin; that is what the user must hear.
    if (sink->printer.outputFileName().isEmpty() && QPrinterInfo::availablePrinterNames().isEmpty())
        throw std::runtime_error(printerMissingText().toStdString());
    sink->start();
    return sink;
}

QString printerMissingText()
{
    return QStringLiteral("Nenhuma impressora disponível: instale uma impressora ou use Salvar como PDF…");
}

namespace {

// Sends the store's pages to sink in order and ends its document; progress hears of each page.
int sendPages(PageSink &sink, const PageStore &pages, const std::function<void(int)> &progress)
{
    for (int number = 1; number <= pages.count(); ++number) {
        sink.addPage(*pages.page(number));
        if (progress)
            progress(number);
    }
    sink.finish();
    return pages.count();
}

} // namespace

int printPages(const Report &report, const PageStore &pages, bool showDialog)
{
    std::unique_ptr<PageSink> sink = makePrinterSink(report, showDialog);
    if (!sink)
        return 0;
    return sendPages(*sink, pages, {});
}

int writePdfPages(const Report &report, const PageStore &pages, const QString &fileName, const std::function<void(int)> &progress)
{
    std::unique_ptr<PageSink> sink = makePdfSink(fileName, report);
    return sendPages(*sink, pages, progress);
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
    // A sink dropped by a failure takes its unfinished file with it.
    generator.run([&](Page &&page) {
        sink->addPage(page);
        ++pages;
        if (report.pageWritten)
            report.pageWritten(pages);
        return true;
    });
    sink->finish();
    return pages;
}

} // namespace report
