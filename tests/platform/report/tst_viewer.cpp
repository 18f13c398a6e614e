#include "platform/report/Devices.h"
#include "platform/report/ReportViewer.h"
#include "tests/platform/report/ReportFixture.h"

#include <QListWidget>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTreeWidget>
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
        viewer.reset();
        fixture.reset();
    }
    void showsTheFirstPageWhileGenerating();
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

private:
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

void ViewerTest::zooms()
{
    viewer->show();
    viewer->generate();
    viewer->setZoomPercentage(100);
    QCOMPARE(viewer->pixelsPerMm(), 96.0 / 25.4);
    viewer->setZoomPercentage(50);
    QCOMPARE(viewer->pixelsPerMm(), 48.0 / 25.4);
    viewer->setZoomSetting(ReportViewer::Zoom::PageWidth);
    const double width = viewer->scrollBox()->viewport()->width() - 60;
    QCOMPARE(viewer->pixelsPerMm(), width / 297.0);
    viewer->setZoomSetting(ReportViewer::Zoom::WholePage);
    const QSize room = viewer->scrollBox()->viewport()->size() - QSize(60, 60);
    QCOMPARE(viewer->pixelsPerMm(), std::min(room.width() / 297.0, room.height() / 210.0));
}

void ViewerTest::outlineAndSearch()
{
    fixture->connection->execute(QStringLiteral("update serie set usuario = 'BETO' where material = 20"));
    viewer->generate();
    QTreeWidget *outline = viewer->outlineView();
    QCOMPARE(outline->topLevelItemCount(), 3);
    QCOMPARE(outline->topLevelItem(1)->text(0), QStringLiteral("20"));
    QCOMPARE(outline->topLevelItem(1)->child(0)->text(0), QStringLiteral("Página 2"));
    QVERIFY(viewer->findText(QStringLiteral("beto")));
    QCOMPARE(viewer->absolutePageNo(), 2);
    QVERIFY(!viewer->findText(QStringLiteral("inexistente")));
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
    QListWidget *thumbnails = viewer->thumbnailView();
    QCOMPARE(thumbnails->count(), 3);
    QVERIFY(thumbnails->item(0)->icon().isNull()); // not drawn while out of sight
    auto *tabs = qobject_cast<QTabWidget *>(thumbnails->parentWidget()->parentWidget());
    QVERIFY(tabs != nullptr);
    tabs->setCurrentWidget(thumbnails);
    QVERIFY(!thumbnails->item(0)->icon().isNull());
    QTest::mouseClick(thumbnails->viewport(), Qt::LeftButton, {}, thumbnails->visualItemRect(thumbnails->item(2)).center());
    QCOMPARE(viewer->absolutePageNo(), 3);
}

void ViewerTest::thumbnailsFormOneColumnAndFollowThePage()
{
    viewer->show();
    sideTabs()->setCurrentWidget(viewer->thumbnailView());
    viewer->generate();
    QListWidget *thumbnails = viewer->thumbnailView();
    QCOMPARE(thumbnails->count(), 3);
    QCOMPARE(thumbnails->iconSize().width(), 150);
    const QRect first = thumbnails->visualItemRect(thumbnails->item(0));
    for (int index = 0; index < 3; ++index) {
        const QRect box = thumbnails->visualItemRect(thumbnails->item(index));
        QCOMPARE(thumbnails->item(index)->text(), QString::number(index + 1)); // the number under the page
        QCOMPARE(box.left(), first.left());                                   // one column
        QVERIFY(box.width() >= 150);
        if (index > 0)
            QVERIFY(box.top() >= thumbnails->visualItemRect(thumbnails->item(index - 1)).bottom());
    }
    // The whole column fits the panel's width: nothing cut off at the right.
    QVERIFY(first.right() < thumbnails->viewport()->width());
    QCOMPARE(thumbnails->currentRow(), 0);
    // A short list shows every page; make it short enough that the third is out of sight.
    thumbnails->setFixedHeight(first.height() + 20);
    QTest::qWait(0);
    viewer->gotoPage(3);
    QCOMPARE(thumbnails->currentRow(), 2);
    QVERIFY(thumbnails->viewport()->rect().contains(thumbnails->visualItemRect(thumbnails->item(2))));
    viewer->firstPage();
    QCOMPARE(thumbnails->currentRow(), 0);
    QVERIFY(thumbnails->viewport()->rect().contains(thumbnails->visualItemRect(thumbnails->item(0))));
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
    viewer->print();                 // nothing to print
    viewer.reset();
}

QTEST_MAIN(ViewerTest)
#include "tst_viewer.moc"
