// The multi-select lookup driven as a user drives it, with the warehouse statement of the report
// filter form and a statement with a check column, against the server stand-in.
#include "SearchFixture.h"
#include "framework/search/C_PesquisaGlobal5Report.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using ui::Application;

namespace {

QString warehouseStatement()
{
    return QStringLiteral(" select /*PRG#8295*/ nome \"Nome\",  codigo_almoxarifado \"Código\" ,  ativo     from "
                          "norva_mat.almoxarifado  where codigo_empresa = 1 union all  Select  '<Todos>' \"Nome\"  "
                          ",0 \"Código\"  , 1 ativo  from dual ");
}

// The leading constant 0, named SEL, serves as the check column, so nome is field 1 of the query
// and codigo field 2. The field numbers in parametrosPesquisa skip it: DefaultField 1 searches
// nome and ResultField 2 returns codigo.
QString checkStatement()
{
    return QStringLiteral("SELECT 0 SEL, nome, codigo_almoxarifado codigo, ativo FROM norva_mat.almoxarifado");
}

// Reads by row number, so the query's current row stays where the test put it. Rows and fields
// count from zero, and the loop stops at the rows fetched so far.
QStringList column(db::Query &query, int field)
{
    QStringList values;
    for (int row = 0; row < query.fetched(); ++row)
        values << query.rowValue(row, field).toString();
    return values;
}

// Walks the columns in model order and skips hidden ones, so a column that the dialog hides, such
// as ativo, shows up as a missing title.
QStringList shownTitles(ui::TableGrid *grid)
{
    QStringList titles;
    for (int index = 0; index < grid->columnCount(); ++index)
        if (!grid->isColumnHidden(index))
            titles << grid->model().headerData(index, Qt::Horizontal, Qt::DisplayRole).toString();
    return titles;
}

// Asks the model for the foreground of the cell in column 1. Without a colour from the model the
// result is an invalid QColor, which equals neither red nor black, so the comparison fails instead
// of passing by default.
QColor textColour(ui::TableGrid *grid, int row)
{
    return grid->model().data(grid->model().index(row, 1), Qt::ForegroundRole).value<QColor>();
}

// Ticks the box in column 0 through the model's check role, so the row needs no position on
// screen. It sets the state to checked and does not toggle it.
void clickCheck(ui::TableGrid *grid, int row)
{
    const QModelIndex cell = grid->model().index(row, 0);
    grid->model().setData(cell, Qt::Checked, Qt::CheckStateRole);
}

} // namespace

// Each test registers a user with answerNextModal before it calls Open, because Open returns after
// the modal dialog has ended. The lambda works the form while it is showing and copies what it
// sees into locals. The comparisons wait until Open has returned, since a failing QCOMPARE inside
// a lambda would leave the lambda and not the test.
class PesquisaGlobal5ReportTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void warehouseLookupFiltersBySituation();
    void firstSearchAppliesOldTextAndNeverConfirms();
    void keypadEnterInGridConfirms();
    void noSituationCheckedShowsMessage();
    void multipleSelectionReturnsCheckedKeys_data();
    void multipleSelectionReturnsCheckedKeys();
    void multipleSelectionWithOneRowReturnsThatRow();
    void doubleClickChecksTheRowAndConfirms();
    void columnsFollowEachCall();
    void tooManyColumnsFailsAndResetsParameters();
    void missingSituationColumnReachesHandler();

private:
    std::unique_ptr<SearchFixture> fixture;
    // Not owned here: freeForms destroys the form in cleanup, and init stores a new pointer before
    // the next test uses it.
    TF_PesquisaGlobal5Report *dialog = nullptr;
    // Texts of the messages raised during the current test, in order.
    QStringList messages;
};

void PesquisaGlobal5ReportTest::init()
{
    fixture = std::make_unique<SearchFixture>();
    messages.clear();
    // An Information message is acknowledged with OK and other types are answered with Cancel, so
    // an unexpected question is declined. The text is kept for the test to compare.
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        messages << request.text;
        return request.type == ui::DialogType::Information ? ui::ModalResult::OK : ui::ModalResult::Cancel;
    });
    dialog = Application::instance().createForm<TF_PesquisaGlobal5Report>();
}

// The form goes first, because its query works against the server that the fixture holds.
void PesquisaGlobal5ReportTest::cleanup()
{
    Application::instance().freeForms();
    fixture.reset();
}

