#pragma once
#include "platform/report/Page.h"
#include "platform/report/PageStore.h"
#include "platform/report/ScreenDevice.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QLineEdit;
class QListView;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTreeView;

namespace report {

class Report;
class PageCanvas;
class OutlineModel;
class ThumbnailModel;

// The screen viewer: shows the pages of an attached report one at a time, zoomed to the page
// width, the whole page or a percentage, with the report's outline, page thumbnails and a text
// search beside it. Generating lays pages out while the window stays responsive: the first page
// shows as soon as it exists, the status text tells the progress, and asking for a page not yet
// generated shows it when it arrives. Finished pages wait in a temporary file, not in memory, so
// that a report of any length can be paged through.
class ReportViewer : public QWidget, public ScreenDevice {
    Q_OBJECT
public:
    enum class Zoom { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    // Attaches report (nullptr detaches) and forgets the pages of any earlier report.
    void setReport(Report *report);
    Report *report() const { return attached; }

    // Generates the attached report into the viewer. Returns the number of pages; stops early when
    // cancelGeneration() is called (for example because the window closes). Exceptions of the run,
    // and a failure to keep its pages in the temporary file, travel to the caller, and the status
    // line then says the report could not be made.
    int generate() override;
    // Forgets report when it is the attached one; the pages generated so far stay on screen. A run
    // still going stops at its next page.
    void reportDestroyed(const Report &report) override;
    void cancelGeneration() { cancelled = true; }
    bool generating() const { return running; }
    bool complete() const { return finished; }

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage(); // waits for the last page while generating
    // Shows page number (from 1); a number outside the report is limited to its pages.
    void gotoPage(int number);
    // The page on screen, from 1; 0 when there is none.
    int absolutePageNo() const { return shown; }
    int pageCount() const { return pages.count(); }
    // Page number (from 1), valid while the caller holds it; nullptr outside the pages generated.
    // Throws std::runtime_error when the page cannot be read back from the temporary file.
    std::shared_ptr<const Page> page(int number) const;

    QString statusText() const { return status; }

    void setZoomSetting(Zoom zoom);
    Zoom zoomSetting() const { return zoomMode; }
    void setZoomPercentage(int percent);
    int zoomPercentage() const { return percentage; }
    // Device pixels per millimetre of the page at the current zoom.
    double pixelsPerMm() const;

    // Prints the attached report's pages, with the print dialog unless switched off on the report.
    // Asked while the report is being generated (a click let in by the window staying responsive),
    // the print waits for the run and then prints its pages; asking again meanwhile adds nothing,
    // and a run that fails or is cancelled prints nothing. A second run of the report never starts
    // under the first. Exceptions of the printer and of reading the pages back travel to the caller
    // (for a print that waited, the caller of generate()).
    void print();
    // True while a print asked for during generation waits for the run to end.
    bool printWaiting() const { return printWanted; }

    // Shows the first page (from the page on screen on) that holds text, with the match marked;
    // false when no generated page holds it. A long search tells on the status line how far it got,
    // and the status comes back when nothing is found. Throws std::runtime_error when a page
    // cannot be read back.
    bool findText(const QString &text);

    QScrollArea *scrollBox() const { return scroller; }
    // The outline: groups at the top with their pages under them; a node's page is its Qt::UserRole.
    QTreeView *outlineView() const { return outline; }
    // One row per page, its number as the text and Qt::UserRole, its picture once in sight.
    QListView *thumbnailView() const { return thumbnails; }

signals:
    void pageChanged();
    void statusChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PageCanvas;
    void setStatus(const QString &text);
    // Lays the attached report out into the viewer; the body of generate().
    void layOut();
    void display(int number);
    void pageArrived(Page &&page);
    // The status while pages are laid out: how many so far, and that a print waits for the end.
    QString progressText() const;
    // Brings the outline and the thumbnail list up to the pages generated; outline is the run's.
    void catchUpViews(const std::vector<OutlineNode> &outline);
    void updateCanvasSize();
    void drawVisibleThumbnails();
    // Runs work started by the window (a paint, a click, a key): a page that cannot be read back
    // ends it with the reason on the status line instead of an exception through the event loop.
    template <class Work> void guarded(Work &&work);
    // Selects the thumbnail of the page on screen and scrolls it into sight.
    void markCurrentThumbnail();

    Report *attached = nullptr;
    PageStore pages;
    int shown = 0;
    int wanted = 0;
    bool cancelled = false;
    bool running = false;
    bool finished = false;
    bool printWanted = false;
    QString status;
    Zoom zoomMode = Zoom::PageWidth;
    int percentage = 100;
    QString marked;

    QSplitter *splitter = nullptr;
    QTabWidget *side = nullptr;
    QScrollArea *scroller = nullptr;
    PageCanvas *canvas = nullptr;
    QTreeView *outline = nullptr;
    OutlineModel *outlineNodes = nullptr;
    QListView *thumbnails = nullptr;
    ThumbnailModel *thumbnailPictures = nullptr;
    QLineEdit *searchBox = nullptr;
    QElapsedTimer sinceEvents;
};

} // namespace report
