/*
 * Drives the report form through its own widgets against a test server with a small fixed stock,
 * and checks captions, messages, report pages and saved files. Before each test, init builds the
 * number format, the server, the library's session, the handlers and the form, in that order;
 * cleanup takes them down again. Modal windows and system dialogs are answered by handlers that a
 * test must install before the click that opens them. Message texts collect in messages, and
 * exceptions that reach the application's handler in errors. A test that hands the library another
 * session gives the server's own back before it ends.
 */
#include "data/U_Datamodule_Library.h"
#include "framework/forms/U_Preview.h"
#include "framework/search/C_PesquisaGlobal5.h"
#include "framework/search/C_PesquisaGlobal5Report.h"
#include "library/LibraryShell.h"
#include "platform/db/Clock.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PrintDialog.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"
#include "tests/platform/report/PdfPages.h"
#include "tests/platform/sheet/WorkbookReader.h"
#include "tests/support/FormatScope.h"
#include "tests/support/RecordingConnection.h"
#include "tests/support/TestServer.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using report::Page;

namespace {

// Encodes a small picture of a single colour as a BMP file in memory. As the whole picture has one
// colour and BMP loses nothing, one pixel read from a page is enough to recognise the logo.
QByteArray bitmap(const QColor &color)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

} // namespace

// The stock follow-up chart end to end, as a stock controller runs it: filters typed or chosen in
// the lookups, the checks with their messages, and the pages of the report with their charts.
class GraficoTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so a row starts
    // with a new server and a new form.
    void init();
    // Runs after a failed check too, so it must cope with whatever state a test stopped in.
    void cleanup();
    void opensWithTheSessionsCompanyAndTheServersDate();
    void pagePerMaterialWithItsSeries();
    void periodWithinOneMonth();
    void periodAcrossTwoMonths();
    void filtersNoMaterialMeets_data();
    void filtersNoMaterialMeets();
    void companyWithoutSafetyStockFactor();
    void logoIsFetchedOncePerForm();
    void periodChecks_data();
    void periodChecks();
    void codeEditsShowNames();
    void materialOfAnotherFamilyIsRefused();
    void functionKeysOpenTheLookups();
    void warehouseLookup_data();
    void warehouseLookup();
    void familyLookupCancelled_data();
    void familyLookupCancelled();
    void materialLookupChoosesAndChecks();
    void imprimePrintsWithoutPreview();
    void clockCheck_data();
    void clockCheck();
    void modelessFormIsFreedWhenClosed();
    void modalFormIsFreedWhenTheClockReadFails();
    void emptyCompanyBoxReachesTheHandler();
    void companyKeyTheListLacksIsRun();
    void datesComeFromTheServersClock();
    void seriesAreReadAheadOnASessionOfTheirOwn();
    void seriesFailureReachesTheUserAlike_data();
    void seriesFailureReachesTheUserAlike();
    void savesThePdfFromThePreview_data();
    void savesThePdfFromThePreview();
    void exportsTheWorkbookFromThePreview();

private:
    // Clicks Visualiza and returns the pages the preview showed.
    std::vector<Page> preview();
    // The caller stores the result in the form member, which is what cleanup frees and the helpers
    // below work on.
    TF_Rel_GraficoAcompanhamentoEstoque *openForm();
    // Takes the texts as they are, empty or out of order, so that the form's own checks can be
    // tested.
    void setPeriod(const QString &from, const QString &to);
    // Changes the logo of company 1 in the database; a form that has already fetched it is not
    // told.
    void setLogo(const QColor &color);

    // Local and server clocks read one fixed moment (the server's plus its offset), so that the
    // clock check and the dates compare exactly, whatever the machine's speed.
    db::FixedClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
    std::unique_ptr<support::TestServer> norva;
    // Decimal comma and thousands dot for all that the tests read as text, such as "20,000" and
    // "6,5".
    std::unique_ptr<support::FormatScope> format;
    // Null once a test has freed the form itself, so that cleanup does not free it twice.
    TF_Rel_GraficoAcompanhamentoEstoque *form = nullptr;
    // Texts of the message boxes, in the order shown.
    QStringList messages;
    // Texts of the exceptions that reached the application's handler, in order.
    QStringList errors;
};

