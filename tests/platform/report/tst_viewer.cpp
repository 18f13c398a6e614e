#include "platform/report/Devices.h"
#include "platform/report/ReportViewer.h"
#include "tests/platform/report/FileSizeLimit.h"
#include "tests/platform/report/PdfPages.h"
#include "tests/platform/report/ReportFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

using namespace report;

// The screen viewer: generating through the "Screen" device, the first page on screen before the
// run ends, paging (also to pages not generated yet), zoom, outline and text search.
class ViewerTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fixture = std::make_unique<ReportFixture>();
        fixture->build(QStringLiteral("select material, almox from estoque order by material, almox"));
        viewer = std::make_unique<ReportViewer>();
        viewer->resize(1000, 700);
        viewer->setReport(fixture->main.get());
    }
    void cleanup()
    {
        setPrintDialog({});
        viewer.reset();
        fixture.reset();
    }
    void showsTheFirstPageWhileGenerating();
    void aReportsNoticeFollowsTheStatus();
    void pagesAndNotifies();
    void failedRunSaysSo();
    void waitsForAPageNotGeneratedYet();
    void zooms();
    void outlineAndSearch();
    void cancelStopsTheRun();
    void drawsThumbnailsInSight();
    void thumbnailsFormOneColumnAndFollowThePage();
    void sideTabsAllInSight();
    void reportDyingFirstLeavesThePagesShown();
    void longReportPagesComeBackAsGenerated();
    void aFullDiskFailsTheRun();
    void printAskedWhileGeneratingWaitsForTheRun_data();
    void searchListsEveryMatchAndGoesToThem();
    void searchWithoutMatchSaysSo();
    void searchCanBeStopped();
    void printAskedWhileGeneratingWaitsForTheRun();

private:
    // The Localizar tab's parts, found by name.
    template <class Part> Part *searchPart(const char *name) const
    {
        return viewer->findChild<Part *>(QString::fromLatin1(name));
    }
    // Shows the viewer with its Localizar tab and the focus in the search box, holding text.
    QLineEdit *openSearch(const QString &text)
    {
        viewer->show();
        sideTabs()->setCurrentIndex(2);
        viewer->activateWindow();
        if (!QTest::qWaitForWindowActive(viewer.get()))
            return nullptr;
        QLineEdit *box = searchPart<QLineEdit>("FindText");
        box->setFocus();
        box->setText(text);
        return box;
    }
    // The tabs beside the page: outline, thumbnails, text search.
    QTabWidget *sideTabs() const
    {
        return qobject_cast<QTabWidget *>(viewer->thumbnailView()->parentWidget()->parentWidget());
    }

    std::unique_ptr<ReportFixture> fixture;
    std::unique_ptr<ReportViewer> viewer;
};

void ViewerTest::showsTheFirstPageWhileGenerating()
{
    QList<int> shownAtGroup;
    QStringList statusAtGroup;
    fixture->onGroupHeader = [&] {
        shownAtGroup << viewer->absolutePageNo();
        statusAtGroup << viewer->statusText();
    };
    QCOMPARE(printToDevices(*fixture->main), 3); // the "Screen" device is the attached viewer
    // Group 1 starts before any page exists; groups 2 and 3 find page 1 already on screen.
    QCOMPARE(shownAtGroup, QList<int>({0, 1, 1}));
    QCOMPARE(statusAtGroup[1], QStringLiteral("Gerando… página 1"));
    QCOMPARE(viewer->statusText(), QStringLiteral("Página 1 de 3"));
    QVERIFY(viewer->complete());
}

// A notice the report's events set (where the run reads) stays on the status line, once, beside
// the progress and the page shown.
void ViewerTest::aReportsNoticeFollowsTheStatus()
{
    const QString notice = QString::fromUtf8("Servidor de leitura 40 s atrasado (limite de 30 s): lendo no servidor principal.");
    fixture->main->beforePrint = [&] { fixture->main->notice = notice; };
    QStringList statusAtGroup;
    fixture->onGroupHeader = [&] { statusAtGroup << viewer->statusText(); };
    QCOMPARE(printToDevices(*fixture->main), 3);
    QCOMPARE(statusAtGroup[1], QString::fromUtf8("Gerando… página 1 — ") + notice);
    QCOMPARE(viewer->statusText(), QString::fromUtf8("Página 1 de 3 — ") + notice);
    viewer->nextPage();
    QCOMPARE(viewer->statusText(), QString::fromUtf8("Página 2 de 3 — ") + notice);
    QCOMPARE(viewer->statusText().count(notice), 1);
}

