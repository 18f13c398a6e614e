/*
 * Builds a grouped stock report with a chart subreport and runs it to pages in memory. The
 * constructor fills the tables and registers the database, build() wires queries, pipelines and
 * layout, and runAll() generates; build() must come before runAll(). While a run is under way, the
 * print hooks append to events, which records their order. The hook after each material header
 * also reopens the series query, so the subreport in that group's footer reads the rows of the
 * same material.
 */
#include "tests/platform/report/ReportFixture.h"

using namespace report;

namespace {

Element label(const QString &name, const QString &text, BoxMm box)
{
    return Element{name, box, true, 0, Label{text, Font{}, Alignment::Left, true, Qt::white}};
}

} // namespace

ReportFixture::ReportFixture()
{
    // An in-memory SQLite database lives only as long as its connection, so this one must last as
    // long as the fixture.
    connection = std::make_unique<server::SqliteConnection>(QStringLiteral(":memory:"));
    // Material 10 has two stock rows, 20 and 30 have one each: four rows in three groups. In
    // serie, 10 has two months, 20 has one and 30 has none, which covers an empty subreport query.
    connection->execute(QStringLiteral(
        "create table estoque (material number, almox number);"
        "insert into estoque values (10, 1); insert into estoque values (10, 2);"
        "insert into estoque values (20, 1); insert into estoque values (30, 3);"
        "create table serie (material number, mes varchar(10), saldo number, consumo number, usuario varchar(10));"
        "insert into serie values (10, 'JAN/24', 100, 10, 'ANA'); insert into serie values (10, 'FEV/24', 90, 20, 'ANA');"
        "insert into serie values (20, 'JAN/24', 1234.5, 0, 'ANA');"));
    database = std::make_unique<db::Database>();
    // The queries made in build() find the database by this name, so the two must match.
    database->setDatabaseName(QStringLiteral("Data_Base"));
    database->attachHandle(connection.get());
}

// Users go before what they point to: main holds a raw pointer to child, and the reports hold raw
// pointers to the pipelines. Left to the implicit order, the reverse of declaration, child would
// be freed before main.
ReportFixture::~ReportFixture()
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

// The statement must return MATERIAL and ALMOX, since the hooks below read both from the driver's
// pipeline.
void ReportFixture::build(const QString &driverSql)
{
    driver = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    driver->setSql(driverSql);
    series = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    // The query is not opened here: :m gets its value in the hook after each material header.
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
    // The chart is copied into the element, so its titles must be set before this line.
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
    // The user name comes from the series, not the driver, so it depends on the material the
    // series was last opened for.
    main->footer.add(Element{QStringLiteral("usuario"), {120, 1, 50, 4}, true, 0, DbText{seriesPipe.get(), QStringLiteral("USUARIO")}});
    Group &material = main->addGroup(Group{QStringLiteral("material"), QStringLiteral("MATERIAL"), true});
    // The series is closed, given the new material and opened again, in that order; without this
    // the footer would show the previous group's rows. onGroupHeader comes last, so a test's hook
    // finds the series already open.
    material.header.afterPrint = [this] {
        events << QStringLiteral("group header after %1").arg(driverPipe->value(QStringLiteral("MATERIAL")).toString());
        series->close();
        series->paramByName(QStringLiteral("m")).setValue(driverPipe->value(QStringLiteral("MATERIAL")));
        series->open();
        if (onGroupHeader)
            onGroupHeader();
    };
    material.footer.heightMm = 4.233;
    material.footer.growsWithContent = true;
    material.footer.add(Element{QStringLiteral("sub"), {0, 0, -1, 4.233}, true, 0, Subreport{child.get()}});
    material.footer.beforePrint = [this] { events << QStringLiteral("group footer"); };
    main->detail.beforePrint = [this] { events << QStringLiteral("detail %1").arg(driverPipe->value(QStringLiteral("ALMOX")).toString()); };
}

std::vector<Page> ReportFixture::runAll(std::vector<OutlineNode> *outline)
{
    std::vector<Page> pages;
    Generator generator(*main);
    generator.run([&](Page &&page) {
        pages.push_back(std::move(page));
        return true;
    });
    // The outline is read after the run. If the run throws, the caller's vector stays as it was
    // and the collected pages are lost.
    if (outline != nullptr)
        *outline = generator.outline();
    return pages;
}