void GraficoTest::init()
{
    format = std::make_unique<support::FormatScope>(QChar(','), QChar('.'));
    norva = std::make_unique<support::TestServer>();
    // Warehouses 1, 2 and 5 belong to company 1 and warehouse 9 to company 2. Material 30 is of
    // type S and gets no page, material 123 has a stock row but no movement, and company 2 has no
    // row in parametro_materiais. Company 3 is not granted to the user. The last statement makes
    // company 1 the session's company, which the form then opens with. The counts and figures in
    // the tests below rest on these rows, so a row added here can change many of them.
    norva->run({
        "insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa Metais', 'SP')",
        "insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (2, 'Beta Tintas', 'PR')",
        "insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (3, 'Gama Oculta', 'PR')",
        "insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 1)",
        "insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 2)",
        "insert into norva_mat.almoxarifado values (1, 'Central', 1, 1)",
        "insert into norva_mat.almoxarifado values (2, 'Filial', 1, 1)",
        "insert into norva_mat.almoxarifado values (5, 'Depósito Cinco', 1, 1)",
        "insert into norva_mat.almoxarifado values (9, 'Beta Central', 1, 2)",
        "insert into norva_mat.familia values (1, 'Parafusos')",
        "insert into norva_mat.familia values (2, 'Tintas')",
        "insert into norva_mat.material values (10, 'Parafuso M6', 1, 'M', 30, 1)",
        "insert into norva_mat.material values (20, 'Tinta azul', 2, 'M', 30, 1)",
        "insert into norva_mat.material values (30, 'Serviço de pintura', 1, 'S', 30, 1)",
        "insert into norva_mat.material values (40, 'Tinta Beta', 2, 'M', 30, 9)",
        "insert into norva_mat.material values (123, 'Porca M6', 2, 'M', 30, 1)",
        "insert into norva_mat.estoque values (10, 1)",
        "insert into norva_mat.estoque values (10, 2)",
        "insert into norva_mat.estoque values (20, 1)",
        "insert into norva_mat.estoque values (30, 1)",
        "insert into norva_mat.estoque values (40, 9)",
        "insert into norva_mat.estoque values (123, 5)",
        "insert into norva_mat.parametro_materiais values (1, 2)",
        // Material 10 in Central: 100 in, then issues of 10 in January, 3 + 17 in February, none in March.
        "insert into norva_mat.movimento_estoque values (10, 1, to_date('02/01/2024'), 'E', 100)",
        "insert into norva_mat.movimento_estoque values (10, 1, to_date('15/01/2024'), 'S', 10)",
        "insert into norva_mat.movimento_estoque values (10, 1, to_date('01/02/2024'), 'S', 3)",
        "insert into norva_mat.movimento_estoque values (10, 1, to_date('10/02/2024'), 'S', 17)",
        "insert into norva_mat.movimento_estoque values (10, 2, to_date('02/01/2024'), 'E', 40)",
        // Material 20: 50 in, issues of 4 on 01/03 and 6 on 20/03.
        "insert into norva_mat.movimento_estoque values (20, 1, to_date('02/01/2024'), 'E', 50)",
        "insert into norva_mat.movimento_estoque values (20, 1, to_date('01/03/2024'), 'S', 4)",
        "insert into norva_mat.movimento_estoque values (20, 1, to_date('20/03/2024'), 'S', 6)",
        "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;",
    });
    setLogo(Qt::blue);
    library::startUp();
    // The form takes its companies and dates from this session, so it has to be set before
    // openForm.
    library::dbSync(&norva->session());
    // One test object serves the whole run, so what the previous test collected is still here.
    messages.clear();
    errors.clear();
    // Answers OK to any box and keeps its text. A test that also needs the type of box installs
    // its own handler.
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        messages << request.text;
        return ui::ModalResult::OK;
    });
    ui::Application::instance().setExceptionHandler([this](std::exception_ptr error) {
        errors << ui::Application::exceptionText(error);
    });
    form = openForm();
}

void GraficoTest::cleanup()
{
    // Freed while the library and its session still exist.
    if (form != nullptr)
        form->free();
    form = nullptr;
    // Handlers left by a test may refer to that test's local variables, which are gone by now, so
    // they are emptied before anything else can call them.
    ui::DialogSeam::setMessageAnswerer({});
    ui::DialogSeam::setModalAnswerer({});
    ui::DialogSeam::setSystemDialogAnswerer({});
    ui::Application::instance().setExceptionHandler({});
    library::libExit();
    library::unload(); // as the host unloads the module: F_PesquisaGlobal5Report goes too
    // The library was given a pointer to this server's session, so the server goes after the
    // library is shut down.
    norva.reset();
    format.reset();
}

void GraficoTest::setLogo(const QColor &color)
{
    // The picture is bound as bytes, as it cannot be written into the statement text like the
    // other rows.
    auto update = norva->session().prepare(QStringLiteral("update norva_fis.empresa set logotipo = :logo where codigo_empresa = 1"));
    update->bind(QStringLiteral("logo"), db::Variant::fromBytes(bitmap(color)));
    update->step();
}

TF_Rel_GraficoAcompanhamentoEstoque *GraficoTest::openForm()
{
    auto *opened = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    opened->show();
    opened->activateWindow();
    // The focus checks need an active window. A miss is just a warning here, because many tests do
    // not look at the focus.
    if (!QTest::qWaitForWindowActive(opened))
        qWarning("the report form did not become the active window");
    return opened;
}

void GraficoTest::setPeriod(const QString &from, const QString &to)
{
    form->Edit_Data_Inicial->setText(from);
    form->Edit_Data_Final->setText(to);
}

// The handler runs while the preview is open and copies the pages by value, since they are
// compared after the window has closed. The result is empty when no preview opens, for instance
// when the form refuses the period. Tests that go on to index the result count on at least one
// page.
std::vector<Page> GraficoTest::preview()
{
    std::vector<Page> pages;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        // The cast to a reference throws if some other window opens in place of the preview.
        auto &shown = dynamic_cast<TF_Preview &>(window);
        // The pages must be complete before they are counted. If the wait runs out, the macro
        // leaves the handler with no page copied.
        QTRY_VERIFY(shown.executed());
        for (int number = 1; number <= shown.ppViewer1->pageCount(); ++number)
            pages.push_back(*shown.ppViewer1->page(number));
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The handler refers to the local pages, so it must not outlive this call.
    ui::DialogSeam::setModalAnswerer({});
    return pages;
}

void GraficoTest::opensWithTheSessionsCompanyAndTheServersDate()
{
    QCOMPARE(form->cb_Empresa->keyValue(), db::Variant(1.0));
    QCOMPARE(form->cb_Empresa->currentText(), QStringLiteral("( 1) Alfa Metais"));
    QCOMPARE(form->cb_Empresa->count(), 2); // only the companies the user may see
    // The server's offset is 0 here, so its date is that of the fixed clock.
    QCOMPARE(form->Edit_Data_Inicial->date().date(), QDate(2026, 12, 15));
    QCOMPARE(form->Edit_Data_Final->date().date(), QDate(2026, 12, 15));
    QCOMPARE(form->EdtAlmoxarifado->text(), QStringLiteral("0"));
    QCOMPARE(form->lbAlmoxarifado->caption(), QStringLiteral("<Todos>"));
    QCOMPARE(form->caption(), QStringLiteral("Gráfico Acompanhamento Estoque"));
    // Running at once: this month's report, one point per material dated the month's last day.
    const std::vector<Page> pages = preview();
    // Material 30 has a stock row in warehouse 1 as well, but type S keeps it out.
    QCOMPARE(pages.size(), size_t(3)); // materials 10, 20 and 123 of company 1
    QCOMPARE(pages[0].chart()->data.categories, QStringList{QStringLiteral("DEZ/26")});
}