void PesquisaGlobal5ReportTest::warehouseLookupFiltersBySituation()
{
    QStringList titles;
    QStringList firstNames;
    QString firstLastLine;
    QStringList bothNames;
    QString bothLastLine;
    QColor inactive;
    QColor active;
    QString searchColumn;
    QString searchOperator;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        titles = shownTitles(form.cxGrid1);
        firstNames = column(form.Query, 0);
        firstLastLine = form.Query.sql().lines().last();
        searchColumn = form.ComboBox1->currentText();
        searchOperator = form.ComboBox2->currentText();
        // Active is already checked, so this click leaves both situations checked. The search runs
        // again at once, which is why the next lines can read the new rows.
        QTest::mouseClick(form.chkInativos, Qt::LeftButton);
        bothNames = column(form.Query, 0);
        bothLastLine = form.Query.sql().lines().last();
        // With both situations listed, row 2 is Oficina (active) and row 1 is Obra Norte
        // (inactive). Before the click there was no inactive row to take a colour from.
        active = textColour(form.cxGrid1, 2);
        inactive = textColour(form.cxGrid1, 1);
        form.cxGrid1->setFocus();
        // Row 1 of the full listing is Obra Norte, code 20. Return pressed in the grid confirms
        // the current row.
        form.Query.moveTo(1);
        pressKey(Qt::Key_Return);
    });
    dialog->parametrosPesquisa.Sql = warehouseStatement();
    dialog->parametrosPesquisa.ResultField = 2;
    const std::unique_ptr<db::StringList> chosen = dialog->Open();
    QCOMPARE(titles, (QStringList{QStringLiteral("Nome"), QStringLiteral("Código")}));
    QCOMPARE(searchColumn, QStringLiteral("Código"));
    QCOMPARE(searchOperator, QStringLiteral("Contendo"));
    QCOMPARE(firstNames, (QStringList{"Central", "Oficina", "<Todos>"}));
    QCOMPARE(firstLastLine, QStringLiteral(" AND ATIVO = 1 "));
    QCOMPARE(bothNames, (QStringList{"Central", "Obra Norte", "Oficina", "<Todos>"}));
    // With both situations checked the last line is present but empty, so no condition on ATIVO
    // remains.
    QCOMPARE(bothLastLine, QString());
    QCOMPARE(inactive, QColor(Qt::red));
    QCOMPARE(active, QColor(Qt::black));
    QVERIFY(chosen);
    // Without multiple selection the list holds the whole row, one line for each field, including
    // the hidden ativo.
    QCOMPARE(chosen->lines(), (QStringList{"Obra Norte", "20", "0"}));
    // Open puts the parameters back to their defaults, so a caller has to fill them again before
    // the next call. The query is closed as well, so the returned list must carry its own values.
    QVERIFY(dialog->parametrosPesquisa.Sql.isEmpty());
    QCOMPARE(dialog->parametrosPesquisa.ResultField, 1);
    QVERIFY(!dialog->Query.active());
    QVERIFY(fixture->errors.isEmpty());
}

// Qt reports the keypad key as Key_Enter and the main one as Key_Return, so the grid has to handle
// both. Inactive rows are not listed here, so row 1 is Oficina, not Obra Norte as in the test with
// both situations.
void PesquisaGlobal5ReportTest::keypadEnterInGridConfirms()
{
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        form.cxGrid1->setFocus();
        form.Query.moveTo(1);
        pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    });
    dialog->parametrosPesquisa.Sql = warehouseStatement();
    dialog->parametrosPesquisa.ResultField = 2;
    const std::unique_ptr<db::StringList> chosen = dialog->Open();
    QVERIFY(chosen);
    QCOMPARE(chosen->lines(), (QStringList{"Oficina", "30", "1"}));
    QVERIFY(fixture->errors.isEmpty());
}

