/*
 * Runs the stock report with and without its projection and compares the results with figures
 * small enough to check by hand. Two tests go through the filter form and read the previewed
 * pages; the third calls the render function without a form and reads back the PDF and the
 * workbook. The server, the library and the handlers are set up before each test and taken down
 * after it. The projection is switched on by an environment variable set before the form opens, or
 * by a flag in the scripted run's filters.
 */
#include "data/U_Datamodule_Library.h"
#include "framework/forms/U_Preview.h"
#include "library/LibraryShell.h"
#include "platform/db/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "reports/GraficoRender.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"
#include "tests/platform/sheet/WorkbookReader.h"
#include "tests/reports/VisualizaProbe.h"
#include "tests/support/FormatScope.h"
#include "tests/support/TestServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using report::Page;

// The projection on the report's pages and in its workbook: off by default and then absent, on
// through the settings or a scripted run, with figures worked out by hand from a small fixture.
//
// Period January to March 2024, warehouse Central, safety stock factor 2:
// - material 10 (lead time 30 days): 100 in, issues 10, 20, 0: balances 90, 70, 70; DMM 10;
//   standard deviation 10, safety stock 10 × 2 × √1 = 20; reorder point 10 × 30 ÷ 30 + 20 = 30.
//   Projected 60, 50, 40, 30, 20, 10 (six months, April to September); cover 70 ÷ 10 = 7,0; the
//   first month under 30 is the fifth (20, August); 0 in the seventh (October).
// - material 20 (no lead time): 50 in, issues 0, 0, 10: balances 50, 50, 40; DMM 3,333; no safety
//   stock, so the reorder point is 0 and nothing falls under it; cover 40 ÷ 3,333 = 12,0;
//   40 − 3,333 × 12 = 0,004 > 0, so the stock-out is in the thirteenth month (April 2025).
// - material 30 (lead time 60 days): 25 in, issues 5, 5, 6: balances 20, 15, 9; DMM 5,333; cover
//   9 ÷ 5,333 = 1,7; the reorder point 5,333 × 2 + a safety stock over 1 is above 9: already
//   under it; projected 3,667 then 0 (May).
class GraficoProjecaoTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offByDefaultThePageIsUnchanged();
    void theSettingsTurnItOnForEachPage();
    void aScriptedRunWritesItToThePdfAndTheWorkbook();

private:
    std::vector<Page> preview(TF_Rel_GraficoAcompanhamentoEstoque &form);
    TF_Rel_GraficoAcompanhamentoEstoque *openForm();

    db::FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    std::unique_ptr<support::TestServer> norva;
    std::unique_ptr<support::FormatScope> format;
    // Set by the tests that open the form and freed in cleanup, since a failed check leaves the
    // test at once; it stays null in the scripted run.
    TF_Rel_GraficoAcompanhamentoEstoque *form = nullptr;
    QStringList messages;
    // Takes exception texts, error dialog texts and the names of forms other than the preview, so
    // one check for an empty list covers all three.
    QStringList errors;
};