void GraficoTest::pagePerMaterialWithItsSeries()
{
    // Both ends lie within a month, and the last day matters: material 20 has an issue on 20/03.
    setPeriod(QStringLiteral("15/01/2024"), QStringLiteral("20/03/2024"));
    const std::vector<Page> pages = preview();
    QVERIFY(errors.isEmpty());
    // Material 10's two stock rows follow each other: one page, with the chart of warehouse 1.
    QCOMPARE(pages.size(), size_t(3));
    const report::ChartItem *chart = pages[0].chart();
    QVERIFY(chart != nullptr);
    QCOMPARE(chart->data.categories, QStringList({"JAN/24", "FEV/24", "MAR/24"}));
    // 100 - 10 = 90 at the end of January, 90 - 3 - 17 = 70 at the end of February, and no
    // movement in March.
    QCOMPARE(chart->data.bars.values, std::vector<double>({90, 70, 70}));
    // The mean is 10 and the differences from it are 0, 10 and -10, so the standard deviation used
    // for the safety stock is √((0 + 100 + 100) ÷ 2) = 10. The divisor is the number of months
    // less one.
    QCOMPARE(chart->data.line.values, std::vector<double>({10, 20, 0}));
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText2"))->text, QStringLiteral("10"));
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText3"))->text, QStringLiteral("Parafuso M6"));
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText4"))->text, QStringLiteral("10")); // (10 + 20 + 0) / 3
    // Monthly issues 10, 20, 0: standard deviation 10; factor 2; lead time 30 days.
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText5"))->text, QStringLiteral("20,000"));
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText1"))->text, QStringLiteral("NORVA"));
    QCOMPARE(pages[1].text(QStringLiteral("ppDBText2"))->text, QStringLiteral("20"));
    // 4 on 01/03 plus 6 on 20/03: an issue on the last day of the period counts.
    QCOMPARE(pages[1].chart()->data.line.values, std::vector<double>({0, 0, 10}));
    // The page header repeats the filters.
    QCOMPARE(pages[1].text(QStringLiteral("ppEmpresa"))->text, QStringLiteral("( 1) Alfa Metais"));
    QCOMPARE(pages[1].text(QStringLiteral("ppAlmoxarifado"))->text, QStringLiteral("<Todos>"));
    QCOMPARE(pages[1].text(QStringLiteral("ppData_Ini"))->text, QStringLiteral("15/01/2024"));
    QCOMPARE(pages[1].text(QStringLiteral("ppData_Fim"))->text, QStringLiteral("20/03/2024"));
    QCOMPARE(pages[1].text(QStringLiteral("ppFamilia"))->text, QStringLiteral("<Todos>"));
    QCOMPARE(pages[2].text(QStringLiteral("ppSystemVariable6"))->text, QStringLiteral("3"));
    // By the time the preview has closed, the form has closed both of its queries.
    QVERIFY(!form->Q_Relatorio.active());
    QVERIFY(!form->Q_GRAFICO_ACOMP_EST.active());
}

// No issue falls between 05/03 and 10/03, yet the month shows 10: a period inside one month is
// widened to the whole of it. Compare periodAcrossTwoMonths, where the end date does cut the last
// month.
void GraficoTest::periodWithinOneMonth()
{
    setPeriod(QStringLiteral("05/03/2024"), QStringLiteral("10/03/2024"));
    // Setting the value does not stand for leaving the edit, so the exit handler is called by hand
    // to check the code and show the name.
    form->Edt_Material->SetValue(20);
    form->Edt_MaterialExit(form->Edt_Material);
    const std::vector<Page> pages = preview();
    QCOMPARE(pages.size(), size_t(1));
    QCOMPARE(pages[0].chart()->data.categories, QStringList{"MAR/24"});
    QCOMPARE(pages[0].chart()->data.line.values, std::vector<double>{10}); // the whole of March
    // 50 - 4 - 6 = 40, with the issue of 20/03 taken off although the period ends on 10/03.
    QCOMPARE(pages[0].chart()->data.bars.values, std::vector<double>{40}); // the balance on 31/03
    QCOMPARE(pages[0].text(QStringLiteral("ppMaterial"))->text, QStringLiteral("Tinta azul"));
}

// The first month counts in full and the last one up to the end date. The issue of 15/01 is in
// January's 10 although the period starts on 31/01, while the 17 issued on 10/02 are left out of
// February.
void GraficoTest::periodAcrossTwoMonths()
{
    setPeriod(QStringLiteral("31/01/2024"), QStringLiteral("01/02/2024"));
    form->Edt_Material->SetValue(10);
    form->Edt_MaterialExit(form->Edt_Material);
    const std::vector<Page> pages = preview();
    QCOMPARE(pages.size(), size_t(1));
    QCOMPARE(pages[0].chart()->data.categories, QStringList({"JAN/24", "FEV/24"}));
    QCOMPARE(pages[0].chart()->data.line.values, std::vector<double>({10, 3})); // February: only 01/02
    // 100 - 10 = 90, then 90 - 3 = 87.
    QCOMPARE(pages[0].chart()->data.bars.values, std::vector<double>({90, 87}));
    // (10 + 3) ÷ 2 = 6,5.
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText4"))->text, QStringLiteral("6,5"));
}

void GraficoTest::filtersNoMaterialMeets_data()
{
    QTest::addColumn<int>("warehouse");
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("print");
    // Warehouse 2 holds just material 10, which is of family 1.
    QTest::newRow("warehouse and family without a common material") << 2 << 2 << false;
    // Warehouse 9 belongs to company 2, while the form stays on company 1. Family 0 stands for all
    // families.
    QTest::newRow("a warehouse of another company") << 9 << 0 << false;
    QTest::newRow("the same on Imprime") << 9 << 0 << true;
}

