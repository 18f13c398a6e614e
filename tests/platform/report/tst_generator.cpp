#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Devices.h"
#include "platform/report/Generator.h"
#include "server/SqliteConnection.h"
#include "tests/support/FormatScope.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

Element label(const QString &name, const QString &text, BoxMm box)
{
    return Element{name, box, true, 0, Label{text, Font{}, Alignment::Left, true, Qt::white}};
}

} // namespace

// The engine on small reports: one page per group, a subreport per group with its chart, the
// order of events, display formats, system variables, the outline and the PDF device.
class GeneratorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void breaksGroupsOntoNewPages();
    void runsEventsInOrder();
    void printsSubreportAndChartPerGroup();
    void formatsNumbersAndSystemVariables_data();
    void formatsNumbersAndSystemVariables();
    void emptyPipelineGivesNoGroups();
    void stopsWhenAsked();
    void writesAPdfWithTheLabels();

private:
    void build(const QString &driverSql);
    std::vector<Page> runAll();

    std::unique_ptr<server::SqliteConnection> connection;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> driver, series;
    std::unique_ptr<Pipeline> driverPipe, seriesPipe;
    std::unique_ptr<Report> main;
    std::unique_ptr<ChildReport> child;
    QStringList events;
};

void GeneratorTest::init()
{
    connection = std::make_unique<server::SqliteConnection>(QStringLiteral(":memory:"));
    connection->execute(QStringLiteral(
        "create table estoque (material number, almox number);"
        "insert into estoque values (10, 1); insert into estoque values (10, 2);"
        "insert into estoque values (20, 1); insert into estoque values (30, 3);"
        "create table serie (material number, mes varchar(10), saldo number, consumo number, usuario varchar(10));"
        "insert into serie values (10, 'JAN/24', 100, 10, 'ANA'); insert into serie values (10, 'FEV/24', 90, 20, 'ANA');"
        "insert into serie values (20, 'JAN/24', 1234.5, 0, 'ANA');"));
    database = std::make_unique<db::Database>();
    database->setDatabaseName(QStringLiteral("Data_Base"));
    database->attachHandle(connection.get());
    events.clear();
}

void GeneratorTest::cleanup()
{
    main.reset();
    child.reset();
    driverPipe.reset();
    seriesPipe.reset();
    driver.reset();
    series.reset();
    database.reset();
    connection.reset();
}

void GeneratorTest::build(const QString &driverSql)
{
    driver = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    driver->setSql(driverSql);
    series = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    series->setSql(QStringLiteral("select * from serie where material = :m"));
    driverPipe = std::make_unique<Pipeline>(QStringLiteral("Driver"), *driver);
    seriesPipe = std::make_unique<Pipeline>(QStringLiteral("Serie"), *series);

    child = std::make_unique<ChildReport>();
    child->pipeline = seriesPipe.get();
    Group &user = child->addGroup(Group{QStringLiteral("usuario"), QStringLiteral("USUARIO"), false, true});
    user.header.heightMm = 140;
    user.header.add(Element{QStringLiteral("saldo"), {10, 0, 30, 5}, true, 0,
                            DbText{seriesPipe.get(), QStringLiteral("SALDO"), QStringLiteral("#,###0.000")}});
    Chart chart{seriesPipe.get(), QStringLiteral("MES"), QStringLiteral("SALDO"), QStringLiteral("CONSUMO")};
    chart.look.bars.title = QStringLiteral("Saldo Estoque");
    chart.look.line.title = QStringLiteral("Consumo");
    user.header.add(Element{QStringLiteral("grafico"), {5, 10, 270, 125}, true, 0, chart});
    child->detail.beforePrint = [this] { events << QStringLiteral("child detail"); };

    main = std::make_unique<Report>();
    main->pipeline = driverPipe.get();
    main->beforePrint = [this] { events << QStringLiteral("report before"); };
    main->header.heightMm = 20;
    main->header.add(label(QStringLiteral("titulo"), QStringLiteral("Gráfico Acompanhamento de Estoque"), {200, 5, 77, 5}));
    main->header.beforePrint = [this] { events << QStringLiteral("header before"); };
    main->footer.heightMm = 5.292;
    main->footer.add(Element{QStringLiteral("pagina"), {270, 1, 5, 4}, true, 0, SystemVariable{SystemVariable::Kind::PageNumber}});
    main->footer.add(Element{QStringLiteral("emissao"), {230, 1, 20, 4}, true, 0, SystemVariable{SystemVariable::Kind::Date}});
    main->footer.add(Element{QStringLiteral("usuario"), {120, 1, 50, 4}, true, 0, DbText{seriesPipe.get(), QStringLiteral("USUARIO")}});
    Group &material = main->addGroup(Group{QStringLiteral("material"), QStringLiteral("MATERIAL"), true});
    material.header.afterPrint = [this] {
        events << QStringLiteral("group header after %1").arg(driverPipe->value(QStringLiteral("MATERIAL")).toString());
        series->close();
        series->paramByName(QStringLiteral("m")).setValue(driverPipe->value(QStringLiteral("MATERIAL")));
        series->open();
    };
    material.footer.heightMm = 4.233;
    material.footer.growsWithContent = true;
    material.footer.add(Element{QStringLiteral("sub"), {0, 0, -1, 4.233}, true, 0, Subreport{child.get()}});
    material.footer.beforePrint = [this] { events << QStringLiteral("group footer"); };
    main->detail.beforePrint = [this] { events << QStringLiteral("detail %1").arg(driverPipe->value(QStringLiteral("ALMOX")).toString()); };
}

std::vector<Page> GeneratorTest::runAll()
{
    std::vector<Page> pages;
    Generator generator(*main);
    generator.run([&](Page &&page) {
        pages.push_back(std::move(page));
        return true;
    });
    return pages;
}