void GraficoProjecaoTest::init()
{
    // A value inherited from the shell would switch the projection on and break the test of the
    // default.
    qunsetenv("NORVA_PROJECAO");
    qputenv("NORVA_SETTINGS", "/nonexistent/norva.ini");
    // The expected texts depend on this: a cover of 7 is written "7,0" because the decimal
    // separator is a comma.
    format = std::make_unique<support::FormatScope>(QChar(','), QChar('.'));
    norva = std::make_unique<support::TestServer>();
    // Material 10 has no issue in March, yet March counts in its mean: (10 + 20 + 0) ÷ 3 = 10.
    // Material 20 has two issues in March, which must add up to one monthly figure: 4 + 6 = 10.
    // The company is selected last, once its row and the user's link to it exist.
    norva->run({
        "insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa Metais', 'SP')",
        "insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 1)",
        "insert into norva_mat.almoxarifado values (1, 'Central', 1, 1)",
        "insert into norva_mat.familia values (1, 'Parafusos')",
        "insert into norva_mat.material values (10, 'Parafuso M6', 1, 'M', 30, 1)",
        "insert into norva_mat.material values (20, 'Porca M6', 1, 'M', null, 1)",
        "insert into norva_mat.material values (30, 'Arruela M6', 1, 'M', 60, 1)",
        "insert into norva_mat.estoque values (10, 1)",
        "insert into norva_mat.estoque values (20, 1)",
        "insert into norva_mat.estoque values (30, 1)",
        "insert into norva_mat.parametro_materiais values (1, 2)",
        "insert into norva_mat.movimento_estoque values (10, 1, to_date('02/01/2024'), 'E', 100)",
        "insert into norva_mat.movimento_estoque values (10, 1, to_date('15/01/2024'), 'S', 10)",
        "insert into norva_mat.movimento_estoque values (10, 1, to_date('10/02/2024'), 'S', 20)",
        "insert into norva_mat.movimento_estoque values (20, 1, to_date('02/01/2024'), 'E', 50)",
        "insert into norva_mat.movimento_estoque values (20, 1, to_date('01/03/2024'), 'S', 4)",
        "insert into norva_mat.movimento_estoque values (20, 1, to_date('20/03/2024'), 'S', 6)",
        "insert into norva_mat.movimento_estoque values (30, 1, to_date('02/01/2024'), 'E', 25)",
        "insert into norva_mat.movimento_estoque values (30, 1, to_date('15/01/2024'), 'S', 5)",
        "insert into norva_mat.movimento_estoque values (30, 1, to_date('15/02/2024'), 'S', 5)",
        "insert into norva_mat.movimento_estoque values (30, 1, to_date('15/03/2024'), 'S', 6)",
        "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;",
    });
    library::startUp();
    library::dbSync(&norva->session());
    // QtTest uses one object for all the tests, so entries from the previous one would still be
    // here.
    messages.clear();
    errors.clear();
    // Answers OK in place of a user, so that a message box cannot hold up the run.
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        messages << request.text;
        return ui::ModalResult::OK;
    });
    ui::Application::instance().setExceptionHandler([this](std::exception_ptr error) {
        errors << ui::Application::exceptionText(error);
    });
}

// QtTest calls this after a failed test too. The order matters: the form goes first, while the
// library and the session still exist, and the server goes after the library, which was handed a
// pointer to its session.
void GraficoProjecaoTest::cleanup()
{
    if (form != nullptr)
        form->free();
    // Without this, the cleanup of a later test that opens no form would free the same form again.
    form = nullptr;
    // The handlers capture this test object, so they are replaced by empty ones and do not outlast
    // the test.
    ui::DialogSeam::setMessageAnswerer({});
    ui::DialogSeam::setModalAnswerer({});
    ui::Application::instance().setExceptionHandler({});
    library::libExit();
    library::unload();
    norva.reset();
    format.reset();
    // Done here and not at the end of the test that sets it, because a failed check would skip
    // that line and leave the projection on for the next test.
    qunsetenv("NORVA_PROJECAO");
}

TF_Rel_GraficoAcompanhamentoEstoque *GraficoProjecaoTest::openForm()
{
    auto *opened = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    opened->show();
    opened->Edit_Data_Inicial->setText(QStringLiteral("01/01/2024"));
    opened->Edit_Data_Final->setText(QStringLiteral("31/03/2024"));
    return opened;
}

// The probe's error text is empty after a clean click, and appending it would leave an empty entry
// in the list. Removing the empty strings makes errors.isEmpty() mean that nothing went wrong.
std::vector<Page> GraficoProjecaoTest::preview(TF_Rel_GraficoAcompanhamentoEstoque &shownForm)
{
    const visualiza_probe::Shown shown = visualiza_probe::click(shownForm);
    errors << shown.otherForms << shown.errorText;
    errors.removeAll(QString());
    return shown.pageList;
}

