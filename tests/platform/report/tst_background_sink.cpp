/*
 * Checks that BackgroundSink draws pages in order on a thread other than the caller's, and that
 * errors raised there come out in the caller. A factory passed to the sink makes a NotingSink,
 * which writes what happens to it into a Journal owned by the test. The tests feed numbered pages,
 * finish or drop the sink, and then read the journal, which has no lock of its own. Two further
 * tests compare chart pictures drawn on different threads and check that a report failing midway
 * leaves no PDF behind.
 */
#include "platform/chart/ChartPainter.h"
#include "platform/report/BackgroundSink.h"
#include "platform/report/Devices.h"
#include "tests/platform/report/ReportFixture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <stdexcept>

using namespace report;

namespace {

// What a device saw, written from the drawing thread and read once that thread is done.
struct Journal {
    // pages and threads grow together, one entry per page drawn; a page that fails is in neither.
    std::vector<int> pages;
    std::vector<QThread *> threads;
    bool finished = false;
    // Stays null until the device is destroyed, so it also tells whether that has happened.
    QThread *destroyedOn = nullptr;
};

// A device that notes each page and can fail at a chosen page or at the end.
class NotingSink : public PageSink {
public:
    // The tests number pages from 1, so the default failAt of 0 matches none of them. The journal
    // is held by reference and must outlive the device.
    NotingSink(Journal &into, int failAt = 0, bool failAtEnd = false) : journal(into), failingPage(failAt), failEnd(failAtEnd) {}
    ~NotingSink() override { journal.destroyedOn = QThread::currentThread(); }
    void addPage(const Page &page) override
    {
        // Throws before noting the page: with failAt 3, the journal ends with pages 1 and 2.
        if (page.number == failingPage)
            throw std::runtime_error("Disco cheio ao gravar a página");
        journal.pages.push_back(page.number);
        journal.threads.push_back(QThread::currentThread());
    }
    void finish() override
    {
        if (failEnd)
            throw std::runtime_error("Não foi possível concluir o arquivo");
        journal.finished = true;
    }

private:
    Journal &journal;
    int failingPage;
    bool failEnd;
};

Page numbered(int number)
{
    Page page;
    page.number = number;
    return page;
}

// The scale changes the values alone: the bars are 120, 80 and 200 at scale 1, and 360, 240 and
// 600 at scale 3.
chart::ChartData sampleChart(double scale)
{
    chart::ChartData data;
    data.categories = QStringList{QStringLiteral("JAN/24"), QStringLiteral("FEV/24"), QStringLiteral("MAR/24")};
    data.bars.title = QStringLiteral("Saldo Estoque");
    data.bars.color = QColor(0x80, 0x80, 0xFF);
    data.bars.values = {120 * scale, 80 * scale, 200 * scale};
    data.line.title = QStringLiteral("Consumo");
    data.line.color = Qt::red;
    data.line.values = {10 * scale, 40 * scale, 25 * scale};
    return data;
}

QImage chartPicture(const chart::ChartData &data)
{
    QImage picture(400, 200, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; without the fill, two equal charts could compare as
    // different.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    chart::paintChart(painter, QRectF(0, 0, 400, 200), data);
    // Ends painting before the image is returned, while no painter is active on it.
    painter.end();
    return picture;
}

} // namespace

// Pages drawn on a thread of their own: order, where the device lives, and how its failures reach
// the caller.
class BackgroundSinkTest : public QObject {
    Q_OBJECT
private slots:
    void drawsEveryPageInOrderOnItsOwnThread();
    void failureReachesTheCaller_data();
    void failureReachesTheCaller();
    void destroyedBeforeFinishLeavesTheDocumentUnfinished();
    void chartOnAnotherThreadIsDrawnAlike();
    void failedRunLeavesNoPdf();
};

void BackgroundSinkTest::drawsEveryPageInOrderOnItsOwnThread()
{
    Journal journal;
    {
        BackgroundSink sink([&] { return std::make_unique<NotingSink>(journal); }, 2);
        for (int number = 1; number <= 25; ++number)
            sink.addPage(numbered(number));
        // finish() is called inside the block, and leaving the block destroys the sink. The
        // journal is read after that, when the device is gone and destroyedOn is set.
        sink.finish();
    }
    std::vector<int> expected;
    for (int number = 1; number <= 25; ++number)
        expected.push_back(number);
    QCOMPARE(journal.pages, expected);
    QVERIFY(journal.finished);
    QVERIFY(journal.threads.front() != QThread::currentThread());
    QCOMPARE(std::count(journal.threads.begin(), journal.threads.end(), journal.threads.front()), 25);
    QVERIFY(journal.destroyedOn == journal.threads.front()); // made, used and freed on one thread
}

void BackgroundSinkTest::failureReachesTheCaller_data()
{
    QTest::addColumn<bool>("failToMake");
    QTest::addColumn<int>("failingPage");
    QTest::addColumn<bool>("failAtEnd");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pagesDrawn");
    QTest::newRow("device cannot be made") << true << 0 << false << QStringLiteral("Não foi possível iniciar a impressão") << 0;
    QTest::newRow("a page fails") << false << 3 << false << QStringLiteral("Disco cheio ao gravar a página") << 2;
    // The failure comes after the last page, so all ten are noted although the document is not
    // finished.
    QTest::newRow("the end fails") << false << 0 << true << QStringLiteral("Não foi possível concluir o arquivo") << 10;
}

void BackgroundSinkTest::failureReachesTheCaller()
{
    QFETCH(bool, failToMake);
    QFETCH(int, failingPage);
    QFETCH(bool, failAtEnd);
    QFETCH(QString, message);
    QFETCH(int, pagesDrawn);
    Journal journal;
    BackgroundSink sink([&]() -> std::unique_ptr<PageSink> {
        if (failToMake)
            throw std::runtime_error("Não foi possível iniciar a impressão");
        return std::make_unique<NotingSink>(journal, failingPage, failAtEnd);
    }, 1);
    QString caught;
    // Drawing runs apart from this loop, so an error may surface in a later addPage or only in
    // finish(); both are inside the try. The catch also requires the exception to arrive as a
    // std::runtime_error, with its text unchanged.
    try {
        for (int number = 1; number <= 10; ++number)
            sink.addPage(numbered(number));
        sink.finish();
    } catch (const std::runtime_error &error) {
        caught = QString::fromUtf8(error.what());
    }
    QCOMPARE(caught, message);
    // The sink is still alive here, so the count holds only if nothing more is drawn once the
    // caller has the error.
    QCOMPARE(int(journal.pages.size()), pagesDrawn);
    QVERIFY(!journal.finished);
}

void BackgroundSinkTest::destroyedBeforeFinishLeavesTheDocumentUnfinished()
{
    Journal journal;
    {
        BackgroundSink sink([&] { return std::make_unique<NotingSink>(journal); });
        for (int number = 1; number <= 5; ++number)
            sink.addPage(numbered(number));
    }
    QVERIFY(!journal.finished);
    // Read right after the block, so the sink's destructor must not return before the device has
    // been freed on its own thread.
    QVERIFY(journal.destroyedOn != nullptr);
    QVERIFY(journal.destroyedOn != QThread::currentThread());
    // How many of the five pages were drawn depends on timing and may be none; the test fixes
    // their order, not their number.
    for (size_t index = 0; index < journal.pages.size(); ++index)
        QCOMPARE(journal.pages[index], int(index) + 1); // whatever was drawn, in order
}

void BackgroundSinkTest::chartOnAnotherThreadIsDrawnAlike()
{
    // The application's thread draws first, so its chart scene exists when the other thread starts.
    const QImage onMain = chartPicture(sampleChart(1));
    const QImage otherOnMain = chartPicture(sampleChart(3));
    QImage onWorker, otherOnWorker;
    QThread *worker = QThread::create([&] {
        onWorker = chartPicture(sampleChart(1));
        otherOnWorker = chartPicture(sampleChart(3));
    });
    worker->start();
    // The worker writes into local images by reference, so they may be compared only after it has
    // ended. A QThread must also have finished before it is deleted.
    QVERIFY(worker->wait(30000));
    delete worker;
    // Without this check, a chart that ignored its data would pass both comparisons below.
    QVERIFY(onMain != otherOnMain); // the data changes the picture
    QCOMPARE(onWorker, onMain);
    QCOMPARE(otherOnWorker, otherOnMain);
}

void BackgroundSinkTest::failedRunLeavesNoPdf()
{
    ReportFixture fixture;
    fixture.build(QStringLiteral("select material, almox from estoque order by material, almox"));
    QTemporaryDir folder;
    fixture.main->deviceType = QStringLiteral("PDFFile");
    fixture.main->textFileName = folder.filePath(QStringLiteral("saida.pdf"));
    int groups = 0;
    // The driver yields materials 10, 20 and 30, so the throw comes at the header of 30, with two
    // groups already behind it. Here the report's side fails and not the device.
    fixture.onGroupHeader = [&] {
        if (++groups == 3)
            throw std::runtime_error("ORA-03113: fim de arquivo no canal de comunicação");
    };
    QString caught;
    try {
        printToDevices(*fixture.main);
    } catch (const std::runtime_error &error) {
        caught = QString::fromUtf8(error.what());
    }
    QCOMPARE(caught, QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação"));
    // The error alone is not enough: no partial file may stay under the final name.
    QVERIFY(!QFile::exists(fixture.main->textFileName));
}

// Painting chart text needs a GUI application object, which QTEST_MAIN creates and the guiless
// variant does not.
QTEST_MAIN(BackgroundSinkTest)
#include "tst_background_sink.moc"