// Filters that no stock position meets: an information box says so, and neither a blank preview
// nor the print dialog comes up.
void GraficoTest::filtersNoMaterialMeets()
{
    QFETCH(int, warehouse);
    QFETCH(int, family);
    QFETCH(bool, print);
    QList<ui::DialogType> types;
    // Replaces the handler from init in order to keep the type of box as well as its text.
    ui::DialogSeam::setMessageAnswerer([&](const ui::MessageRequest &request) {
        messages << request.text;
        types << request.type;
        return ui::ModalResult::OK;
    });
    bool previewOpened = false;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &) { previewOpened = true; });
    bool printDialogShown = false;
    // The assignment is also the answer: the flag is set and the dialog accepted, so a print
    // dialog that did come up would show in the flag.
    ui::DialogSeam::setSystemDialogAnswerer([&](QObject &) { return printDialogShown = true; });
    setPeriod(QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    form->EdtAlmoxarifado->SetValue(warehouse);
    form->EdtAlmoxarifadoExit(form->EdtAlmoxarifado);
    form->edt_Familia->SetValue(family);
    form->edt_FamiliaExit(form->edt_Familia);
    QTest::mouseClick(print ? form->B_Imprime : form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(messages, QStringList{QStringLiteral("Nenhum material atende aos filtros escolhidos.")});
    QCOMPARE(types, QList<ui::DialogType>{ui::DialogType::Information});
    QVERIFY(!previewOpened);
    QVERIFY(!printDialogShown);
    QVERIFY(errors.isEmpty());
    // The report's query has been closed again, although the run stopped before any page.
    QVERIFY(!form->Q_Relatorio.active());
    QVERIFY(!form->running());
}

// Company 2 has a material in stock but no row in parametro_materiais. The page still comes,
// without a chart and with ppDBText1 blank; the page header is filled as usual.
void GraficoTest::companyWithoutSafetyStockFactor()
{
    // The key is given as a floating-point number, the form in which the box returned it in the
    // first test.
    form->cb_Empresa->setKeyValue(db::Variant(2.0));
    setPeriod(QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    const std::vector<Page> pages = preview();
    QCOMPARE(pages.size(), size_t(1)); // material 40
    QVERIFY(pages[0].chart() == nullptr);
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText1"))->text, QString());
    QCOMPARE(pages[0].text(QStringLiteral("ppEmpresa"))->text, QStringLiteral("( 2) Beta Tintas"));
}

void GraficoTest::logoIsFetchedOncePerForm()
{
    setPeriod(QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    // Takes the colour from the first picture on the page. Without a picture it returns an invalid
    // colour, which equals neither blue nor green, so a missing logo fails the comparison.
    auto logoColor = [](const Page &page) {
        for (const report::PageItem &item : page.items) {
            if (const auto *image = std::get_if<report::ImageItem>(&item))
                return QColor(image->picture->pixel(1, 1));
        }
        return QColor();
    };
    // The first run fetches the logo; the form then keeps it for later runs.
    QCOMPARE(logoColor(preview()[0]), QColor(Qt::blue));
    setLogo(Qt::green); // a later change is not fetched by this form
    QCOMPARE(logoColor(preview()[0]), QColor(Qt::blue));
    // Freeing the form drops the logo it kept, and the new form has to fetch it again.
    form->free();
    form = openForm();
    // The new form opened with the server's date in both edits, so the period has to be set once
    // more.
    setPeriod(QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    QCOMPARE(logoColor(preview()[0]), QColor(Qt::green));
}

void GraficoTest::periodChecks_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty start") << "" << "31/01/2024" << QString::fromUtf8("Período inicial e/ou final inválido !");
    QTest::newRow("empty end") << "01/01/2024" << "" << QString::fromUtf8("Período inicial e/ou final inválido !");
    // One day apart, the smallest period that is refused.
    QTest::newRow("end before start") << "02/01/2024" << "01/01/2024"
                                      << QString::fromUtf8("Período inicial não pode ser maior que o final !");
    // A null message means that the period is accepted.
    QTest::newRow("equal dates") << "15/01/2024" << "15/01/2024" << QString();
}

void GraficoTest::periodChecks()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    setPeriod(from, to);
    // Moves the focus away from the start date, so that finding it there afterwards shows that the
    // check put it there.
    form->edt_Familia->setFocus();
    const std::vector<Page> pages = preview();
    if (message.isEmpty()) {
        QVERIFY(messages.isEmpty());
        QCOMPARE(pages.size(), size_t(3)); // a page per stock position's material, moving or not
        return;
    }
    QCOMPARE(messages, QStringList{message});
    QVERIFY(pages.empty());
    QVERIFY(errors.isEmpty());
    // The focus goes to the start date even when the end date is the empty one.
    QVERIFY(form->Edit_Data_Inicial->hasFocus());
    QVERIFY(!form->running());
}

void GraficoTest::codeEditsShowNames()
{
    form->EdtAlmoxarifado->setFocus();
    // The edit already holds a code, 0 at first, and the typed digits must replace it rather than
    // join it.
    form->EdtAlmoxarifado->selectAll();
    QTest::keyClicks(form->EdtAlmoxarifado, QStringLiteral("5"));
    QTest::keyClick(form->EdtAlmoxarifado, Qt::Key_Tab);
    QCOMPARE(form->lbAlmoxarifado->caption(), QStringLiteral("Depósito Cinco"));
    form->EdtAlmoxarifado->setFocus();
    form->EdtAlmoxarifado->selectAll();
    QTest::keyClicks(form->EdtAlmoxarifado, QStringLiteral("77"));
    QTest::keyClick(form->EdtAlmoxarifado, Qt::Key_Return); // Enter moves on as Tab does
    QCOMPARE(form->lbAlmoxarifado->caption(), QString());  // no such warehouse: empty, no message
    // An emptied edit turns back to 0, the code for all warehouses.
    form->EdtAlmoxarifado->setText(QString());
    form->EdtAlmoxarifadoExit(form->EdtAlmoxarifado);
    QCOMPARE(form->EdtAlmoxarifado->text(), QStringLiteral("0"));
    QCOMPARE(form->lbAlmoxarifado->caption(), QStringLiteral("<Todos>"));
    // There is no family 7: leaving the edit blanks the name without a message. The message
    // "Familia inexistente !" comes with the lookup, as familyLookupCancelled shows.
    form->edt_Familia->SetValue(7);
    form->edt_FamiliaExit(form->edt_Familia);
    QCOMPARE(form->lbl_familia->caption(), QString());
    form->edt_Familia->SetValue(0);
    form->edt_FamiliaExit(form->edt_Familia);
    // This label has blanks inside the brackets, unlike the warehouse label and unlike the family
    // text printed in the page header.
    QCOMPARE(form->lbl_familia->caption(), QStringLiteral("< Todos >"));
    QVERIFY(messages.isEmpty());
}

void GraficoTest::materialOfAnotherFamilyIsRefused()
{
    // Material 123 exists and is in stock, but in family 2, so the family filter alone is what
    // refuses it.
    form->edt_Familia->SetValue(1);
    form->edt_FamiliaExit(form->edt_Familia);
    form->Edt_Material->setFocus();
    form->Edt_Material->selectAll();
    QTest::keyClicks(form->Edt_Material, QStringLiteral("123"));
    QTest::keyClick(form->Edt_Material, Qt::Key_Tab);
    QCOMPARE(messages, QStringList{QString::fromUtf8("Material não localizado nesta empresa/almoxarifado/familia")});
    QCOMPARE(form->Label_Material->caption(), QString());
    // The focus is back in the edit although Tab was pressed, so the user can type another code.
    QVERIFY(form->Edt_Material->hasFocus());
    // A material of the family passes and shows its name.
    form->Edt_Material->selectAll();
    QTest::keyClicks(form->Edt_Material, QStringLiteral("10"));
    QTest::keyClick(form->Edt_Material, Qt::Key_Tab);
    QCOMPARE(form->Label_Material->caption(), QStringLiteral("Parafuso M6"));
    // Still the one message of the refused code: the second code added none.
    QCOMPARE(messages.size(), 1);
}

void GraficoTest::functionKeysOpenTheLookups()
{
    QStringList opened;
    // Records the kind of window and clicks nothing in it, so each lookup ends without a choice.
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) { opened << window.metaObject()->className(); });
    // Three keys in three edits make nine presses, and just three windows may open: in an edit, a
    // key that is not meant for it must do nothing. The warehouse edit comes first, which is why
    // its lookup class leads the expected list.
    for (controls::TNumEdit *edit : {form->EdtAlmoxarifado, form->edt_Familia, form->Edt_Material}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F2);
        QTest::keyClick(edit, Qt::Key_F4);
        QTest::keyClick(edit, Qt::Key_F3);
    }
    QCOMPARE(opened, QStringList({"TF_PesquisaGlobal5Report", "TF_PesquisaGlobal5", "TF_PesquisaGlobal5"}));
}