void PesquisaGlobal5ReportTest::firstSearchAppliesOldTextAndNeverConfirms()
{
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        // Index 0 is Nome. The preselected Código would find nothing for "central".
        form.ComboBox1->setCurrentIndex(0);
        typeText(QStringLiteral("central"));
        // The text leaves one row, Central, and Return confirms it straight from the search line.
        pressKey(Qt::Key_Return);
    });
    dialog->parametrosPesquisa.Sql = warehouseStatement();
    std::unique_ptr<db::StringList> chosen = dialog->Open();
    QVERIFY(chosen);
    QCOMPARE(chosen->lines(), (QStringList{"Central", "10", "1"}));

    // The next call keeps the text; its first search on the preselected column (Código) finds
    // nothing, and a search that finds one row at show time leaves the dialog open.
    int rowsAtShow = -1;
    bool openAtShow = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        rowsAtShow = form.cxGrid1->model().rowCount();
        openAtShow = form.isModalShowing() && form.modalResult() == ui::ModalResult::None;
    });
    dialog->parametrosPesquisa.Sql = warehouseStatement();
    QCOMPARE(dialog->Word_Search->text(), QStringLiteral("central"));
    QVERIFY(!dialog->Open());
    QCOMPARE(rowsAtShow, 0);

    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        rowsAtShow = form.cxGrid1->model().rowCount();
        openAtShow = form.isModalShowing() && form.modalResult() == ui::ModalResult::None;
        pressKey(Qt::Key_Escape);
    });
    dialog->parametrosPesquisa.Sql = warehouseStatement();
    // Field 1 is Nome, so the text left from the first call now finds Central at show time. One
    // row would be confirmed if the user had searched, but here the dialog has to stay open with
    // no result.
    dialog->parametrosPesquisa.DefaultField = 1;
    dialog->parametrosPesquisa.ResultField = 2;
    QVERIFY(!dialog->Open());
    QCOMPARE(rowsAtShow, 1);
    QVERIFY(openAtShow);
    // Cancel leaves no parameter set.
    QVERIFY(dialog->parametrosPesquisa.Sql.isEmpty());
    // Código is preselected in the other calls because DefaultField returns to 2.
    QCOMPARE(dialog->parametrosPesquisa.DefaultField, 2);
    QCOMPARE(dialog->parametrosPesquisa.ResultField, 1);
}

// Active is the situation checked at the start, so clicking it would leave none. The dialog
// answers with a message and runs no new search: both the rows and the statement lines must be
// what they were before the click.
void PesquisaGlobal5ReportTest::noSituationCheckedShowsMessage()
{
    QStringList before;
    QStringList after;
    QStringList linesBefore;
    QStringList linesAfter;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        before = column(form.Query, 0);
        linesBefore = form.Query.sql().lines();
        QTest::mouseClick(form.chkAtivos, Qt::LeftButton);
        after = column(form.Query, 0);
        linesAfter = form.Query.sql().lines();
    });
    dialog->parametrosPesquisa.Sql = warehouseStatement();
    QVERIFY(!dialog->Open());
    QCOMPARE(messages, QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
    QCOMPARE(after, before);
    QCOMPARE(linesAfter, linesBefore);
}

void PesquisaGlobal5ReportTest::multipleSelectionReturnsCheckedKeys_data()
{
    // The object name of the button, which findChild uses to locate it in the form.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("keys");
    // Active rows only, in the statement's order: Central (10), Oficina (30), Outra empresa (40).
    QTest::newRow("Selecionar Todos") << "b_SelecionarTodos" << QStringList{"10", "30", "40"};
    // Confirming with nothing checked gives an empty list, not a null one. Null is what a
    // cancelled dialog returns.
    QTest::newRow("Desmarcar Todos") << "b_DesmarcarTodos" << QStringList{};
    // Oficina was checked by hand, so inverting drops 30 and adds 10 and 40.
    QTest::newRow("Inverter Seleção") << "b_InverterSelecao" << QStringList{"10", "40"};
}

void PesquisaGlobal5ReportTest::multipleSelectionReturnsCheckedKeys()
{
    QFETCH(QString, command);
    QFETCH(QStringList, keys);
    int currentAfter = -1;
    bool stripShown = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        stripShown = form.pnlMultiplasSelecao->isVisible() && !form.cxGrid1->isColumnHidden(0);
        clickCheck(form.cxGrid1, 1); // Oficina checked by hand
        // The current row is placed on the last of the three, away from the row checked by hand.
        // The button may visit other rows, but has to come back to this one, and recNo counts from
        // zero like moveTo.
        form.Query.moveTo(2);
        QTest::mouseClick(form.findChild<ui::SpeedButton *>(command), Qt::LeftButton);
        currentAfter = form.Query.recNo();
        form.B_OK->click();
    });
    dialog->parametrosPesquisa.Sql = checkStatement();
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog->parametrosPesquisa.ResultField = 2;
    dialog->parametrosPesquisa.DefaultField = 1;
    const std::unique_ptr<db::StringList> chosen = dialog->Open();
    QVERIFY(stripShown);
    QCOMPARE(currentAfter, 2);
    QVERIFY(chosen);
    QCOMPARE(chosen->lines(), keys);
    // The selection mode holds for one call and is switched off again with the other parameters.
    QVERIFY(!dialog->parametrosPesquisa.utilizaMultiplasSelecao);
}

