#include "platform/report/Devices.h"
#include "platform/report/ReportViewer.h"
#include "tests/platform/report/ReportFixture.h"

#include <QListWidget>
#include <QScrollArea>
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
    void waitsForAPageNotGeneratedYet();
    void zooms();
    void outlineAndSearch();
    void cancelStopsTheRun();
    void drawsThumbnailsInSight();
    void reportDyingFirstLeavesThePagesShown();

private:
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
    QVERIFY(statusAtGroup[1].startsWith(QStringLiteral("Gerando página")));
    QCOMPARE(viewer->statusText(), QStringLiteral("Página 1 de 3"));
    QVERIFY(viewer->complete());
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