void GraficoTest::warehouseLookup_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    // The entry for all warehouses is a row of the lookup itself and puts code 0 in the edit.
    QTest::newRow("all") << "<Todos>" << "0" << "<Todos>";
    QTest::newRow("warehouse 5") << QString::fromUtf8("Depósito Cinco") << "5" << QString::fromUtf8("Depósito Cinco");
}

void GraficoTest::warehouseLookup()
{
    QFETCH(QString, chosen);
    // Starts from a code that is in neither row, so the edit has to change in both cases.
    form->EdtAlmoxarifado->SetValue(2);
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        auto &lookup = dynamic_cast<TF_PesquisaGlobal5Report &>(window);
        // OK takes the row the query stands on, so choosing means moving the lookup's own query to
        // that row.
        db::Query &rows = lookup.Query;
        rows.first();
        while (!rows.eof() && rows.fieldByName(QStringLiteral("Nome")).asString() != chosen)
            rows.next();
        // A name that is not found leaves the handler here, before OK could take a wrong row.
        QVERIFY(!rows.eof());
        lookup.B_OK->click();
    });
    QTest::mouseClick(form->b_almoxarifado, Qt::LeftButton);
    QTEST(form->EdtAlmoxarifado->text(), "code");
    QTEST(form->lbAlmoxarifado->caption(), "name");
    QVERIFY(errors.isEmpty());
}

// Cancelling the lookup keeps the code in the edit but has it checked again, this time with a
// message if no such family exists. The label keeps what leaving the edit had put there.
void GraficoTest::familyLookupCancelled_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("familyZeroExists");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("message");
    QTest::newRow("valid family") << 2 << false << "Tintas" << "";
    // 0 is checked as any code: with no family of code 0 it is refused.
    QTest::newRow("0 without a family 0") << 0 << false << "< Todos >" << "Familia inexistente !";
    QTest::newRow("0 with a family 0") << 0 << true << "< Todos >" << "";
    // The label was already blanked on leaving the edit; the message comes with the cancelled
    // lookup.
    QTest::newRow("no such family") << 8 << false << "" << "Familia inexistente !";
}

void GraficoTest::familyLookupCancelled()
{
    QFETCH(int, family);
    QFETCH(bool, familyZeroExists);
    QFETCH(QString, label);
    QFETCH(QString, message);
    // Added before the code is checked, and gone with this test's server.
    if (familyZeroExists)
        norva->run({"insert into norva_mat.familia values (0, 'Sem família')"});
    form->edt_Familia->SetValue(family);
    form->edt_FamiliaExit(form->edt_Familia);
    ui::DialogSeam::setModalAnswerer([](ui::Form &window) { dynamic_cast<TF_PesquisaGlobal5 &>(window).B_Cancela->click(); });
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    // Even a refused code stays in the edit, with the focus on it.
    QCOMPARE(form->edt_Familia->Value(), double(family));
    QCOMPARE(form->lbl_familia->caption(), label);
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(form->focusWidget(), form->edt_Familia); // the window itself may wait to be activated again
}

void GraficoTest::materialLookupChoosesAndChecks()
{
    form->edt_Familia->SetValue(2);
    form->edt_FamiliaExit(form->edt_Familia);
    QStringList listed;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        auto &lookup = dynamic_cast<TF_PesquisaGlobal5 &>(window);
        db::Query &rows = lookup.Query;
        rows.first();
        int chosenRow = -1;
        // Reads the whole list to collect the codes and notes where 123 stands. The loop leaves
        // the query past its last row, so it is moved back to that row before OK.
        for (int row = 0; !rows.eof(); ++row, rows.next()) {
            listed << rows.field(0).asString();
            if (rows.field(0).asFloat() == 123)
                chosenRow = row;
        }
        QVERIFY(rows.moveTo(chosenRow));
        lookup.B_OK->click();
    });
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    // Sorted as text, which puts "123" before "20"; the order of the lookup itself is not tested.
    listed.sort();
    // Material 40 is listed although its stock is in a warehouse of company 2 and the form is on
    // company 1.
    QCOMPARE(listed, QStringList({"123", "20", "40"})); // family 2, type M, with stock rows
    QCOMPARE(form->Edt_Material->Value(), 123.0);
    QCOMPARE(form->Label_Material->caption(), QStringLiteral("Porca M6"));
    // The chosen material passes the same check as a typed one, with the family filter still set
    // to 2.
    QVERIFY(messages.isEmpty());
}