// A search that finds a single row confirms it although its box is not ticked. The result is then
// the whole row, with 0 from the check column first, and not a list of keys such as {"30"}.
void PesquisaGlobal5ReportTest::multipleSelectionWithOneRowReturnsThatRow()
{
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        form.Word_Search->setFocus();
        form.Word_Search->setText(QStringLiteral("OFIC"));
        pressKey(Qt::Key_F3); // one row: confirmed, unchecked
    });
    dialog->parametrosPesquisa.Sql = checkStatement();
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog->parametrosPesquisa.ResultField = 2;
    dialog->parametrosPesquisa.DefaultField = 1;
    const std::unique_ptr<db::StringList> chosen = dialog->Open();
    QVERIFY(chosen);
    QCOMPARE(chosen->lines(), (QStringList{"0", "Oficina", "30", "1"}));
}

void PesquisaGlobal5ReportTest::doubleClickChecksTheRowAndConfirms()
{
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        form.Word_Search->setFocus();
        form.Word_Search->clear();
        // The leftover "x" matches none of the names, so the text is cleared and searched again to
        // bring up three rows. More than one row does not confirm the dialog.
        pressKey(Qt::Key_F3);
        form.Query.moveTo(2);
        // The cell is measured after the new search, when row 2 exists. It lies in the name
        // column, so the tick has to come from the double click and not from a click on the box.
        const QRect cell = form.cxGrid1->visualRect(form.cxGrid1->model().index(2, 1));
        QTest::mouseClick(form.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form.cxGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    dialog->parametrosPesquisa.Sql = checkStatement();
    dialog->parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog->parametrosPesquisa.ResultField = 2;
    dialog->parametrosPesquisa.DefaultField = 1;
    dialog->Word_Search->setText(QStringLiteral("x"));
    const std::unique_ptr<db::StringList> clicked = dialog->Open();
    QVERIFY(clicked);
    // A list with just the key 40 shows that the row was checked first: an unchecked single row
    // would have come back with its four fields.
    QCOMPARE(clicked->lines(), QStringList{QStringLiteral("40")});
}

// The same form serves both calls, so the four extra columns of the first must be gone in the
// second. The second statement has one column while DefaultField is back at 2, and the dialog
// still has to show it. Names without quotes come back in upper case.
void PesquisaGlobal5ReportTest::columnsFollowEachCall()
{
    QStringList wide;
    QStringList narrow;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        wide = shownTitles(form.cxGrid1);
    });
    dialog->parametrosPesquisa.Sql =
        QStringLiteral("SELECT codigo_material, nome, codigo_familia, tipo_material, lead_time FROM norva_mat.material");
    QVERIFY(!dialog->Open());
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        narrow = shownTitles(form.cxGrid1);
    });
    dialog->parametrosPesquisa.Sql = QStringLiteral("SELECT razao_social FROM norva_fis.empresa");
    QVERIFY(!dialog->Open());
    QCOMPARE(wide, (QStringList{"CODIGO_MATERIAL", "NOME", "CODIGO_FAMILIA", "TIPO_MATERIAL", "LEAD_TIME"}));
    QCOMPARE(narrow, QStringList{QStringLiteral("RAZAO_SOCIAL")});
}

// Eleven columns are more than the dialog accepts. The error leaves Open before the dialog is
// shown, and the parameters are reset on this path too: DefaultOperator was set to 1 so that its
// return to 3 can be seen.
void PesquisaGlobal5ReportTest::tooManyColumnsFailsAndResetsParameters()
{
    bool shown = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &) { shown = true; });
    dialog->parametrosPesquisa.Sql = QStringLiteral("SELECT 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, 11 K FROM dual");
    dialog->parametrosPesquisa.DefaultOperator = 1;
    QVERIFY_THROWS_EXCEPTION(db::Error, dialog->Open());
    QVERIFY(!shown);
    QVERIFY(dialog->parametrosPesquisa.Sql.isEmpty());
    QCOMPARE(dialog->parametrosPesquisa.DefaultOperator, 3);
}

void PesquisaGlobal5ReportTest::missingSituationColumnReachesHandler()
{
    bool stillOpen = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5Report>([&](TF_PesquisaGlobal5Report &form) {
        stillOpen = form.isModalShowing();
    });
    // "ATIVO" appears only inside a text: the situation line names a column that does not exist.
    dialog->parametrosPesquisa.Sql = QStringLiteral("SELECT nome, 'INATIVOS' obs FROM norva_mat.almoxarifado");
    // The server error goes to the application's handler and does not leave Open, unlike the error
    // for too many columns, so the dialog remains on screen.
    QVERIFY(!dialog->Open());
    QVERIFY(stillOpen);
    // The count is compared first because first() needs a list that is not empty.
    QCOMPARE(fixture->errors.size(), 1);
    QVERIFY(fixture->errors.first().startsWith(QStringLiteral("ORA-")));
}

// Supplies a main with a QApplication, which the widgets need. The moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PesquisaGlobal5ReportTest)
#include "tst_C_PesquisaGlobal5Report.moc"