void GraficoProjecaoTest::offByDefaultThePageIsUnchanged()
{
    form = openForm();
    QVERIFY(!form->projecaoLigada());
    const std::vector<Page> pages = preview(*form);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(pages.size(), size_t(3));
    const report::ChartItem *chart = pages[0].chart();
    QCOMPARE(chart->data.categories, QStringList({"JAN/24", "FEV/24", "MAR/24"}));
    QCOMPARE(chart->data.bars.values, std::vector<double>({90, 70, 70}));
    QVERIFY(chart->data.projection.values.empty());
    QVERIFY(chart->data.levels.empty());
    // Where the chart always stood, in millimetres from the page's top-left corner.
    QCOMPARE(chart->boxMm.height(), 133.086);
    // With the projection off the four texts must be missing from the page, not just blank, hence
    // the comparison with a null pointer.
    for (const char *name : {"ppCobertura", "ppPedirEm", "ppRuptura", "ppPrazoEntrega"})
        QVERIFY2(pages[0].text(QString::fromLatin1(name)) == nullptr, name);
}

void GraficoProjecaoTest::theSettingsTurnItOnForEachPage()
{
    // Set before the form is created, so that the value is in place whenever the form reads it.
    qputenv("NORVA_PROJECAO", "1");
    form = openForm();
    QVERIFY(form->projecaoLigada());
    const std::vector<Page> pages = preview(*form);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(pages.size(), size_t(3));
    // A missing item gives "(none)" and a blank one gives "", so the two cases cannot be confused
    // in the comparisons below.
    auto text = [&](size_t page, const char *name) {
        const report::TextItem *found = pages[page].text(QString::fromLatin1(name));
        return found ? found->text : QStringLiteral("(none)");
    };

    // Material 10.
    QCOMPARE(text(0, "ppDBText2"), QStringLiteral("10"));
    const report::ChartItem *chart = pages[0].chart();
    QCOMPARE(chart->data.categories,
             QStringList({"JAN/24", "FEV/24", "MAR/24", "ABR/24", "MAI/24", "JUN/24", "JUL/24", "AGO/24", "SET/24"}));
    QCOMPARE(chart->data.bars.values.size(), size_t(9));
    QCOMPARE(chart->data.bars.values[2], 70.0);
    // All series share the nine month positions. NaN marks a month without a value, so the real
    // balance and consumption stop at index 2 and the projection starts at index 3.
    QVERIFY(std::isnan(chart->data.bars.values[3]));
    QVERIFY(std::isnan(chart->data.line.values[3]));
    const std::vector<double> projected = chart->data.projection.values;
    QCOMPARE(projected.size(), size_t(9));
    // NaN is not equal to itself, so a vector holding it would never compare equal; the gaps are
    // tested one by one and just the tail is compared as a whole.
    for (size_t month = 0; month < 3; ++month)
        QVERIFY(std::isnan(projected[month]));
    QCOMPARE(std::vector<double>(projected.begin() + 3, projected.end()), std::vector<double>({60, 50, 40, 30, 20, 10}));
    QCOMPARE(chart->data.projection.title, QStringLiteral("Projeção"));
    QCOMPARE(chart->data.levels.size(), size_t(2));
    QCOMPARE(chart->data.levels[0].title, QStringLiteral("Estoque Segurança"));
    QCOMPARE(chart->data.levels[0].value, 20.0);
    QCOMPARE(chart->data.levels[1].title, QStringLiteral("Ponto de Pedido"));
    QCOMPARE(chart->data.levels[1].value, 30.0);
    QCOMPARE(text(0, "ppCobertura"), QStringLiteral("Cobertura: 7,0 meses"));
    // The comparison with the reorder point is strict: July ends at 70 − 4 × 10 = 30, equal to the
    // point and not yet under it, so the order month is August, at 20.
    QCOMPARE(text(0, "ppPedirEm"), QStringLiteral("Pedir em: AGO/24"));
    // October is the seventh month, 70 − 7 × 10 = 0, one past the last charted month: the
    // stock-out search does not stop where the chart does.
    QCOMPARE(text(0, "ppRuptura"), QStringLiteral("Ruptura prevista: OUT/24"));
    // The item exists but is blank, since material 10 has a lead time.
    QCOMPARE(text(0, "ppPrazoEntrega"), QStringLiteral(""));
    // The texts stand in a line of their own above the chart, which gives up that room.
    QVERIFY(pages[0].text(QStringLiteral("ppCobertura"))->boxMm.bottom() <= chart->boxMm.top());
    QVERIFY(chart->boxMm.height() < 133.086);

    // Material 20: no lead time, no safety stock.
    QCOMPARE(text(1, "ppDBText2"), QStringLiteral("20"));
    QCOMPARE(text(1, "ppCobertura"), QStringLiteral("Cobertura: 12,0 meses"));
    QCOMPARE(text(1, "ppPedirEm"), QStringLiteral("Pedir em: —"));
    // The monthly mean has to be rounded to 3,333 before it is used. With the exact 10 ÷ 3, twelve
    // months would use up the 40 in stock and the stock-out would fall in March 2025, one month
    // earlier.
    QCOMPARE(text(1, "ppRuptura"), QStringLiteral("Ruptura prevista: ABR/25"));
    QCOMPARE(text(1, "ppPrazoEntrega"), QStringLiteral("Prazo de entrega não informado"));
    // The level is still in the list when it is 0, so index 1 is the reorder point on this page as
    // well.
    QCOMPARE(pages[1].chart()->data.levels[1].value, 0.0);

    // Material 30: already under the reorder point; two projected bars, the second at 0, and no
    // bar after the stock-out, on the same six months as every page.
    QCOMPARE(text(2, "ppDBText2"), QStringLiteral("30"));
    QCOMPARE(text(2, "ppCobertura"), QStringLiteral("Cobertura: 1,7 meses"));
    // The lead time part alone, 5,333 × 60 ÷ 30 = 10,666, exceeds the balance of 9, so a fixed
    // sentence takes the place of a month.
    QCOMPARE(text(2, "ppPedirEm"), QStringLiteral("Já abaixo do ponto de pedido"));
    QCOMPARE(text(2, "ppRuptura"), QStringLiteral("Ruptura prevista: MAI/24"));
    const report::ChartItem *third = pages[2].chart();
    QCOMPARE(third->data.categories, chart->data.categories);
    // The narrow tolerance also checks the rounding of the mean: 9 − 5,333 = 3,667, whereas the
    // exact 16 ÷ 3 would give 3,6667 and fail.
    QVERIFY(qAbs(third->data.projection.values[3] - 3.667) < 1e-9);
    // 3,667 − 5,333 is negative; the projection stops at 0 and does not show a negative balance.
    QCOMPARE(third->data.projection.values[4], 0.0);
    for (size_t month = 5; month < 9; ++month)
        QVERIFY(std::isnan(third->data.projection.values[month]));
}