// Imprime goes straight to the print dialog. The handler points the printer at a file before
// accepting, so the test needs no real printer and can look at what was written.
void GraficoTest::imprimePrintsWithoutPreview()
{
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("impresso.pdf"));
    bool dialogShown = false;
    ui::DialogSeam::setSystemDialogAnswerer([&](QObject &dialog) {
        dialogShown = true;
        // Has to be set before the dialog is accepted, as printing follows from there.
        static_cast<ui::PrintDialog &>(dialog).printer().setOutputFileName(printed);
        return true;
    });
    bool previewOpened = false;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &) { previewOpened = true; });
    setPeriod(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QVERIFY(dialogShown);
    QVERIFY(!previewOpened);
    QVERIFY(errors.isEmpty());
    // The size is 0 for a missing file as well, so this covers both no file and an empty one.
    QVERIFY(QFileInfo(printed).size() > 0);
    // The same checks as Visualiza.
    setPeriod(QStringLiteral("02/01/2024"), QStringLiteral("01/01/2024"));
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QCOMPARE(messages, QStringList{QString::fromUtf8("Período inicial não pode ser maior que o final !")});
}

// The limit is three hours with the limit itself allowed, in either direction. One second is 1 ÷
// 3600 of an hour, so the second row is 10801 seconds ahead.
void GraficoTest::clockCheck_data()
{
    QTest::addColumn<double>("offsetHours");
    QTest::addColumn<bool>("opens");
    QTest::newRow("exactly three hours ahead") << 3.0 << true;
    QTest::newRow("three hours and one second") << 3.0 + 1.0 / 3600 << false;
    QTest::newRow("three hours and one second behind") << -(3.0 + 1.0 / 3600) << false;
}

void GraficoTest::clockCheck()
{
    QFETCH(double, offsetHours);
    QFETCH(bool, opens);
    // The offset is set first and the session opened afterwards, then handed to the library in
    // place of the usual one.
    server::Server::open(norva->directory()).setClockOffsetHours(offsetHours);
    auto later = norva->connectAgain();
    library::dbSync(later.get());
    bool shown = false;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        shown = dynamic_cast<TF_Rel_GraficoAcompanhamentoEstoque *>(&window) != nullptr;
    });
    // The pointer turns null when the form is destroyed, which makes it possible to ask about the
    // form after Exibir has deleted it.
    QPointer<TF_Rel_GraficoAcompanhamentoEstoque> opened = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    // With true the form is shown modally and the clocks are compared first.
    opened->Exibir(true);
    QCOMPARE(shown, opens);
    // A message appears exactly when the form does not open.
    QCOMPARE(messages.isEmpty(), opens);
    if (!opens)
        QCOMPARE(messages, QStringList{QString::fromUtf8("Data/hora do servidor é muito diferente do computador local.")});
    QVERIFY(opened.isNull()); // destroyed in both cases
    // The second session ends with this function, while cleanup still works with the library.
    library::dbSync(&norva->session());
}

void GraficoTest::modelessFormIsFreedWhenClosed()
{
    // Ten hours is far beyond the three that a modal call accepts.
    server::Server::open(norva->directory()).setClockOffsetHours(10);
    auto later = norva->connectAgain();
    library::dbSync(later.get());
    QPointer<TF_Rel_GraficoAcompanhamentoEstoque> opened = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    opened->Exibir(false); // no clock check for a modeless call
    QVERIFY(opened->isVisible());
    QVERIFY(messages.isEmpty());
    QTest::mouseClick(opened->B_Sair, Qt::LeftButton);
    // Waits, because a form closed by the user need not be gone by the time the click returns. In
    // the modal tests it is gone when Exibir ends.
    QTRY_VERIFY(opened.isNull());
    library::dbSync(&norva->session());
}

void GraficoTest::modalFormIsFreedWhenTheClockReadFails()
{
    support::RecordingConnection link(norva->session());
    library::dbSync(&link);
    ui::Application::instance().setExceptionHandler([this](std::exception_ptr error) {
        errors << ui::Application::exceptionText(error);
    });
    QPointer<TF_Rel_GraficoAcompanhamentoEstoque> opened = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    // Set after the form has been created, so that the failure hits the clock reading in Exibir
    // and not the creation of the form.
    link.failWhen(QStringLiteral("SYSDATE"), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    // The error goes to the caller of Exibir, and the form is destroyed on that way out too.
    QVERIFY_THROWS_EXCEPTION(db::Error, opened->Exibir(true));
    QVERIFY(opened.isNull());
    library::dbSync(&norva->session());
}

// A company box with no key fails as the conversion of its null key, and that error goes to the
// application's handler; nothing runs.
void GraficoTest::emptyCompanyBoxReachesTheHandler()
{
    // The company list is filled when the form opens, so the form from init, which already has its
    // two companies, is replaced after the grants are deleted.
    form->free();
    norva->run({"delete from norva.usuario_empresa where usuario = 'NORVA'"});
    form = openForm();
    QCOMPARE(form->cb_Empresa->count(), 0);
    form->cb_Empresa->setKeyValue(db::Variant());
    setPeriod(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
    bool previewOpened = false;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &) { previewOpened = true; });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QVERIFY(!previewOpened);
    // The failure arrives as an exception in the handler, not as one of the form's message boxes.
    QVERIFY(messages.isEmpty());
    QCOMPARE(errors, QStringList{QString::fromUtf8("Nenhuma empresa escolhida: a caixa Empresa está vazia, e um valor nulo "
                                                   "não se converte em número.")});
    QVERIFY(!form->Q_Relatorio.active());
    QVERIFY(!form->running());
}