void ViewerTest::failedRunSaysSo()
{
    int groups = 0;
    fixture->onGroupHeader = [&] {
        if (++groups == 2)
            throw std::runtime_error("ORA-03113: end-of-file on communication channel");
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, viewer->generate());
    QCOMPARE(viewer->statusText(), QString::fromUtf8("O relatório não pôde ser gerado."));
}

void ViewerTest::pagesAndNotifies()
{
    viewer->generate();
    QSignalSpy pageChanges(viewer.get(), &ReportViewer::pageChanged);
    viewer->nextPage();
    QCOMPARE(viewer->absolutePageNo(), 2);
    viewer->lastPage();
    QCOMPARE(viewer->absolutePageNo(), 3);
    viewer->nextPage(); // past the end: stays
    QCOMPARE(viewer->absolutePageNo(), 3);
    viewer->gotoPage(-4);
    QCOMPARE(viewer->absolutePageNo(), 1);
    viewer->priorPage();
    QCOMPARE(viewer->absolutePageNo(), 1);
    QCOMPARE(pageChanges.count(), 3);
    QCOMPARE(viewer->statusText(), QStringLiteral("Página 1 de 3"));
}

void ViewerTest::waitsForAPageNotGeneratedYet()
{
    bool asked = false;
    fixture->onGroupHeader = [&] {
        if (!asked && viewer->pageCount() == 1) {
            asked = true;
            viewer->gotoPage(3); // not laid out yet
            QCOMPARE(viewer->absolutePageNo(), 1);
        }
    };
    viewer->generate();
    QVERIFY(asked);
    QCOMPARE(viewer->absolutePageNo(), 3);
}

// Sizes worked out by hand for the A4 landscape page (297 x 210 mm) at 96 pixels an inch, with 30 px
// of dead space around it; the fitted settings are judged by what shows: the page fills the room.
void ViewerTest::zooms()
{
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
    viewer->generate();
    QWidget *canvas = viewer->scrollBox()->widget();
    viewer->setZoomPercentage(100);
    QCOMPARE(viewer->pixelsPerMm(), 96.0 / 25.4);
    QCOMPARE(canvas->size(), QSize(1122 + 60, 793 + 60)); // 297 mm = 1122.5 px, 210 mm = 793.7 px
    viewer->setZoomPercentage(50);
    QCOMPARE(canvas->size(), QSize(561 + 60, 396 + 60));
    viewer->setZoomPercentage(10);
    QCOMPARE(canvas->size(), QSize(112 + 60, 79 + 60));
    QWidget *room = viewer->scrollBox()->viewport();
    viewer->setZoomSetting(ReportViewer::Zoom::PageWidth);
    QTest::qWait(0);
    // The page and its dead space as wide as the room: nothing to scroll sideways.
    QVERIFY2(qAbs(canvas->width() - room->width()) <= 1, qPrintable(QStringLiteral("%1 in %2").arg(canvas->width()).arg(room->width())));
    QCOMPARE(viewer->scrollBox()->horizontalScrollBar()->maximum(), 0);
    viewer->setZoomSetting(ReportViewer::Zoom::WholePage);
    QTest::qWait(0);
    // All of the page in sight, as large as the room allows: one side fills it.
    QVERIFY(canvas->width() <= room->width() && canvas->height() <= room->height());
    QVERIFY(room->width() - canvas->width() <= 1 || room->height() - canvas->height() <= 1);
    QCOMPARE(viewer->scrollBox()->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(viewer->scrollBox()->verticalScrollBar()->maximum(), 0);
}

void ViewerTest::outlineAndSearch()
{
    fixture->connection->execute(QStringLiteral("update serie set usuario = 'BETO' where material = 20"));
    viewer->generate();
    QAbstractItemModel *outline = viewer->outlineView()->model();
    QCOMPARE(outline->rowCount(), 3);
    const QModelIndex group = outline->index(1, 0);
    QCOMPARE(group.data().toString(), QStringLiteral("20"));
    QCOMPARE(outline->rowCount(group), 1);
    QCOMPARE(outline->index(0, 0, group).data().toString(), QStringLiteral("Página 2"));
    viewer->findText(QStringLiteral("beto"));
    QTRY_VERIFY(!viewer->searching());
    QCOMPARE(viewer->absolutePageNo(), 2);
    QCOMPARE(viewer->matches().size(), size_t(1));
}

void ViewerTest::cancelStopsTheRun()
{
    fixture->onGroupHeader = [&] { viewer->cancelGeneration(); };
    QCOMPARE(viewer->generate(), 1);
    QVERIFY(!viewer->complete());
    QVERIFY(!fixture->driver->active());
}

void ViewerTest::drawsThumbnailsInSight()
{
    viewer->show();
    viewer->generate();
    QListView *thumbnails = viewer->thumbnailView();
    const auto picture = [&](int row) { return thumbnails->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>(); };
    QCOMPARE(thumbnails->model()->rowCount(), 3);
    QVERIFY(picture(0).isNull()); // not drawn while out of sight
    auto *tabs = qobject_cast<QTabWidget *>(thumbnails->parentWidget()->parentWidget());
    QVERIFY(tabs != nullptr);
    tabs->setCurrentWidget(thumbnails);
    QVERIFY(!picture(0).isNull());
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, thumbnails->visualRect(thumbnails->model()->index(2, 0)).center());
    QCOMPARE(viewer->absolutePageNo(), 3);
}

