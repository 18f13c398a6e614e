/*
 * Shows a report's pages while they are still being laid out, with outline, thumbnails and text
 * search beside them. generate calls layOut, which takes pages from the Generator into the page
 * store and lets the event loop run in between, so user actions can arrive in the middle of a run.
 * The flag running makes such actions wait: a page not there yet goes into wanted, printing into
 * printWanted and other work into afterRun. finished tells that the pages are those of one whole
 * run, which saving requires. Navigation ends in display, the one place that moves shown to a
 * page.
 */
#include "platform/report/ReportViewer.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/report/Devices.h"
#include "platform/report/Generator.h"
#include "platform/report/OutlineModel.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"
#include "platform/report/ThumbnailModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace report {

namespace {
constexpr int thumbnailWidthPx = 150;
// The scale of 100 percent zoom: 96 pixels to the inch, about 3.78 to the millimetre.
constexpr double screenPixelsPerMm = 96.0 / 25.4;
} // namespace

// The white page drawn at the viewer's zoom.
class PageCanvas : public QWidget {
public:
    // With this attribute Qt does not clear the background, so paintEvent must cover the whole
    // widget itself; its first fillRect does that.
    explicit PageCanvas(ReportViewer &owner) : viewer(owner) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        std::shared_ptr<const Page> current;
        // Reading a page back may throw, and an exception must not leave a Qt event handler.
        // guarded puts the message on the status line, current stays null and only the dark
        // background is drawn.
        viewer.guarded([&] { current = viewer.page(viewer.absolutePageNo()); });
        if (current == nullptr)
            return;
        const double scale = viewer.pixelsPerMm();
        const QRectF paper(ReportViewer::deadSpacePx, ReportViewer::deadSpacePx, current->widthMm * scale, current->heightMm * scale);
        // The black sheet is shifted by 3 pixels and then covered by the white one, which leaves a
        // shadow along the right and bottom edges.
        painter.fillRect(paper.translated(3, 3), Qt::black);
        painter.fillRect(paper, Qt::white);
        // From here on the paper's corner is the origin, as both paintPage and textRangeBox
        // expect.
        painter.translate(paper.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        paintPage(painter, *current, scale);
        // The matches of the search on this page: only their characters, the one shown stronger.
        const std::vector<TextMatch> &found = viewer.matches();
        // Only the page number of probe is compared. The binary search needs the matches ordered
        // by page.
        TextMatch probe;
        probe.page = current->number;
        const auto onPage = std::equal_range(found.begin(), found.end(), probe,
                                             [](const TextMatch &a, const TextMatch &b) { return a.page < b.page; });
        const std::vector<const TextItem *> texts = current->texts();
        for (auto match = onPage.first; match != onPage.second; ++match) {
            // A match names its text by position in texts(); a position outside the list is passed
            // over.
            if (match->item < 0 || match->item >= int(texts.size()))
                continue;
            // currentMatch counts through the matches of all pages, so the index is taken from the
            // start of the whole list.
            const bool shown = match - found.begin() == viewer.currentMatch();
            painter.fillRect(textRangeBox(*texts[size_t(match->item)], match->start, match->length, scale),
                             shown ? QColor(255, 140, 0, 140) : QColor(255, 255, 0, 120));
        }
    }

private:
    ReportViewer &viewer;
};

namespace {

// Draws a list item with its picture above its text, both centred: a column of page thumbnails,
// each with its page number underneath.
class NumberUnderPicture : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model and must run first, or it would overwrite
        // the positions set below.
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignBottom;
        // Set even while a page has no picture yet, so that its row keeps room for one and all
        // rows stay equally high, as setUniformItemSizes requires.
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
};

} // namespace

