/*
 * Runs small reports built by ReportFixture from one SQL statement and checks what comes out:
 * pages, outline, recorded events or a PDF. Some tests drive Generator directly with a page
 * callback, others let the fixture collect the pages, and the PDF tests go through printToDevices.
 * A test first builds the report, then sets device names or hooks on the fixture, and only then
 * runs it. The expected values rest on the fixture's three materials, 10, 20 and 30, which print
 * on pages 1, 2 and 3.
 */
#include "platform/db/Clock.h"
#include "platform/report/Devices.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/support/FormatScope.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

// The engine on small reports: one page per group, a subreport per group with its chart, the
// order of events, display formats, system variables, the outline and the PDF device.
class GeneratorTest : public QObject {
    Q_OBJECT
    // The day the pages are printed on, the same whenever the test runs.
    db::FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
private slots:
    // Qt Test calls this before each test function and again for each data row, so events, hooks
    // and device settings from one run do not reach the next.
    void init() { fixture = std::make_unique<ReportFixture>(); }
    // Runs even after a failed check, which leaves the test function early.
    void cleanup() { fixture.reset(); }
    void breaksGroupsOntoNewPages();
    void runsEventsInOrder();
    void printsSubreportAndChartPerGroup();
    void formatsNumbersAndSystemVariables_data();
    void formatsNumbersAndSystemVariables();
    void emptyPipelineGivesNoGroups();
    void stopsWhenAsked();
    void writesAPdfWithTheLabels();
    void failedRunLeavesNoPdf();

private:
    std::unique_ptr<ReportFixture> fixture;
};

void GeneratorTest::breaksGroupsOntoNewPages()
{
    fixture->build(QStringLiteral("select material, almox from estoque order by material, almox"));
    std::vector<Page> pages;
    Generator generator(*fixture->main);
    // The callback takes over the page and answers whether the run goes on.
    generator.run([&](Page &&page) {
        pages.push_back(std::move(page));
        return true;
    });
    // A wrong count leaves the test here, so pages[2] is read only when it exists.
    QCOMPARE(pages.size(), size_t(3));
    QCOMPARE(pages[2].number, 3);
    QStringList groupNodes;
    // The outline also holds nodes below the groups; only level 0 is compared. Material 20
    // starting on page 2 becomes "20@2".
    for (const OutlineNode &node : generator.outline()) {
        if (node.level == 0)
            groupNodes << QStringLiteral("%1@%2").arg(node.caption).arg(node.page);
    }
    QCOMPARE(groupNodes, QStringList({"10@1", "20@2", "30@3"}));
    QVERIFY(!fixture->driver->active()); // the pipelines close their datasets when the report ends
    QVERIFY(!fixture->series->active());
}

void GeneratorTest::runsEventsInOrder()
{
    fixture->build(QStringLiteral("select material, almox from estoque where material in (10, 20) order by material, almox"));
    fixture->runAll();
    // Material 10 has two detail rows and two child rows, material 20 one of each. The child runs
    // after the group footer, "header before" comes again because the second group opens a new
    // page, and "report before" comes once.
    QCOMPARE(fixture->events, QStringList({"report before", "header before", "group header after 10", "detail 1", "detail 2",
                                  "group footer", "child detail", "child detail", "header before",
                                  "group header after 20", "detail 1", "group footer", "child detail"}));
}

void GeneratorTest::printsSubreportAndChartPerGroup()
{
    fixture->build(QStringLiteral("select material, almox from estoque order by material, almox"));
    const std::vector<Page> pages = fixture->runAll();
    const ChartItem *first = pages[0].chart();
    QVERIFY(first != nullptr);
    QCOMPARE(first->data.categories, QStringList({"JAN/24", "FEV/24"}));
    // Bars and line hold one value per category: JAN/24 has 100 and 10, FEV/24 has 90 and 20.
    QCOMPARE(first->data.bars.values, std::vector<double>({100, 90}));
    QCOMPARE(first->data.line.values, std::vector<double>({10, 20}));
    QCOMPARE(first->data.bars.title, QStringLiteral("Saldo Estoque"));
    // The child's group header sits below the page header, on the subreport's place.
    QCOMPARE(first->boxMm.top(), 6.35 + 20 + 10);
    QCOMPARE(pages[0].text(QStringLiteral("usuario"))->text, QStringLiteral("ANA"));
    // Material 30 has no series: no chart block, and the footer's user name stays empty.
    QVERIFY(pages[2].chart() == nullptr);
    // A text that was not printed is missing from the page, so text() gives null. The footer's
    // text is printed with nothing in it, which is a different result.
    QVERIFY(pages[2].text(QStringLiteral("saldo")) == nullptr);
    QCOMPARE(pages[2].text(QStringLiteral("usuario"))->text, QString());
}

void GeneratorTest::formatsNumbersAndSystemVariables_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("saldo");
    // The same value, 1234.5, with three decimals in both rows; only the separators change places.
    QTest::newRow("comma") << QChar(',') << "1.234,500";
    QTest::newRow("point") << QChar('.') << "1,234.500";
}

