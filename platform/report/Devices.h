#pragma once
#include "platform/report/Page.h"

#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace report {

class PageStore;
class Report;

// Receives the pages of a run in order and draws them on paper or into a file.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Draws page; throws std::runtime_error when the device fails.
    virtual void addPage(const Page &page) = 0;
    // Ends the document; throws std::runtime_error when the device fails.
    virtual void finish() = 0;
};

// A PDF file with fonts embedded as subsets, one PDF page per report page. It is written aside and
// renamed over fileName by finish(); a sink dropped before that removes what it wrote. Throws
// storage::WriteFailure when the file cannot be made.
std::unique_ptr<PageSink> makePdfSink(const QString &fileName, const Report &report);

// The printer: shows the print dialog first when asked; a cancelled dialog gives nullptr. With no
// printer on the system and no output file chosen, throws std::runtime_error with the words
// printerMissingText() gives, before anything is drawn.
std::unique_ptr<PageSink> makePrinterSink(const Report &report, bool showDialog);

// What printing says when the system has no printer and no file was chosen to print into.
QString printerMissingText();

// Sends already laid-out pages to the printer (with the print dialog when asked), reading them
// from the store one at a time. Returns the number of pages printed; 0 when the dialog was
// cancelled. Exceptions of the printer and of reading the store travel to the caller.
int printPages(const Report &report, const PageStore &pages, bool showDialog);

// Writes already laid-out pages into the PDF file fileName, reading them from the store one at a
// time, through the same sink as a run to "PDFFile": written aside and renamed into place at the
// end, so a failure leaves an earlier file whole and no partial one. progress, when given, is told
// the number of pages written after each. Returns the number of pages. Failures of the file
// (storage::WriteFailure) and of reading the store travel to the caller.
int writePdfPages(const Report &report, const PageStore &pages, const QString &fileName,
                  const std::function<void(int written)> &progress = {});

// Runs report and sends every page to its device: "PDFFile", "Printer", or "Screen" (the viewer the
// report is attached to; throws when there is none), calling report.pageWritten after each page a
// file or the printer took. Returns the number of pages written. Exceptions of the run travel to
// the caller; a PDF file takes its target's place only when the run succeeded, so a failure
// leaves an earlier file there whole and no partial one.
int printToDevices(Report &report);

// Replaces the print dialog the printer device shows: dialog gets the printer to set up and returns
// whether to print. Without one, the system's print dialog is shown. The module installs one that
// goes through its toolkit, where tests answer it.
void setPrintDialog(std::function<bool(QPrinter &printer)> dialog);

} // namespace report