void ViewerTest::thumbnailsFormOneColumnAndFollowThePage()
{
    viewer->show();
    sideTabs()->setCurrentWidget(viewer->thumbnailView());
    viewer->generate();
    QListView *thumbnails = viewer->thumbnailView();
    const auto row = [&](int index) { return thumbnails->model()->index(index, 0); };
    QCOMPARE(thumbnails->model()->rowCount(), 3);
    QCOMPARE(thumbnails->iconSize().width(), 150);
    const QRect first = thumbnails->visualRect(row(0));
    for (int index = 0; index < 3; ++index) {
        const QRect box = thumbnails->visualRect(row(index));
        QCOMPARE(row(index).data().toString(), QString::number(index + 1)); // the number under the page
        QCOMPARE(box.left(), first.left());                                 // one column
        QVERIFY(box.width() >= 150);
        if (index > 0)
            QVERIFY(box.top() >= thumbnails->visualRect(row(index - 1)).bottom());
    }
    // The whole column fits the panel's width: nothing cut off at the right.
    QVERIFY(first.right() < thumbnails->viewport()->width());
    QCOMPARE(thumbnails->currentIndex().row(), 0);
    // A short list shows every page; make it short enough that the third is out of sight.
    thumbnails->setFixedHeight(first.height() + 20);
    QTest::qWait(0);
    viewer->gotoPage(3);
    QCOMPARE(thumbnails->currentIndex().row(), 2);
    QVERIFY(thumbnails->viewport()->rect().contains(thumbnails->visualRect(row(2))));
    viewer->firstPage();
    QCOMPARE(thumbnails->currentIndex().row(), 0);
    QVERIFY(thumbnails->viewport()->rect().contains(thumbnails->visualRect(row(0))));
}

void ViewerTest::sideTabsAllInSight()
{
    viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(viewer.get()));
    QTabWidget *side = sideTabs();
    QVERIFY(side != nullptr);
    QTabBar *bar = side->tabBar();
    QCOMPARE(bar->count(), 3);
    QCOMPARE(bar->tabText(2), QStringLiteral("Localizar"));
    for (int index = 0; index < bar->count(); ++index) {
        const QRect tab = bar->tabRect(index);
        QVERIFY2(tab.left() >= 0 && tab.right() < bar->width(), qPrintable(bar->tabText(index)));
        QVERIFY(tab.width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(index)));
    }
}

// A form may free its report before the preview window showing it; under the sanitizer build,
// a viewer that reached into the dead report aborts the test.
void ViewerTest::reportDyingFirstLeavesThePagesShown()
{
    QCOMPARE(viewer->generate(), 3);
    fixture->main.reset();
    QVERIFY(viewer->report() == nullptr);
    QCOMPARE(viewer->pageCount(), 3);
    viewer->gotoPage(2);
    QCOMPARE(viewer->absolutePageNo(), 2);
    QCOMPARE(viewer->generate(), 3); // nothing left to generate: the pages stay
    int dialogs = 0;
    setPrintDialog([&](QPrinter &) { return ++dialogs, false; });
    viewer->print(); // no report: nothing to print, and no print dialog
    QCOMPARE(dialogs, 0);
    viewer.reset();
}

