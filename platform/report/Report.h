#pragma once
#include "platform/report/Band.h"
#include "platform/report/Pipeline.h"
#include "platform/report/ScreenDevice.h"

#include <QString>
#include <functional>
#include <list>

namespace report {

// The paper and margins, in millimetres.
struct PageSetup {
    double widthMm = 297;
    double heightMm = 210;
    double marginLeftMm = 6.35, marginTopMm = 6.35, marginRightMm = 6.35, marginBottomMm = 6.35;
    int paperSize = 9; // A4
    QString printerName = QStringLiteral("Default");
    QString documentName = QStringLiteral("Report");

    double printableWidthMm() const { return widthMm - marginLeftMm - marginRightMm; }
    double printableHeightMm() const { return heightMm - marginTopMm - marginBottomMm; }
    static PageSetup a4Landscape() { return PageSetup{}; }
    static PageSetup a4Portrait()
    {
        PageSetup setup;
        setup.widthMm = 210;
        setup.heightMm = 297;
        return setup;
    }
};

// What a report walks and prints for each row of its pipeline: title, groups, detail, summary.
struct ReportBody {
    Pipeline *pipeline = nullptr;
    Band title;
    std::list<Group> groups; // outermost first; list keeps addresses stable
    Band detail;
    Band summary;

    Group &addGroup(Group group)
    {
        groups.push_back(std::move(group));
        return groups.back();
    }
    // The element called name in any band of this body; nullptr when none.
    Element *find(const QString &name);
};

// A report printed inside a band of another, in the same job, on its own pipeline.
class ChildReport : public ReportBody {
public:
    QString name;
};

// A report with page header and footer, an output device and the settings a run needs.
class Report : public ReportBody {
public:
    // The viewer it is attached to forgets it: a form may free its report before the preview
    // window that shows it.
    ~Report()
    {
        if (screen != nullptr)
            screen->reportDestroyed(*this);
    }

    QString name;
    PageSetup page;
    Band header;
    Band footer;

    // "Screen", "Printer" or "PDFFile".
    QString deviceType = QStringLiteral("Screen");
    QString textFileName; // the file the "PDFFile" device writes
    bool showPrintDialog = true;
    bool outlineEnabled = true;
    bool thumbnailsEnabled = true;
    bool textSearchEnabled = true;
    QString defaultSearchText = QStringLiteral("<FindText>");

    // The viewer the report is attached to, if any: the "Screen" device.
    ScreenDevice *screen = nullptr;

    // Runs when a run starts, before the first page.
    std::function<void()> beforePrint;
    // Runs after each page a file or the printer took, with the number of pages taken so far.
    std::function<void(int pages)> pageWritten;

    // A sentence about where this run reads its data (for example that a lagging read server is
    // passed over), set by the report's events; a viewer shows it after its status while the run
    // lasts and after. Empty: nothing to say.
    QString notice;

    Element *find(const QString &name);
};

} // namespace report