void GraficoProjecaoTest::aScriptedRunWritesItToThePdfAndTheWorkbook()
{
    QTemporaryDir work;
    const QString pdf = work.filePath(QStringLiteral("grafico.pdf"));
    const QString xlsx = work.filePath(QStringLiteral("grafico.xlsx"));
    GraficoFilters filters;
    filters.from = QStringLiteral("01/01/2024");
    filters.to = QStringLiteral("31/03/2024");
    // init has removed the environment variable, so this flag is what turns the projection on
    // here.
    filters.projection = true;
    const GraficoOutput written = renderGraficoAcompanhamentoEstoque(filters, pdf, xlsx);
    QCOMPARE(written.pages, 3);
    QCOMPARE(written.materials, 3);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // A program that cannot be started makes waitForFinished return false, so a machine without
    // pdftotext fails here with the tool's name. The exit code is read after the process has
    // ended.
    QVERIFY2(pdftotext.waitForFinished(60000) && pdftotext.exitCode() == 0, "pdftotext (poppler-utils) failed");
    // pdftotext ends each page with a form feed, so the split can leave one more piece after the
    // last page; hence "at least 3" below.
    const QStringList pagesText = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    QVERIFY(pagesText.size() >= 3);
    for (const char *expected : {"Cobertura: 7,0 meses", "Pedir em: AGO/24", "Ruptura prevista: OUT/24", "Projeção", "Estoque Segurança",
                                 "Ponto de Pedido", "SET/24"})
        QVERIFY2(pagesText[0].contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!pagesText[0].contains(QStringLiteral("Prazo de entrega não informado")));
    QVERIFY(pagesText[1].contains(QStringLiteral("Prazo de entrega não informado")));
    QVERIFY(pagesText[1].contains(QStringLiteral("Ruptura prevista: ABR/25")));
    QVERIFY(pagesText[2].contains(QStringLiteral("Já abaixo do ponto de pedido")));

    const QJsonObject book = readWorkbook(xlsx);
    const QJsonObject sheet = sheetNamed(book, QStringLiteral("10"));
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    // A cell that is not in the sheet reads as an empty string or 0 here, so absence is tested
    // with cells.contains instead.
    auto cell = [&](const char *name) { return cells.value(QString::fromLatin1(name)).toObject().value(QStringLiteral("value")).toVariant(); };
    QCOMPARE(cell("E1").toString(), QStringLiteral("Projeção"));
    QCOMPARE(cell("F1").toString(), QStringLiteral("Estoque Segurança"));
    QCOMPARE(cell("G1").toString(), QStringLiteral("Ponto de Pedido"));
    // The real months keep their columns; the projected ones follow, their balance under Projeção.
    QCOMPARE(cell("A4").toString(), QStringLiteral("MAR/24"));
    QCOMPARE(cell("C4").toDouble(), 70.0);
    QVERIFY(!cells.contains(QStringLiteral("E4")));
    const char *months[] = {"ABR/24", "MAI/24", "JUN/24", "JUL/24", "AGO/24", "SET/24"};
    const double balances[] = {60, 50, 40, 30, 20, 10};
    // Row 1 has the titles and rows 2 to 4 the real months, so projected month 0 (April) is in row
    // 5 and month 5 (September) in row 10.
    for (int month = 0; month < 6; ++month) {
        const QString row = QString::number(month + 5);
        QCOMPARE(cells.value(QStringLiteral("A") + row).toObject().value(QStringLiteral("value")).toString(), QString::fromLatin1(months[month]));
        QCOMPARE(cells.value(QStringLiteral("E") + row).toObject().value(QStringLiteral("value")).toDouble(), balances[month]);
        QVERIFY(!cells.contains(QStringLiteral("C") + row));
        QCOMPARE(cells.value(QStringLiteral("F") + row).toObject().value(QStringLiteral("value")).toDouble(), 20.0);
        QCOMPARE(cells.value(QStringLiteral("G") + row).toObject().value(QStringLiteral("value")).toDouble(), 30.0);
    }
    // Column B has the last day of the month; the first ten characters are the date without any
    // time part.
    QCOMPARE(cell("B5").toString().left(10), QStringLiteral("2024-04-30"));
    QCOMPARE(cell("B10").toString().left(10), QStringLiteral("2024-09-30"));
    QCOMPARE(cell("A12").toString(), QStringLiteral("Cobertura: 7,0 meses"));
    QCOMPARE(cell("A13").toString(), QStringLiteral("Pedir em: AGO/24"));
    QCOMPARE(cell("A14").toString(), QStringLiteral("Ruptura prevista: OUT/24"));
    // The fourth text line is written just for a material without a lead time, as the sheet of
    // material 20 shows below.
    QVERIFY(!cells.contains(QStringLiteral("A15")));

    // The column chart has the projection, the line chart the two levels.
    QStringList titles;
    // Builds "title=range" for each series in chart order, so one comparison checks the titles,
    // the split between the two charts and that every range covers rows 2 to 10, real and
    // projected months together.
    for (const QJsonValue &chart : sheet.value(QStringLiteral("charts")).toArray())
        for (const QJsonValue &series : chart.toObject().value(QStringLiteral("series")).toArray())
            titles << series.toObject().value(QStringLiteral("title")).toString() + QLatin1Char('=')
                          + series.toObject().value(QStringLiteral("values")).toString();
    QCOMPARE(titles, QStringList({"Saldo Estoque='10'!$C$2:$C$10", "Projeção='10'!$E$2:$E$10", "Consumo='10'!$D$2:$D$10",
                                  "Estoque Segurança='10'!$F$2:$F$10", "Ponto de Pedido='10'!$G$2:$G$10"}));
    const QJsonObject second = sheetNamed(book, QStringLiteral("20")).value(QStringLiteral("cells")).toObject();
    QCOMPARE(second.value(QStringLiteral("A13")).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("Pedir em: —"));
    QCOMPARE(second.value(QStringLiteral("A15")).toObject().value(QStringLiteral("value")).toString(),
             QStringLiteral("Prazo de entrega não informado"));
}

QTEST_MAIN(GraficoProjecaoTest)
#include "tst_GraficoProjecao.moc"