// Thirty pages: more than the viewer keeps in memory, so most are read back from its file.
void ViewerTest::longReportPagesComeBackAsGenerated()
{
    fixture->connection->execute(QStringLiteral(
        "insert into estoque with recursive n(x) as (select 40 union all select x + 10 from n where x < 300) select x, 1 from n;"
        "insert into serie values (230, 'MAR/24', 5, 1, 'ZECA')"));
    const std::vector<Page> generated = fixture->runAll();
    QCOMPARE(generated.size(), size_t(30));
    const auto texts = [](const Page &page) {
        QStringList result;
        for (const TextItem *text : page.texts())
            result << text->name + QLatin1Char('=') + text->text;
        return result;
    };
    bool asked = false;
    fixture->onGroupHeader = [&] {
        if (!asked && viewer->pageCount() == 1) {
            asked = true;
            viewer->gotoPage(25);
        }
    };
    viewer->show();
    QCOMPARE(viewer->generate(), 30);
    QCOMPARE(viewer->absolutePageNo(), 25); // asked for while generating, shown when it came
    QCOMPARE(texts(*viewer->page(25)), texts(generated[24]));
    for (int number : {1, 9, 30, 2, 17}) {
        viewer->gotoPage(number);
        QCOMPARE(viewer->page(viewer->absolutePageNo())->number, number);
        QCOMPARE(texts(*viewer->page(number)), texts(generated[size_t(number - 1)]));
        QCOMPARE(viewer->page(number)->items.size(), generated[size_t(number - 1)].items.size());
    }
    QCOMPARE(viewer->page(2)->chart()->data.categories, QStringList({QStringLiteral("JAN/24")}));
    // Text search reads the pages back; only material 230, on page 23, has ZECA's series.
    viewer->firstPage();
    viewer->findText(QStringLiteral("zeca"));
    QTRY_VERIFY(!viewer->searching());
    QCOMPARE(viewer->absolutePageNo(), 23);
    // The outline lists each group with its page under it; a click on the page goes there.
    QTreeView *outline = viewer->outlineView();
    QCOMPARE(outline->model()->rowCount(), 30);
    const QModelIndex group = outline->model()->index(27, 0);
    QCOMPARE(group.data().toString(), QStringLiteral("280"));
    outline->expand(group);
    outline->scrollTo(outline->model()->index(0, 0, group));
    const QRect pageNode = outline->visualRect(outline->model()->index(0, 0, group));
    QVERIFY(!pageNode.isEmpty());
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, pageNode.center());
    QCOMPARE(viewer->absolutePageNo(), 28);
    // The thumbnails follow the page: those in sight far down the list are drawn, the ones passed over not.
    sideTabs()->setCurrentWidget(viewer->thumbnailView());
    viewer->gotoPage(20);
    const auto drawn = [&](int page) {
        return !viewer->thumbnailView()->model()->index(page - 1, 0).data(Qt::DecorationRole).value<QIcon>().isNull();
    };
    QVERIFY(drawn(20));
    QVERIFY(!drawn(10));
}

// Pages that cannot be kept end the run with its failure, never as blank pages.
void ViewerTest::aFullDiskFailsTheRun()
{
    bool failed = false; // checked with room again: a full disk takes the test's own log too
    {
        const FileSizeLimit full(0);
        try {
            viewer->generate();
        } catch (const std::runtime_error &) {
            failed = true;
        }
    }
    QVERIFY(failed);
    QCOMPARE(viewer->statusText(), QString::fromUtf8("O relatório não pôde ser gerado."));
    QVERIFY(!viewer->complete());
    QVERIFY(!fixture->driver->active()); // the run's queries were closed
}

void ViewerTest::printAskedWhileGeneratingWaitsForTheRun_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<int>("printedPages");
    QTest::newRow("run ends") << false << 3;
    QTest::newRow("run cancelled") << true << 0;
}