void GeneratorTest::formatsNumbersAndSystemVariables()
{
    QFETCH(QChar, decimal);
    // The thousands separator is whichever of the two signs is not the decimal one. The scope
    // stands before the run because the pages hold finished text, not numbers.
    support::FormatScope scope(decimal, decimal == QChar(',') ? QChar('.') : QChar(','));
    fixture->build(QStringLiteral("select material, almox from estoque order by material, almox"));
    const std::vector<Page> pages = fixture->runAll();
    QTEST(pages[1].text(QStringLiteral("saldo"))->text, "saldo");
    QCOMPARE(pages[1].text(QStringLiteral("pagina"))->text, QStringLiteral("2"));
    // Comes from the fixed clock, day before month, and is the same for both separator rows.
    QCOMPARE(pages[1].text(QStringLiteral("emissao"))->text, QStringLiteral("15/12/2026"));
    const TextItem *title = pages[1].text(QStringLiteral("titulo"));
    // The margin of 6.35 mm is added to the element's own left and top (200 becomes 206.35, 5
    // becomes 11.35), while width and height stay as designed.
    QCOMPARE(title->boxMm, QRectF(6.35 + 200, 6.35 + 5, 77, 5));
    // The footer sits at the bottom margin: 210 - 6.35 - 5.292, plus the element's top.
    QCOMPARE(pages[1].text(QStringLiteral("pagina"))->boxMm.top(), 210 - 6.35 - 5.292 + 1);
}

// A statement without rows still gives one page with its title, but no group node, chart or group
// footer.
void GeneratorTest::emptyPipelineGivesNoGroups()
{
    fixture->build(QStringLiteral("select material, almox from estoque where 1 = 0"));
    std::vector<Page> pages;
    Generator generator(*fixture->main);
    generator.run([&](Page &&page) {
        pages.push_back(std::move(page));
        return true;
    });
    QCOMPARE(pages.size(), size_t(1));
    for (const OutlineNode &node : generator.outline())
        QVERIFY(node.level != 0);
    QVERIFY(pages[0].chart() == nullptr);
    QVERIFY(pages[0].text(QStringLiteral("titulo")) != nullptr);
    QVERIFY(!fixture->events.contains(QStringLiteral("group footer")));
}

void GeneratorTest::stopsWhenAsked()
{
    fixture->build(QStringLiteral("select material, almox from estoque order by material, almox"));
    int handed = 0;
    Generator generator(*fixture->main);
    // Page 1 makes handed 1 and the run goes on; page 2 makes it 2, the answer is false, and the
    // third material's page is not handed over.
    generator.run([&](Page &&) { return ++handed < 2; });
    QCOMPARE(handed, 2);
    // An early stop must close the dataset just as a full run does.
    QVERIFY(!fixture->driver->active());
}

void GeneratorTest::writesAPdfWithTheLabels()
{
    QTemporaryDir folder;
    fixture->build(QStringLiteral("select material, almox from estoque order by material, almox"));
    fixture->main->deviceType = QStringLiteral("PDFFile");
    // Setting KEEP_PDF to a path keeps the document for a look by eye; otherwise it goes with the
    // temporary folder at the end of the test.
    fixture->main->textFileName = qEnvironmentVariable("KEEP_PDF", folder.filePath(QStringLiteral("saida.pdf")));
    QCOMPARE(printToDevices(*fixture->main), 3);
    QProcess pdftotext;
    // The "-" sends the extracted text to standard output, where it is read below.
    pdftotext.start(QStringLiteral("pdftotext"), {fixture->main->textFileName, QStringLiteral("-")});
    // Also false when pdftotext cannot be started, so the test needs that program installed.
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QCOMPARE(text.count(QStringLiteral("Gráfico Acompanhamento de Estoque")), 3);
    // These two are chart labels: pdftotext finds them only if the chart is written with real text
    // and not as a picture.
    QVERIFY(text.contains(QStringLiteral("Saldo Estoque")));
    QVERIFY(text.contains(QStringLiteral("JAN/24")));
    QCOMPARE(pdftotext.exitCode(), 0);
}

void GeneratorTest::failedRunLeavesNoPdf()
{
    // The third group's statement fails: the error reaches the caller with its own text, and the
    // half-written file is gone (the document is dropped while still open, which must not crash).
    QTemporaryDir folder;
    fixture->build(QStringLiteral("select material, almox from estoque order by material, almox"));
    fixture->main->deviceType = QStringLiteral("PDFFile");
    fixture->main->textFileName = folder.filePath(QStringLiteral("saida.pdf"));
    int groups = 0;
    // The first two groups pass, so the document is already under way when the third one throws.
    fixture->onGroupHeader = [&] {
        if (++groups == 3)
            throw std::runtime_error("ORA-03113: fim de arquivo no canal de comunicação");
    };
    // Stays empty if nothing is thrown, which fails the comparison below as well.
    QString caught;
    try {
        printToDevices(*fixture->main);
    } catch (const std::runtime_error &error) {
        caught = QString::fromUtf8(error.what());
    }
    QCOMPARE(caught, QStringLiteral("ORA-03113: fim de arquivo no canal de comunicação"));
    QVERIFY(!QFile::exists(fixture->main->textFileName));
}

QTEST_MAIN(GeneratorTest)
#include "tst_generator.moc"