ReportViewer::ReportViewer(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter = new QSplitter(this);
    layout->addWidget(splitter);

    side = new QTabWidget(splitter);
    side->setObjectName(QStringLiteral("SidePanel"));
    // All three tabs in sight at once: no scroll buttons, and the panel never narrower than them.
    side->setUsesScrollButtons(false);
    side->tabBar()->setElideMode(Qt::ElideNone);
    side->tabBar()->setExpanding(true);
    outline = new QTreeView(side);
    outline->setObjectName(QStringLiteral("Outline"));
    outline->header()->hide();
    outline->setUniformRowHeights(true);
    outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outlineNodes = new OutlineModel(outline);
    outline->setModel(outlineNodes);
    side->addTab(outline, QStringLiteral("Estrutura"));
    // One column of pages a person can read, the page number under each.
    thumbnails = new QListView(side);
    thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    thumbnailPictures = new ThumbnailModel(thumbnails);
    thumbnails->setModel(thumbnailPictures);
    thumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
    thumbnails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    thumbnails->setViewMode(QListView::ListMode);
    thumbnails->setFlow(QListView::TopToBottom);
    thumbnails->setWrapping(false);
    thumbnails->setMovement(QListView::Static);
    thumbnails->setUniformItemSizes(true);
    thumbnails->setSpacing(4);
    // The proportions of A4 landscape: 150 x 106 pixels.
    thumbnails->setIconSize(QSize(thumbnailWidthPx, thumbnailWidthPx * 210 / 297));
    thumbnails->setItemDelegate(new NumberUnderPicture(thumbnails));
    thumbnails->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    thumbnails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    thumbnails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    side->addTab(thumbnails, QStringLiteral("Miniaturas"));
    // The text search: the box with its stop button, a line that tells how the search goes, and
    // the list of matches under them.
    auto *searchPanel = new QWidget(side);
    auto *searchLayout = new QVBoxLayout(searchPanel);
    auto *searchRow = new QHBoxLayout();
    searchBox = new QLineEdit(searchPanel);
    searchBox->setObjectName(QStringLiteral("FindText"));
    searchBox->setPlaceholderText(QStringLiteral("<FindText>"));
    searchRow->addWidget(searchBox, 1);
    stopButton = new QPushButton(QStringLiteral("Parar"), searchPanel);
    stopButton->setObjectName(QStringLiteral("StopSearch"));
    stopButton->setEnabled(false);
    searchRow->addWidget(stopButton);
    searchLayout->addLayout(searchRow);
    searchNote = new QLabel(searchPanel);
    searchNote->setObjectName(QStringLiteral("FindNote"));
    searchNote->setWordWrap(true);
    searchLayout->addWidget(searchNote);
    results = new QListWidget(searchPanel);
    results->setObjectName(QStringLiteral("FindResults"));
    results->setUniformItemSizes(true);
    results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    searchLayout->addWidget(results, 1);
    side->addTab(searchPanel, QStringLiteral("Localizar"));
    searchTimer = new QTimer(this);

    scroller = new QScrollArea(splitter);
    scroller->setObjectName(QStringLiteral("ScrollBox"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setBackgroundRole(QPalette::Dark);
    canvas = new PageCanvas(*this);
    scroller->setWidget(canvas);
    // The canvas gets its size from updateCanvasSize, not from the scroll area; a canvas larger
    // than the viewport is what brings up the scroll bars.
    scroller->setWidgetResizable(false);
    // The filter sees wheel events before the scroll area does, so that eventFilter can take those
    // with Ctrl for zooming.
    scroller->viewport()->installEventFilter(this);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The wider of the two needs wins: the tab titles, or a thumbnail with its margins and scroll
    // bar. With a scroll bar of 17 pixels the second is 150 + 16 + 17 + 8 = 191.
    const int sideWidth = std::max(side->tabBar()->sizeHint().width(),
                                   thumbnailWidthPx + 2 * 8 + thumbnails->verticalScrollBar()->sizeHint().width() + 8);
    side->setMinimumWidth(sideWidth);
    splitter->setSizes({sideWidth, 800});

    // Outline nodes and thumbnails both give their page number under Qt::UserRole, so one handler
    // serves both. A node without a number gives 0, which gotoPage turns into page 1.
    const auto goToNode = [this](const QModelIndex &index) { gotoPage(index.data(Qt::UserRole).toInt()); };
    connect(outline, &QTreeView::activated, this, goToNode);
    connect(outline, &QTreeView::clicked, this, goToNode);
    connect(thumbnails, &QListView::clicked, this, goToNode);
    connect(searchBox, &QLineEdit::returnPressed, this, [this] { guarded([this] { findNext(); }); });
    auto *findAgain = new QShortcut(QKeySequence(Qt::Key_F3), this);
    findAgain->setContext(Qt::WindowShortcut);
    connect(findAgain, &QShortcut::activated, this, [this] { guarded([this] { findNext(); }); });
    connect(stopButton, &QPushButton::clicked, this, [this] { stopSearch(); });
    connect(results, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { guarded([this, item] { showMatch(results->row(item)); }); });
    connect(results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { guarded([this, item] { showMatch(results->row(item)); }); });
    connect(searchTimer, &QTimer::timeout, this, [this] {
        guarded([this] {
            try {
                searchSomePages();
            } catch (...) {
                // Called before the exception goes on to guarded, which then shows its message.
                runSearch(false);
                throw;
            }
        });
    });
    // Thumbnails are drawn only for the pages in sight, when they come into sight.
    connect(side, &QTabWidget::currentChanged, this, [this] { guarded([this] { drawVisibleThumbnails(); }); });
    connect(thumbnails->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { guarded([this] { drawVisibleThumbnails(); }); });
}

// Turns a std::exception from work into a status text. Slots and event handlers go through it
// because Qt does not support exceptions passing through its event loop; other exception types are
// not caught.
template <class Work> void ReportViewer::guarded(Work &&work)
{
    try {
        work();
    } catch (const std::exception &failure) {
        setStatus(QString::fromStdString(failure.what()));
    }
}

ReportViewer::~ReportViewer()
{
    cancelled = true;
    // The report may have been attached to another viewer since, and that link must stay.
    if (attached != nullptr && attached->screen == this)
        attached->screen = nullptr;
}

void ReportViewer::setReport(Report *report)
{
    if (attached != nullptr && attached->screen == this)
        attached->screen = nullptr;
    attached = report;
    if (attached != nullptr)
        attached->screen = this;
    forgetSearch();
    pages.clear();
    shown = 0;
    finished = false;
    outlineNodes->clear();
    thumbnailPictures->setPageCount(0);
    // With shown at 0 there is no paper size, so the canvas falls back to 297 x 210 mm.
    updateCanvasSize();
}

// Called from the report's destructor. The pages already stored can still be looked at, but
// savePdf refuses and print does nothing without a report. Setting cancelled makes the page
// callback in layOut return false.
void ReportViewer::reportDestroyed(const Report &report)
{
    if (&report != attached)
        return;
    attached = nullptr;
    cancelled = true;
}

int ReportViewer::generate()
{
    // generate can be called again from an event handled inside layOut; that inner call changes
    // nothing and returns the number of pages so far.
    if (attached == nullptr || running)
        return pages.count();
    printWanted = false;
    afterRun.clear();
    try {
        layOut();
    } catch (...) {
        printWanted = false; // a failed run prints nothing
        afterRun.clear();
        throw;
    }
    // The list is moved out before anything runs, so afterRun is empty by the time the work is
    // done. Printing comes first, then the waiting work in the order it was asked for; a cancelled
    // run drops both.
    std::vector<std::function<void()>> waiting = std::exchange(afterRun, {});
    if (std::exchange(printWanted, false) && finished && attached != nullptr)
        printPages(*attached, pages, attached->showPrintDialog);
    if (finished)
        for (const std::function<void()> &work : waiting)
            work();
    return pages.count();
}

void ReportViewer::layOut()
{
    forgetSearch();
    pages.clear();
    outlineNodes->clear();
    thumbnailPictures->setPageCount(0);
    shown = 0;
    wanted = 0;
    cancelled = false;
    finished = false;
    running = true;
    // Clears running on every way out, an exception included. Otherwise generate would refuse each
    // later run and requests would wait for an end that never comes.
    struct Running {
        bool &flag;
        ~Running() { flag = false; }
    } runningGuard{running};
    sinceEvents.start();
    Generator generator(*attached);
    setStatus(QStringLiteral("Gerando o relatório..."));
    // A run that fails says so on the status line: the window keeps what was laid out.
    struct FailureStatus {
        ReportViewer &viewer;
        // Compared in the destructor: a higher count means that this scope is being left by a new
        // exception, not by a normal return.
        int exceptions = std::uncaught_exceptions();
        ~FailureStatus()
        {
            if (std::uncaught_exceptions() > exceptions)
                viewer.setStatus(QStringLiteral("O relatório não pôde ser gerado."));
        }
    } failureStatus{*this};
    generator.run([&](Page &&page) {
        pageArrived(std::move(page));
        // Keep the window alive while pages are laid out: paint, answer clicks and keys.
        if (pages.count() == 1 || sinceEvents.elapsed() > 40) {
            // The outline and the page count are brought up to date before events are handled, so
            // that clicks and painting meet views that match the store.
            catchUpViews(generator.outline());
            drawVisibleThumbnails();
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        // Read after the events, so a cancellation that arrived during them stops the run at this
        // page.
        return !cancelled;
    });
    catchUpViews(generator.outline());
    drawVisibleThumbnails();
    // The pages of a cancelled run stay visible, but savePdf and whenComplete do not accept them.
    finished = !cancelled;
    if (shown == 0 && !pages.empty())
        display(1);
    // Still set when the page asked for never came: a wish for page 50 in a report of 12 shows
    // page 12, and lastPage's INT_MAX shows the last one.
    if (wanted > 0)
        display(std::min(wanted, pages.count()));
    setStatus(pages.empty() ? QStringLiteral("Nenhuma página gerada")
                            : QStringLiteral("Página %1 de %2").arg(shown).arg(pages.count()));
}

void ReportViewer::pageArrived(Page &&page)
{
    // Stored first, because display ignores numbers beyond pages.count().
    pages.append(page);
    const int number = pages.count();
    if (number == 1)
        display(1);
    if (wanted == number) {
        wanted = 0;
        display(number);
    }
    if (number == 1 || sinceEvents.elapsed() > 40)
        setStatus(progressText());
}

QString ReportViewer::progressText() const
{
    // A waiting print is named before waiting work when there are both.
    if (printWanted)
        return QStringLiteral("Gerando… página %1 (imprime ao terminar)").arg(pages.count());
    if (!afterRun.empty())
        return QStringLiteral("Gerando… página %1 (grava ao terminar)").arg(pages.count());
    return QStringLiteral("Gerando… página %1").arg(pages.count());
}

// During a run the work is queued and generate runs it after a complete one; after a complete run
// it is done at once. With no complete run it throws, so callers need to handle the exception.
void ReportViewer::whenComplete(std::function<void()> work)
{
    if (running) {
        afterRun.push_back(std::move(work));
        setStatus(progressText());
        return;
    }
    if (!finished)
        throw std::runtime_error("O relatório não foi gerado por inteiro: visualize-o de novo para gravá-lo.");
    work();
}

int ReportViewer::savePdf(const QString &fileName)
{
    Q_ASSERT(!running); // the pages are those of one whole run
    if (attached == nullptr || !finished)
        throw std::runtime_error("O relatório não foi gerado por inteiro: visualize-o de novo para gravá-lo.");
    const int total = pages.count();
    QElapsedTimer sinceShown;
    sinceShown.start();
    setStatus(QStringLiteral("Gravando o PDF… página 0 de %1").arg(total));
    const int written = writePdfPages(*attached, pages, fileName, [&](int page) {
        // Updates come at most every 40 milliseconds, since each one runs the event loop; the last
        // page is reported in any case.
        if (sinceShown.elapsed() < 40 && page < total)
            return;
        setStatus(QStringLiteral("Gravando o PDF… página %1 de %2").arg(page).arg(total));
        // Paint the status, but take no click or key while the file is written.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        sinceShown.restart();
    });
    setStatus(QStringLiteral("Página %1 de %2").arg(shown).arg(pages.count()));
    return written;
}

void ReportViewer::showSearch()
{
    // The tab widget knows its pages, not what is in them, so the box's parent panel is passed.
    side->setCurrentWidget(searchBox->parentWidget());
    searchBox->setFocus(Qt::ShortcutFocusReason);
    searchBox->selectAll();
}

void ReportViewer::catchUpViews(const std::vector<OutlineNode> &outline)
{
    outlineNodes->catchUp(outline);
    thumbnailPictures->setPageCount(pages.count());
}

std::shared_ptr<const Page> ReportViewer::page(int number) const
{
    return pages.page(number);
}

void ReportViewer::display(int number)
{
    if (number < 1 || number > pages.count())
        return;
    // The thumbnail row must exist before markCurrentThumbnail looks for it, as the views may lag
    // behind the store during a run.
    thumbnailPictures->setPageCount(pages.count());
    const bool changed = number != shown;
    // Set before updateCanvasSize, which takes the paper size of the page in shown.
    shown = number;
    updateCanvasSize();
    canvas->update();
    // During a run the status line belongs to the progress text.
    if (!running)
        setStatus(QStringLiteral("Página %1 de %2").arg(shown).arg(pages.count()));
    markCurrentThumbnail();
    if (changed)
        emit pageChanged();
}

void ReportViewer::repaintPage()
{
    canvas->update();
}

void ReportViewer::markCurrentThumbnail()
{
    // Rows count from 0 and pages from 1; with shown at 0 the index is invalid and nothing is
    // marked.
    const QModelIndex item = thumbnailPictures->index(shown - 1);
    if (!item.isValid() || thumbnails->currentIndex() == item)
        return;
    // The selection follows the page here, so the list's own signals are held back while it is
    // moved.
    const QSignalBlocker quiet(thumbnails);
    thumbnails->setCurrentIndex(item);
    thumbnails->scrollTo(item, QAbstractItemView::EnsureVisible);
}

void ReportViewer::firstPage()
{
    gotoPage(1);
}

void ReportViewer::priorPage()
{
    gotoPage(shown - 1);
}

void ReportViewer::nextPage()
{
    gotoPage(shown + 1);
}

void ReportViewer::lastPage()
{
    if (running) {
        // No arriving page has this number, so pageArrived leaves it alone and the end of layOut
        // turns it into the last page.
        wanted = INT_MAX;
        setStatus(QStringLiteral("Aguardando a última página..."));
        return;
    }
    gotoPage(pages.count());
}

void ReportViewer::gotoPage(int number)
{
    // Besides having nothing to show, an empty store would give std::clamp an upper bound of 0
    // below its lower bound of 1, which is undefined.
    if (pages.empty())
        return;
    if (number > pages.count() && running) {
        wanted = number; // shown when it arrives
        setStatus(QStringLiteral("Aguardando a página %1...").arg(number));
        return;
    }
    // priorPage on page 1 asks for 0 and stays on 1; nextPage on the last page stays there once
    // the run is over.
    display(std::clamp(number, 1, pages.count()));
}

void ReportViewer::setStatus(const QString &text)
{
    const QString notice = attached != nullptr ? attached->notice : QString();
    const QString shown = notice.isEmpty() ? text : text + QStringLiteral(" — ") + notice;
    // The comparison includes the notice, so a changed notice is announced even when the text is
    // the same, while repeats emit no signal.
    if (shown == status)
        return;
    status = shown;
    emit statusChanged();
}

void ReportViewer::setZoomSetting(Zoom zoom)
{
    zoomMode = zoom;
    if (zoom != Zoom::Percentage)
        percentage = 100;
    updateCanvasSize();
    canvas->update();
}

void ReportViewer::setZoomPercentage(int percent)
{
    zoomMode = Zoom::Percentage;
    percentage = std::max(1, percent);
    updateCanvasSize();
    canvas->update();
}

// Gives the scale for the page in shown. With room for 891 x 500 pixels and a 297 x 210 mm page,
// PageWidth gives 891 / 297 = 3, and WholePage takes the smaller of 3 and 500 / 210 = 2.38. The
// floor of 0.1 keeps the scale positive when the window is smaller than the margins.
double ReportViewer::pixelsPerMm() const
{
    const QSizeF paper = pages.paperMm(shown);
    const double widthMm = paper.isEmpty() ? 297.0 : paper.width();
    const double heightMm = paper.isEmpty() ? 210.0 : paper.height();
    const QSize room = scroller->viewport()->size() - QSize(2 * deadSpacePx, 2 * deadSpacePx);
    switch (zoomMode) {
    case Zoom::PageWidth:
        return std::max(0.1, room.width() / widthMm);
    case Zoom::WholePage:
        return std::max(0.1, std::min(room.width() / widthMm, room.height() / heightMm));
    case Zoom::Percentage:
        break;
    }
    return screenPixelsPerMm * percentage / 100.0;
}

// Must run after each change of page, zoom or window size, since pixelsPerMm depends on all three.
// At 100 percent a 297 mm page is 1122 pixels wide plus the dead space on both sides.
void ReportViewer::updateCanvasSize()
{
    const double scale = pixelsPerMm();
    const QSizeF paper = pages.paperMm(shown);
    const double widthMm = paper.isEmpty() ? 297.0 : paper.width();
    const double heightMm = paper.isEmpty() ? 210.0 : paper.height();
    canvas->resize(int(widthMm * scale) + 2 * deadSpacePx, int(heightMm * scale) + 2 * deadSpacePx);
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateCanvasSize();
}

bool ReportViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == scroller->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One notch of an ordinary wheel is 120 units.
            const int steps = wheel->angleDelta().y() / 120;
            if (steps != 0) {
                // From the size on screen now, whatever the setting: a tenth more or less a notch.
                const int now = int(std::lround(pixelsPerMm() / screenPixelsPerMm * 100));
                // A page fitted at 83 percent goes to 93 with one notch up. setZoomPercentage also
                // leaves the fitting modes, so the page no longer follows the window size.
                setZoomPercentage(std::clamp(now + 10 * steps, minimumZoomPercent, maximumZoomPercent));
            }
            // Taking the event keeps the page from scrolling while it is zoomed.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Prints the stored pages when they are complete, waits for the end of a run in progress, and
// otherwise has the report printed through printToDevices.
void ReportViewer::print()
{
    if (attached == nullptr)
        return;
    if (running) {
        printWanted = true; // printed by generate() from the pages of this run
        setStatus(progressText());
        return;
    }
    if (finished) {
        printPages(*attached, pages, attached->showPrintDialog);
        return;
    }
    const QString device = attached->deviceType;
    attached->deviceType = QStringLiteral("Printer");
    // Puts the device type back even if printing throws, so that a report meant for the screen
    // stays one.
    struct Restore {
        Report &report;
        QString device;
        ~Restore() { report.deviceType = device; }
    } restore{*attached, device};
    printToDevices(*attached);
}

} // namespace report

namespace report {

// Fills in the missing pictures of the rows in sight. It returns at once while the thumbnail tab
// is hidden; the change of tab calls it again. Reading a page can throw, which is why the slots
// call it through guarded.
void ReportViewer::drawVisibleThumbnails()
{
    if (!thumbnails->isVisible() || thumbnailPictures->pageCount() == 0)
        return;
    const QRect sight = thumbnails->viewport()->rect();
    const QSize size = thumbnails->iconSize();
    // The rows stand one under another: find the first in sight by halving, then walk down.
    int first = 0;
    int last = thumbnailPictures->pageCount() - 1;
    // Keeps the first row in sight between first and last, relying on row bottoms that grow
    // downwards. 1000 pages take about ten steps instead of a thousand calls of visualRect.
    while (first < last) {
        const int middle = (first + last) / 2;
        if (thumbnails->visualRect(thumbnailPictures->index(middle)).bottom() < sight.top())
            first = middle + 1;
        else
            last = middle;
    }
    for (int row = first; row < thumbnailPictures->pageCount(); ++row) {
        const QRect box = thumbnails->visualRect(thumbnailPictures->index(row));
        if (box.top() > sight.bottom())
            break;
        const int number = row + 1;
        if (thumbnailPictures->hasPicture(number) || !box.intersects(sight))
            continue;
        const std::shared_ptr<const Page> shownPage = page(number);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        // The smaller ratio makes the whole sheet fit. An A4 portrait page in 150 x 106 pixels
        // takes 106 / 297 = 0.357 pixels per millimetre and so fills about 75 pixels of the width,
        // from the left edge.
        paintPage(painter, *shownPage, std::min(size.width() / shownPage->widthMm, size.height() / shownPage->heightMm));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::gray); // the sheet's edge on the white list
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        // Painting must be over before the image is turned into a pixmap.
        painter.end();
        thumbnailPictures->setPicture(number, QIcon(QPixmap::fromImage(picture)));
    }
}

} // namespace report