// Print asked for (twice) while pages are still laid out, as a click let in by the responsive
// window: no second run of the report starts under the first; the pages of the run are printed
// once it ends, and not at all when it is cancelled.
void ViewerTest::printAskedWhileGeneratingWaitsForTheRun()
{
    QFETCH(bool, cancelled);
    QFETCH(int, printedPages);
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("impresso.pdf"));
    int dialogs = 0;
    setPrintDialog([&](QPrinter &printer) {
        ++dialogs;
        printer.setOutputFileName(printed);
        return true;
    });
    int dialogsDuringRun = -1;
    fixture->onGroupHeader = [&] {
        if (dialogsDuringRun >= 0 || viewer->pageCount() != 1)
            return;
        viewer->print();
        viewer->print();
        QVERIFY(viewer->printWaiting());
        QCOMPARE(viewer->statusText(), QStringLiteral("Gerando… página 1 (imprime ao terminar)"));
        dialogsDuringRun = dialogs;
        if (cancelled)
            viewer->cancelGeneration();
    };
    viewer->generate();
    QCOMPARE(dialogsDuringRun, 0);
    QCOMPARE(fixture->events.count(QStringLiteral("report before")), 1); // one run only
    QCOMPARE(dialogs, printedPages > 0 ? 1 : 0);
    QCOMPARE(pdfPageCount(printed), printedPages);
    QVERIFY(!viewer->printWaiting());
}

// Every page holds the title once: three matches listed with their page and words; Enter starts
// at the page on screen, Enter and F3 go on (round to the first), a click on the list goes there.
void ViewerTest::searchListsEveryMatchAndGoesToThem()
{
    viewer->generate();
    viewer->gotoPage(2);
    QLineEdit *box = openSearch(QStringLiteral("estoque"));
    QVERIFY(box != nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!viewer->searching());
    auto *list = searchPart<QListWidget>("FindResults");
    QCOMPARE(list->count(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(list->item(row)->text(), QStringLiteral("Página %1: Gráfico Acompanhamento de Estoque").arg(row + 1));
    QCOMPARE(searchPart<QLabel>("FindNote")->text(), QStringLiteral("3 ocorrências de \"estoque\"."));
    QCOMPARE(viewer->absolutePageNo(), 2);
    QCOMPARE(viewer->currentMatch(), 1);
    // Only the word is marked: the match is "Estoque" within the title.
    const TextMatch &match = viewer->matches()[1];
    QCOMPARE(match.start, 26);
    QCOMPARE(match.length, 7);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(viewer->absolutePageNo(), 3);
    QTest::keyClick(box, Qt::Key_F3);
    QCOMPARE(viewer->absolutePageNo(), 1);
    QCOMPARE(list->currentRow(), 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(viewer->absolutePageNo(), 3);
    QCOMPARE(viewer->currentMatch(), 2);
}

void ViewerTest::searchWithoutMatchSaysSo()
{
    viewer->generate();
    QLineEdit *box = openSearch(QStringLiteral("parafuso"));
    QVERIFY(box != nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!viewer->searching());
    QCOMPARE(searchPart<QLabel>("FindNote")->text(), QStringLiteral("Nenhuma ocorrência de \"parafuso\"."));
    QCOMPARE(viewer->statusText(), QStringLiteral("Nenhuma ocorrência de \"parafuso\"."));
    QCOMPARE(searchPart<QListWidget>("FindResults")->count(), 0);
    QCOMPARE(viewer->absolutePageNo(), 1);
}

// Thirty pages; the search is stopped before the event loop lets it read one, and a search that
// is stopped is not finished again by the timer.
void ViewerTest::searchCanBeStopped()
{
    fixture->connection->execute(QStringLiteral(
        "insert into estoque with recursive n(x) as (select 40 union all select x + 10 from n where x < 300) select x, 1 from n"));
    QCOMPARE(viewer->generate(), 30);
    QLineEdit *box = openSearch(QStringLiteral("estoque"));
    QVERIFY(box != nullptr);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(viewer->searching());
    auto *stop = searchPart<QPushButton>("StopSearch");
    QVERIFY(stop->isEnabled());
    stop->click();
    QVERIFY(!viewer->searching());
    QVERIFY(!stop->isEnabled());
    QTest::qWait(50);
    QCOMPARE(searchPart<QListWidget>("FindResults")->count(), 0);
    QCOMPARE(searchPart<QLabel>("FindNote")->text(), QStringLiteral("Busca interrompida na página 0 de 30: nenhuma ocorrência."));
    // Enter with the same text takes the search up again where it stopped.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!viewer->searching());
    QCOMPARE(searchPart<QListWidget>("FindResults")->count(), 30);
}

QTEST_MAIN(ViewerTest)
#include "tst_viewer.moc"
