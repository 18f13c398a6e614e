#pragma once
#include "platform/report/Page.h"
#include "platform/report/PageStore.h"
#include "platform/report/ScreenDevice.h"
#include "platform/report/TextSearch.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QTimer;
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
    // The room left around the page on screen, in pixels.
    static constexpr int deadSpacePx = 30;
    // The zoom Ctrl with the wheel keeps to, in percent.
    static constexpr int minimumZoomPercent = 10;
    static constexpr int maximumZoomPercent = 400;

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

    // Runs work once every page of the attached report is laid out: at once when they are; at the
    // end of the run under way otherwise (the status line says so meanwhile), in the order asked,
    // and not at all when that run fails or is cancelled. Exceptions of work travel to the caller
    // (for work that waited, the caller of generate()). Without a complete run and none under way,
    // throws std::runtime_error.
    void whenComplete(std::function<void()> work);
    // Writes the pages laid out into the PDF file fileName (see writePdfPages), telling the
    // progress on the status line; returns the number of pages. Failures travel to the caller.
    int savePdf(const QString &fileName);

    // Brings the search box into sight (the Localizar tab) with the focus in it, its text selected.
    void showSearch();

    // Starts searching the generated pages for text (without regard to case, see TextSearch), some
    // pages at a time from the event loop, so that the window stays responsive; a search under way
    // stops first. The matches fill the list under the search box as they are found (page and the
    // words around), and the first match from the page on screen on is shown with only its
    // characters marked. A search that ends without a match says "Nenhuma ocorrência de "…"." under
    // the box and on the status line. Pages laid out while it runs are searched as they come. A
    // page that cannot be read back ends the search with the reason on the status line.
    void findText(const QString &text);
    // Shows the match after the one shown, the first after the last; a search that was stopped goes
    // on from where it stopped. When the search box holds a text other than the one searched,
    // searches for it instead. Enter in the box and F3 do this.
    void findNext();
    // Stops a search under way; the matches found so far stay. The "Parar" button does this; Esc
    // is the window's (a preview closes on it, which ends the search too).
    void stopSearch();
    bool searching() const;
    // The matches found so far, in page order; the one shown, or -1.
    const std::vector<TextMatch> &matches() const { return found; }
    int currentMatch() const { return current; }
    // Shows match index of matches() (a click on the list does this): its page, its place in sight.
    void showMatch(int index);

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
    // Ctrl with the wheel over the page zooms in or out instead of scrolling.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PageCanvas;
    void setStatus(const QString &text);
    // Lays the attached report out into the viewer; the body of generate().
    void layOut();
    void display(int number);
    // Draws the page on screen again (its marks changed).
    void repaintPage();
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
    // Searches the next pages for a few milliseconds; ends the search when every page is searched.
    void searchSomePages();
    void endSearch();
    // Starts (on) or stops the turns of the search, with the stop button.
    void runSearch(bool on);
    // Drops the search and its matches: the pages they point into are gone.
    void forgetSearch();
    void setSearchNote(const QString &text);

    Report *attached = nullptr;
    PageStore pages;
    int shown = 0;
    int wanted = 0;
    bool cancelled = false;
    bool running = false;
    bool finished = false;
    bool printWanted = false;
    std::vector<std::function<void()>> afterRun; // work waiting for the run under way
    QString status;
    Zoom zoomMode = Zoom::PageWidth;
    int percentage = 100;
    std::optional<TextSearch> search;
    int searchedPages = 0;
    int searchFromPage = 1; // the first match shown is the first from this page on
    std::vector<TextMatch> found;
    int current = -1;

    QSplitter *splitter = nullptr;
    QTabWidget *side = nullptr;
    QScrollArea *scroller = nullptr;
    PageCanvas *canvas = nullptr;
    QTreeView *outline = nullptr;
    OutlineModel *outlineNodes = nullptr;
    QListView *thumbnails = nullptr;
    ThumbnailModel *thumbnailPictures = nullptr;
    QLineEdit *searchBox = nullptr;
    QPushButton *stopButton = nullptr;
    QLabel *searchNote = nullptr;
    QListWidget *results = nullptr;
    QTimer *searchTimer = nullptr;
    QElapsedTimer sinceEvents;
};

} // namespace report