// A key the list lacks (a company the user may not see) is still the box's key: the report runs
// for it.
void GraficoTest::companyKeyTheListLacksIsRun()
{
    // Gives company 3 one material with stock, and a row in parametro_materiais. The user is still
    // not granted the company, so the box does not list it.
    norva->run({"insert into norva_mat.almoxarifado values (30, 'Gama Central', 1, 3)",
                "insert into norva_mat.material values (300, 'Gama Parafuso', 1, 'M', 30, 30)",
                "insert into norva_mat.estoque values (300, 30)",
                "insert into norva_mat.parametro_materiais values (3, 2)"});
    form->cb_Empresa->setKeyValue(db::Variant(3.0));
    // No entry is selected, yet the box keeps the key that was set.
    QCOMPARE(form->cb_Empresa->currentIndex(), -1);
    setPeriod(QStringLiteral("01/01/2024"), QStringLiteral("31/01/2024"));
    const std::vector<Page> pages = preview();
    QVERIFY(messages.isEmpty());
    QVERIFY(errors.isEmpty());
    QCOMPARE(pages.size(), size_t(1));
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText2"))->text, QStringLiteral("300"));
}

// The server's clock more than a day behind the local one: both dates show the server's date, which
// is not today here.
void GraficoTest::datesComeFromTheServersClock()
{
    server::Server::open(norva->directory()).setClockOffsetHours(-30);
    auto later = norva->connectAgain();
    library::dbSync(later.get());
    // The form from init read its dates while the offset was still 0, so a new one is needed.
    form->free();
    form = openForm();
    // 15/12/2026 10:00 less 30 hours.
    QCOMPARE(form->Edit_Data_Inicial->date().date(), QDate(2026, 12, 14));
    QCOMPARE(form->Edit_Data_Final->date().date(), QDate(2026, 12, 14));
    // Freed before the library goes back to the first session and the second one ends.
    form->free();
    form = nullptr;
    library::dbSync(&norva->session());
}

// With a session that can open a sibling, the series statements run there, one per material, while
// the pages are laid out; the pages are those the report's own session gives.
void GraficoTest::seriesAreReadAheadOnASessionOfTheirOwn()
{
    // Wraps the server's session and keeps the statements that pass through it, apart from those
    // of its siblings.
    support::RecordingConnection link(norva->session());
    link.offerSiblings(true);
    library::dbSync(&link);
    // The form from init was opened on the session without siblings, so a new one is opened on the
    // link.
    form->free();
    form = openForm();
    setPeriod(QStringLiteral("15/01/2024"), QStringLiteral("20/03/2024"));
    const std::vector<Page> pages = preview();
    QVERIFY(errors.isEmpty());
    QCOMPARE(pages.size(), size_t(3));
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText2"))->text, QStringLiteral("10"));
    QCOMPARE(pages[0].chart()->data.categories, QStringList({"JAN/24", "FEV/24", "MAR/24"}));
    // The figures are those of pagePerMaterialWithItsSeries: reading ahead may change where a
    // statement runs, not what the pages say.
    QCOMPARE(pages[0].chart()->data.bars.values, std::vector<double>({90, 70, 70}));
    QCOMPARE(pages[0].chart()->data.line.values, std::vector<double>({10, 20, 0}));
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText5"))->text, QStringLiteral("20,000"));
    QCOMPARE(pages[0].text(QStringLiteral("ppDBText1"))->text, QStringLiteral("NORVA"));
    QCOMPARE(pages[1].text(QStringLiteral("ppDBText2"))->text, QStringLiteral("20"));
    QCOMPARE(pages[1].chart()->data.line.values, std::vector<double>({0, 0, 10}));
    QCOMPARE(pages[2].text(QStringLiteral("ppDBText2"))->text, QStringLiteral("123"));
    // A piece of text that marks the series statements among all those recorded.
    const QString seriesPiece = QStringLiteral("ESTOQUE_ATUAL_ALMOXARIFADO");
    // One for each of the materials 10, 20 and 123, and none of them on the report's own session.
    QCOMPARE(link.siblingStatements().filter(seriesPiece).size(), 3);
    QCOMPARE(link.statements().filter(seriesPiece).size(), 0);
    QVERIFY(!form->Q_GRAFICO_ACOMP_EST.active());
    // The form uses the link, a local variable, so it has to go before this function ends.
    form->free();
    form = nullptr;
    library::dbSync(&norva->session());
}

// A series statement that fails ends the run the same way whether it was read ahead on a sibling
// session or run on the report's own.
void GraficoTest::seriesFailureReachesTheUserAlike_data()
{
    QTest::addColumn<bool>("readAhead");
    QTest::newRow("on the report's session") << false;
    QTest::newRow("read ahead") << true;
}

void GraficoTest::seriesFailureReachesTheUserAlike()
{
    QFETCH(bool, readAhead);
    support::RecordingConnection link(norva->session());
    // Without siblings to open, the series statements run on the report's own session.
    link.offerSiblings(readAhead);
    // The same piece of text fails on either session, so the two rows differ only in where the
    // statement runs.
    link.failWhen(QStringLiteral("ESTOQUE_ATUAL_ALMOXARIFADO"), QStringLiteral("ORA-03113: end-of-file on communication channel"));
    library::dbSync(&link);
    ui::Application::instance().setExceptionHandler([this](std::exception_ptr error) {
        errors << ui::Application::exceptionText(error);
    });
    form->free();
    form = openForm();
    setPeriod(QStringLiteral("15/01/2024"), QStringLiteral("20/03/2024"));
    QStringList shown;
    const QString failed = QStringLiteral("O relatório não pôde ser gerado.");
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        auto *preview = dynamic_cast<TF_Preview *>(&window);
        if (preview == nullptr) {
            // Another window is recorded by its class name, which then shows up in the comparison
            // of what was shown.
            shown << QString::fromLatin1(window.metaObject()->className());
            return;
        }
        // Waits for either outcome. Waiting for success alone would use up the whole waiting time
        // here, as this run is meant to fail.
        QTRY_VERIFY(preview->executed() || preview->ppViewer1->statusText() == failed);
        // Status and page count go into one text, so that a single comparison covers both.
        shown << preview->ppViewer1->statusText() + QStringLiteral(" (%1 páginas)").arg(preview->ppViewer1->pageCount());
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    ui::DialogSeam::setModalAnswerer({});
    // The first material's series fails: the preview says the report could not be made, with no
    // page, and the error goes to the application's handler (the error dialog).
    QCOMPARE(shown, QStringList{failed + QStringLiteral(" (0 páginas)")});
    // One entry: the failure is reported once, even when the statement was read ahead.
    QCOMPARE(errors, QStringList{QStringLiteral("ORA-03113: end-of-file on communication channel")});
    QCOMPARE(messages, QStringList());
    QVERIFY(!form->Q_Relatorio.active());
    QVERIFY(!form->Q_GRAFICO_ACOMP_EST.active());
    form->free();
    form = nullptr;
    library::dbSync(&norva->session());
}