void GeneratorTest::breaksGroupsOntoNewPages()
{
    build(QStringLiteral("select material, almox from estoque order by material, almox"));
    std::vector<Page> pages;
    Generator generator(*main);
    generator.run([&](Page &&page) {
        pages.push_back(std::move(page));
        return true;
    });
    QCOMPARE(pages.size(), size_t(3));
    QCOMPARE(pages[2].number, 3);
    QStringList groupNodes;
    for (const OutlineNode &node : generator.outline()) {
        if (node.level == 0)
            groupNodes << QStringLiteral("%1@%2").arg(node.caption).arg(node.page);
    }
    QCOMPARE(groupNodes, QStringList({"10@1", "20@2", "30@3"}));
    QVERIFY(!driver->active()); // the pipelines close their datasets when the report ends
    QVERIFY(!series->active());
}

void GeneratorTest::runsEventsInOrder()
{
    build(QStringLiteral("select material, almox from estoque where material in (10, 20) order by material, almox"));
    runAll();
    QCOMPARE(events, QStringList({"report before", "header before", "group header after 10", "detail 1", "detail 2",
                                  "group footer", "child detail", "child detail", "header before",
                                  "group header after 20", "detail 1", "group footer", "child detail"}));
}

void GeneratorTest::printsSubreportAndChartPerGroup()
{
    build(QStringLiteral("select material, almox from estoque order by material, almox"));
    const std::vector<Page> pages = runAll();
    const ChartItem *first = pages[0].chart();
    QVERIFY(first != nullptr);
    QCOMPARE(first->data.categories, QStringList({"JAN/24", "FEV/24"}));
    QCOMPARE(first->data.bars.values, std::vector<double>({100, 90}));
    QCOMPARE(first->data.line.values, std::vector<double>({10, 20}));
    QCOMPARE(first->data.bars.title, QStringLiteral("Saldo Estoque"));
    // The child's group header sits below the page header, on the subreport's place.
    QCOMPARE(first->boxMm.top(), 6.35 + 20 + 10);
    QCOMPARE(pages[0].text(QStringLiteral("usuario"))->text, QStringLiteral("ANA"));
    // Material 30 has no series: no chart block, and the footer's user name stays empty.
    QVERIFY(pages[2].chart() == nullptr);
    QVERIFY(pages[2].text(QStringLiteral("saldo")) == nullptr);
    QCOMPARE(pages[2].text(QStringLiteral("usuario"))->text, QString());
}

void GeneratorTest::formatsNumbersAndSystemVariables_data()
{
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QString>("saldo");
    QTest::newRow("comma") << QChar(',') << "1.234,500";
    QTest::newRow("point") << QChar('.') << "1,234.500";
}

void GeneratorTest::formatsNumbersAndSystemVariables()
{
    QFETCH(QChar, decimal);
    support::FormatScope scope(decimal, decimal == QChar(',') ? QChar('.') : QChar(','));
    build(QStringLiteral("select material, almox from estoque order by material, almox"));
    const std::vector<Page> pages = runAll();
    QTEST(pages[1].text(QStringLiteral("saldo"))->text, "saldo");
    QCOMPARE(pages[1].text(QStringLiteral("pagina"))->text, QStringLiteral("2"));
    QCOMPARE(pages[1].text(QStringLiteral("emissao"))->text, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const TextItem *title = pages[1].text(QStringLiteral("titulo"));
    QCOMPARE(title->boxMm, QRectF(6.35 + 200, 6.35 + 5, 77, 5));
    // The footer sits at the bottom margin: 210 - 6.35 - 5.292, plus the element's top.
    QCOMPARE(pages[1].text(QStringLiteral("pagina"))->boxMm.top(), 210 - 6.35 - 5.292 + 1);
}

void GeneratorTest::emptyPipelineGivesNoGroups()
{
    build(QStringLiteral("select material, almox from estoque where 1 = 0"));
    std::vector<Page> pages;
    Generator generator(*main);
    generator.run([&](Page &&page) {
        pages.push_back(std::move(page));
        return true;
    });
    QCOMPARE(pages.size(), size_t(1));
    for (const OutlineNode &node : generator.outline())
        QVERIFY(node.level != 0);
    QVERIFY(pages[0].chart() == nullptr);
    QVERIFY(pages[0].text(QStringLiteral("titulo")) != nullptr);
    QVERIFY(!events.contains(QStringLiteral("group footer")));
}

void GeneratorTest::stopsWhenAsked()
{
    build(QStringLiteral("select material, almox from estoque order by material, almox"));
    int handed = 0;
    Generator generator(*main);
    generator.run([&](Page &&) { return ++handed < 2; });
    QCOMPARE(handed, 2);
    QVERIFY(!driver->active());
}

void GeneratorTest::writesAPdfWithTheLabels()
{
    QTemporaryDir folder;
    build(QStringLiteral("select material, almox from estoque order by material, almox"));
    main->deviceType = QStringLiteral("PDFFile");
    main->textFileName = qEnvironmentVariable("KEEP_PDF", folder.filePath(QStringLiteral("saida.pdf")));
    QCOMPARE(printToDevices(*main), 3);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {main->textFileName, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QCOMPARE(text.count(QStringLiteral("Gráfico Acompanhamento de Estoque")), 3);
    QVERIFY(text.contains(QStringLiteral("Saldo Estoque")));
    QVERIFY(text.contains(QStringLiteral("JAN/24")));
    QCOMPARE(pdftotext.exitCode(), 0);
}

QTEST_MAIN(GeneratorTest)
#include "tst_generator.moc"
