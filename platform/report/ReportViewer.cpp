#include "platform/report/ReportViewer.h"

#include <exception>

#include "platform/report/Devices.h"
#include "platform/report/Generator.h"
#include "platform/report/PagePainter.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace report {

namespace {
constexpr int deadSpacePx = 30;
constexpr int thumbnailWidthPx = 150;
constexpr double screenPixelsPerMm = 96.0 / 25.4;
} // namespace

// The white page drawn at the viewer's zoom.
class PageCanvas : public QWidget {
public:
    explicit PageCanvas(ReportViewer &owner) : viewer(owner) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QString marked;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const Page *current = viewer.page(viewer.absolutePageNo());
        if (current == nullptr)
            return;
        const double scale = viewer.pixelsPerMm();
        const QRectF paper(deadSpacePx, deadSpacePx, current->widthMm * scale, current->heightMm * scale);
        painter.fillRect(paper.translated(3, 3), Qt::black);
        painter.fillRect(paper, Qt::white);
        painter.translate(paper.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        paintPage(painter, *current, scale);
        if (!marked.isEmpty()) {
            for (const TextItem *text : current->texts()) {
                if (text->text.contains(marked, Qt::CaseInsensitive)) {
                    const QRectF box(text->boxMm.left() * scale, text->boxMm.top() * scale,
                                     text->boxMm.width() * scale, text->boxMm.height() * scale);
                    painter.fillRect(box, QColor(255, 255, 0, 90));
                }
            }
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
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignHCenter | Qt::AlignTop;
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignBottom;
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
    outline = new QTreeWidget(side);
    outline->setObjectName(QStringLiteral("Outline"));
    outline->header()->hide();
    side->addTab(outline, QStringLiteral("Estrutura"));
    // One column of pages a person can read, the page number under each.
    thumbnails = new QListWidget(side);
    thumbnails->setObjectName(QStringLiteral("Thumbnails"));
    thumbnails->setViewMode(QListView::ListMode);
    thumbnails->setFlow(QListView::TopToBottom);
    thumbnails->setWrapping(false);
    thumbnails->setMovement(QListView::Static);
    thumbnails->setUniformItemSizes(true);
    thumbnails->setSpacing(4);
    thumbnails->setIconSize(QSize(thumbnailWidthPx, thumbnailWidthPx * 210 / 297));
    thumbnails->setItemDelegate(new NumberUnderPicture(thumbnails));
    thumbnails->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    thumbnails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    thumbnails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    side->addTab(thumbnails, QStringLiteral("Miniaturas"));
    auto *searchPanel = new QWidget(side);
    auto *searchLayout = new QVBoxLayout(searchPanel);
    searchBox = new QLineEdit(searchPanel);
    searchBox->setObjectName(QStringLiteral("FindText"));
    searchBox->setPlaceholderText(QStringLiteral("<FindText>"));
    searchLayout->addWidget(searchBox);
    searchLayout->addStretch();
    side->addTab(searchPanel, QStringLiteral("Localizar"));

    scroller = new QScrollArea(splitter);
    scroller->setObjectName(QStringLiteral("ScrollBox"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setBackgroundRole(QPalette::Dark);
    canvas = new PageCanvas(*this);
    scroller->setWidget(canvas);
    scroller->setWidgetResizable(false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    const int sideWidth = std::max(side->tabBar()->sizeHint().width(),
                                   thumbnailWidthPx + 2 * 8 + thumbnails->verticalScrollBar()->sizeHint().width() + 8);
    side->setMinimumWidth(sideWidth);
    splitter->setSizes({sideWidth, 800});

    connect(outline, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        gotoPage(item->data(0, Qt::UserRole).toInt());
    });
    connect(outline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        gotoPage(item->data(0, Qt::UserRole).toInt());
    });
    connect(thumbnails, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        gotoPage(item->data(Qt::UserRole).toInt());
    });
    connect(searchBox, &QLineEdit::returnPressed, this, [this] { findText(searchBox->text()); });
    // Thumbnails are drawn only for the pages in sight, when they come into sight.
    connect(side, &QTabWidget::currentChanged, this, [this] { drawVisibleThumbnails(); });
    connect(thumbnails->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { drawVisibleThumbnails(); });
}

ReportViewer::~ReportViewer()
{
    cancelled = true;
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
    pages.clear();
    nodes.clear();
    shown = 0;
    finished = false;
    outline->clear();
    thumbnails->clear();
    updateCanvasSize();
}

void ReportViewer::reportDestroyed(const Report &report)
{
    if (&report != attached)
        return;
    attached = nullptr;
    cancelled = true;
}

int ReportViewer::generate()
{
    if (attached == nullptr || running)
        return int(pages.size());
    pages.clear();
    nodes.clear();
    outline->clear();
    thumbnails->clear();
    shown = 0;
    wanted = 0;
    cancelled = false;
    finished = false;
    running = true;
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
        int exceptions = std::uncaught_exceptions();
        ~FailureStatus()
        {
            if (std::uncaught_exceptions() > exceptions)
                viewer.setStatus(QStringLiteral("O relatório não pôde ser gerado."));
        }
    } failureStatus{*this};
    generator.run([&](Page &&page) {
        pageArrived(std::move(page));
        nodes = generator.outline();
        // Keep the window alive while pages are laid out: paint, answer clicks and keys.
        if (pages.size() == 1 || sinceEvents.elapsed() > 40) {
            refreshOutline();
            drawVisibleThumbnails();
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
        return !cancelled;
    });
    nodes = generator.outline();
    refreshOutline();
    drawVisibleThumbnails();
    finished = !cancelled;
    if (shown == 0 && !pages.empty())
        display(1);
    if (wanted > 0)
        display(std::min(wanted, int(pages.size())));
    setStatus(pages.empty() ? QStringLiteral("Nenhuma página gerada")
                            : QStringLiteral("Página %1 de %2").arg(shown).arg(pages.size()));
    return int(pages.size());
}

void ReportViewer::pageArrived(Page &&page)
{
    pages.push_back(std::move(page));
    const int number = int(pages.size());
    auto *thumbnail = new QListWidgetItem(QString::number(number), thumbnails);
    thumbnail->setData(Qt::UserRole, number);
    if (number == 1)
        display(1);
    if (wanted == number) {
        wanted = 0;
        display(number);
    }
    if (number == 1 || sinceEvents.elapsed() > 40)
        setStatus(QStringLiteral("Gerando… página %1").arg(number));
}

void ReportViewer::refreshOutline()
{
    if (outline->topLevelItemCount() > 0 && size_t(outline->topLevelItemCount()) >= nodes.size())
        return;
    outline->clear();
    QTreeWidgetItem *group = nullptr;
    for (const OutlineNode &node : nodes) {
        QTreeWidgetItem *item = nullptr;
        if (node.level == 0 || group == nullptr) {
            item = new QTreeWidgetItem(outline);
            if (node.level == 0)
                group = item;
        } else {
            item = new QTreeWidgetItem(group);
        }
        item->setText(0, node.caption);
        item->setData(0, Qt::UserRole, node.page);
    }
}

const Page *ReportViewer::page(int number) const
{
    if (number < 1 || number > int(pages.size()))
        return nullptr;
    return &pages[size_t(number - 1)];
}

void ReportViewer::display(int number)
{
    if (number < 1 || number > int(pages.size()))
        return;
    const bool changed = number != shown;
    shown = number;
    canvas->marked = marked;
    updateCanvasSize();
    canvas->update();
    if (!running)
        setStatus(QStringLiteral("Página %1 de %2").arg(shown).arg(pages.size()));
    markCurrentThumbnail();
    if (changed)
        emit pageChanged();
}

void ReportViewer::markCurrentThumbnail()
{
    QListWidgetItem *item = thumbnails->item(shown - 1);
    if (item == nullptr || thumbnails->currentItem() == item)
        return;
    const QSignalBlocker quiet(thumbnails);
    thumbnails->setCurrentItem(item);
    thumbnails->scrollToItem(item, QAbstractItemView::EnsureVisible);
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
        wanted = INT_MAX;
        setStatus(QStringLiteral("Aguardando a última página..."));
        return;
    }
    gotoPage(int(pages.size()));
}

void ReportViewer::gotoPage(int number)
{
    if (pages.empty())
        return;
    if (number > int(pages.size()) && running) {
        wanted = number; // shown when it arrives
        setStatus(QStringLiteral("Aguardando a página %1...").arg(number));
        return;
    }
    display(std::clamp(number, 1, int(pages.size())));
}

void ReportViewer::setStatus(const QString &text)
{
    if (text == status)
        return;
    status = text;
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

double ReportViewer::pixelsPerMm() const
{
    const Page *current = page(shown);
    const double widthMm = current ? current->widthMm : 297.0;
    const double heightMm = current ? current->heightMm : 210.0;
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

void ReportViewer::updateCanvasSize()
{
    const double scale = pixelsPerMm();
    const Page *current = page(shown);
    const double widthMm = current ? current->widthMm : 297.0;
    const double heightMm = current ? current->heightMm : 210.0;
    canvas->resize(int(widthMm * scale) + 2 * deadSpacePx, int(heightMm * scale) + 2 * deadSpacePx);
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateCanvasSize();
}

void ReportViewer::print()
{
    if (attached == nullptr)
        return;
    if (finished) {
        printPages(*attached, pages, attached->showPrintDialog);
        return;
    }
    const QString device = attached->deviceType;
    attached->deviceType = QStringLiteral("Printer");
    struct Restore {
        Report &report;
        QString device;
        ~Restore() { report.deviceType = device; }
    } restore{*attached, device};
    printToDevices(*attached);
}

bool ReportViewer::findText(const QString &text)
{
    marked = text;
    if (text.isEmpty())
        return false;
    const int count = int(pages.size());
    for (int offset = 0; offset < count; ++offset) {
        const int number = (std::max(shown, 1) - 1 + offset) % count + 1;
        for (const TextItem *item : pages[size_t(number - 1)].texts()) {
            if (item->text.contains(text, Qt::CaseInsensitive)) {
                display(number);
                canvas->marked = text;
                canvas->update();
                return true;
            }
        }
    }
    return false;
}

} // namespace report

namespace report {

void ReportViewer::drawVisibleThumbnails()
{
    if (!thumbnails->isVisible())
        return;
    const QRect sight = thumbnails->viewport()->rect();
    const QSize size = thumbnails->iconSize();
    for (int index = 0; index < thumbnails->count(); ++index) {
        QListWidgetItem *item = thumbnails->item(index);
        if (!item->icon().isNull() || !thumbnails->visualItemRect(item).intersects(sight))
            continue;
        const Page *shownPage = page(item->data(Qt::UserRole).toInt());
        if (shownPage == nullptr)
            continue;
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPage(painter, *shownPage, std::min(size.width() / shownPage->widthMm, size.height() / shownPage->heightMm));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(Qt::gray); // the sheet's edge on the white list
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        painter.end();
        item->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
}

} // namespace report