void GraficoTest::savesThePdfFromThePreview_data()
{
    QTest::addColumn<QString>("chosen"); // in the temporary folder; empty: the dialog is cancelled
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("error");  // %1 the file, %2 its folder
    QTest::newRow("saved") << "grafico.pdf" << 3 << "";
    QTest::newRow("cancelled") << "" << 0 << "";
    // The placeholders are filled in the test, since the temporary folder is not known here.
    QTest::newRow("folder missing") << "sem pasta/grafico.pdf" << 0
                                    << QString::fromUtf8("Não foi possível gravar o arquivo %1: a pasta %2 não existe.");
}

// Ctrl+S in the preview asks for a file through the save dialog, proposing the report's name and
// period, and writes the pages shown into it.
void GraficoTest::savesThePdfFromThePreview()
{
    QFETCH(QString, chosen);
    QFETCH(int, pages);
    QFETCH(QString, error);
    QTemporaryDir folder;
    const QString target = chosen.isEmpty() ? QString() : folder.filePath(chosen);
    QString proposed;
    ui::DialogSeam::setSystemDialogAnswerer([&](QObject &dialog) {
        auto &save = dynamic_cast<ui::SaveDialog &>(dialog);
        // Read before the next line overwrites it with the path the test chooses.
        proposed = save.fileName;
        save.fileName = target;
        // False stands for a cancelled dialog.
        return !target.isEmpty();
    });
    setPeriod(QStringLiteral("15/01/2024"), QStringLiteral("20/03/2024"));
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        auto &shown = dynamic_cast<TF_Preview &>(window);
        QTRY_VERIFY(shown.executed());
        // The key goes to an edit inside the preview, so the shortcut has to work while a control
        // holds the keyboard.
        QTest::keyClick(shown.NumEdit1, Qt::Key_S, Qt::ControlModifier);
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The dates are written with dashes, as a slash would separate folders in a path. The name is
    // proposed in each row, also where nothing is saved afterwards.
    QCOMPARE(QFileInfo(proposed).fileName(), QString::fromUtf8("Gráfico Acompanhamento Estoque 15-01-2024 a 20-03-2024.pdf"));
    // 0 is expected where no file was written, both for the cancelled dialog and for the missing
    // folder.
    QCOMPARE(pdfPageCount(target), pages);
    QCOMPARE(messages, pages > 0 ? QStringList{QStringLiteral("Relatório exportado com sucesso")} : QStringList());
    QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{error.arg(target, QFileInfo(target).path())});
    // A missing folder is reported and not created.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("sem pasta"))));
}

// "Exportar planilha…" writes the workbook render --xlsx writes: the summary and a sheet per material.
void GraficoTest::exportsTheWorkbookFromThePreview()
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("grafico.xlsx"));
    QString proposed;
    ui::DialogSeam::setSystemDialogAnswerer([&](QObject &dialog) {
        auto &save = dynamic_cast<ui::SaveDialog &>(dialog);
        proposed = save.fileName;
        save.fileName = target;
        return true;
    });
    setPeriod(QStringLiteral("15/01/2024"), QStringLiteral("20/03/2024"));
    QStringList captions;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        auto &shown = dynamic_cast<TF_Preview &>(window);
        QTRY_VERIFY(shown.executed());
        // Collects the captions of the visible entries, because triggering the action directly
        // would also work if the user could not see it.
        for (QAction *item : shown.actions())
            if (item->isVisible())
                captions << item->text();
        shown.ExportarPlanilha1->trigger();
        QCOMPARE(shown.ppViewer1->pageCount(), 3); // the pages shown stay
    });
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QVERIFY(captions.contains(QString::fromUtf8("Exportar planilha…")));
    QCOMPARE(QFileInfo(proposed).fileName(), QString::fromUtf8("Gráfico Acompanhamento Estoque 15-01-2024 a 20-03-2024.xlsx"));
    QVERIFY(errors.isEmpty());
    QCOMPARE(messages, QStringList{QStringLiteral("Relatório exportado com sucesso")});
    QString error;
    const QJsonObject book = readWorkbook(target, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The summary comes first, then the materials by code and in the order of the pages.
    QCOMPARE(sheetNames(book), QStringList({"Resumo", "10", "20", "123"}));
    const QJsonObject first = sheetNamed(book, QStringLiteral("10"));
    // Cells are looked up by their address. Row 1 lies above the figures, so C2 is January and C4
    // is March.
    const QJsonObject cells = first.value(QStringLiteral("cells")).toObject();
    // Material 10's balances 90, 70, 70 as the chart's bars.
    QCOMPARE(cells.value(QStringLiteral("C2")).toObject().value(QStringLiteral("value")).toDouble(), 90.0);
    QCOMPARE(cells.value(QStringLiteral("C4")).toObject().value(QStringLiteral("value")).toDouble(), 70.0);
    QCOMPARE(first.value(QStringLiteral("charts")).toArray().size(), 2); // the columns and the line
    // The export leaves no query open once the preview has closed.
    QVERIFY(!form->Q_Relatorio.active());
}

// The form and its windows are widgets, so this needs the full application object, unlike the
// projection test.
QTEST_MAIN(GraficoTest)
#include "tst_U_Rel_GraficoAcompanhamentoEstoque.moc"
