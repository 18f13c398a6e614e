// The lookup dialog driven as a user drives it: typing, Enter, F3, Esc, double click and title
// clicks, against the server stand-in with a small family table.
#include "SearchFixture.h"
#include "framework/search/C_PesquisaGlobal5.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTest>

using ui::Application;

namespace {

// The first column is the code and the second the name. The surplus blanks are deliberate:
// layoutAfterOpen expects this text back unchanged as one line of the query.
QString familyStatement()
{
    return QStringLiteral(" Select Codigo_Familia \"Código\", Nome \"Família\"     FROM NORVA_MAT.Familia                        ");
}

// Clicks the middle of the title, away from the section edges where a header may start a resize.
// The position is in viewport coordinates, so the click goes to the viewport and not to the header
// itself.
void clickTitle(ui::DataGrid *grid, int column)
{
    auto *header = grid->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// Covers only the rows fetched so far. Row and column count from 0, whereas the field numbers
// given to Open count from 1.
QStringList shownColumn(db::Query &query, int column)
{
    QStringList values;
    for (int row = 0; row < query.fetched(); ++row)
        values << query.rowValue(row, column).toString();
    return values;
}

} // namespace

// Open blocks in its modal loop, so a test first arms answerNextModal, then calls Open, and checks
// afterwards. The answerer only records into locals captured by reference, because a failed
// QVERIFY inside it would leave the lambda and not the test. Many locals start with a value that
// the checks reject, so an answerer that never ran is noticed. An answerer serves one modal, so
// each further Open that shows the dialog needs a new one.
class PesquisaGlobal5Test : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void layoutAfterOpen();
    void searchFindingOneRowConfirmsIt_data();
    void searchFindingOneRowConfirmsIt();
    void searchFindingSeveralRowsStaysOpen();
    void eitherEnterKeyConfirms_data();
    void eitherEnterKeyConfirms();
    void searchFindingNothingLeavesEmptyGrid();
    void awkwardTextIsSearchedForLiterally_data();
    void awkwardTextIsSearchedForLiterally();
    void sortAndSearchKeepEachOther();
    void singleStyleHasNoSearch();
    void cancelAndEmptyConfirmGiveNull();
    void rowidIsHiddenAndNotOffered();
    void searchErrorReachesHandlerAndDialogStaysOpen();
    void openErrorsPropagate();
    void resultFieldOutsideColumnsFailsOnConfirm();
    void searchButtonFollowsText();

private:
    std::unique_ptr<SearchFixture> fixture;
    // Created and freed through the Application, hence a plain pointer. It is valid only between
    // init and cleanup.
    TF_PesquisaGlobal5 *dialog = nullptr;
};

// Qt Test calls this before every test function and every data row, so no row sees the data or
// dialog state of another. The fixture comes first so that the database is already published when
// the form is created.
void PesquisaGlobal5Test::init()
{
    fixture = std::make_unique<SearchFixture>();
    dialog = Application::instance().createForm<TF_PesquisaGlobal5>();
}

// Reverse order of init: the form and its query go while the database they use still exists.
void PesquisaGlobal5Test::cleanup()
{
    Application::instance().freeForms();
    fixture.reset();
}

void PesquisaGlobal5Test::layoutAfterOpen()
{
    QStringList lines;
    QStringList columns;
    QString operatorText;
    bool searchFocused = false;
    // A start value far outside the two pixels allowed below.
    QPoint offCentre(1000, 1000);
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        // Centred on the screen, as the other lookups open.
        offCentre = form.frameGeometry().center() - form.screen()->availableGeometry().center();
        lines = form.Query.sql().lines();
        for (int index = 0; index < form.ComboBox1->count(); ++index)
            columns << form.ComboBox1->itemText(index);
        // The chosen column goes after the offered ones, so the expected list names Família twice:
        // once as an entry and once as the current choice.
        columns << form.ComboBox1->currentText();
        operatorText = form.ComboBox2->currentText();
        searchFocused = QApplication::focusWidget() == form.Word_Search;
    });
    // The answerer leaves the form open, so it is closed as cancelled and Open gives Null. The
    // blanks around the order column must be gone in the ORDER BY line.
    QVERIFY(dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QStringLiteral("  Família ")).isNull());
    const QStringList expected{QStringLiteral("SELECT * FROM ("), familyStatement(), QStringLiteral(")"),
                               QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                               QStringLiteral("ORDER BY \"Família\"")};
    QCOMPARE(lines, expected);
    QCOMPARE(columns, (QStringList{QStringLiteral("Código"), QStringLiteral("Família"), QStringLiteral("Família")}));
    QCOMPARE(operatorText, QStringLiteral("Iniciado"));
    QVERIFY(searchFocused);
    // Two pixels of tolerance, since the centre of a rectangle with an even size is rounded.
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    QCOMPARE(dialog->caption(), QStringLiteral("Pesquisa "));
    QCOMPARE(dialog->Tag, 1);
    // The query must be closed again once Open has returned.
    QVERIFY(!dialog->Query.active());
}

void PesquisaGlobal5Test::searchFindingOneRowConfirmsIt_data()
{
    QTest::addColumn<QString>("radio");
    // Counts from 1, while the combo box counts from 0: 1 is Iniciado, 2 Finalizado, 3 Contendo, 4
    // =, 7 > and 9 <>.
    QTest::addColumn<int>("operatorIndex");
    QTest::addColumn<QString>("typed");
    // The code of the single family found. A negative value means that several rows are expected,
    // and then severalCodes is compared instead.
    QTest::addColumn<double>("expected");
    QTest::addColumn<QStringList>("severalCodes"); // rows shown when the search finds more than one
    // Maiúsculas compares Upper("Família") with the typed text changed in a-z only.
    QTest::newRow("Maiúsculas Iniciado") << "RadioMaiuscula" << 1 << "paraf" << 1.0 << QStringList{};
    // Only a and o change, giving AÇÃO, which is how the capitals of Ação_Química begin.
    QTest::newRow("Maiúsculas accents stay as typed") << "RadioMaiuscula" << 1 << "aÇÃo" << 6.0 << QStringList{};
    QTest::newRow("Minúsculas Finalizado") << "RadioMinuscula" << 2 << "CAS" << 2.0 << QStringList{};
    QTest::newRow("Idêntico Contendo") << "RadioIdentico" << 3 << "rruel" << 3.0 << QStringList{};
    QTest::newRow("Idêntico =") << "RadioIdentico" << 4 << "Porcas" << 2.0 << QStringList{};
    // Compared as PORCA: PORCAS is greater because it is longer, and the other names sort before
    // it, so one row is left.
    QTest::newRow("Maiúsculas >") << "RadioMaiuscula" << 7 << "porca" << 2.0 << QStringList{};
    // "porcas" differs from "Porcas" in case only: compared as typed, every named family differs
    // (the NULL name compares as unknown and stays out); in capitals, Porcas would drop out.
    QTest::newRow("Idêntico <>") << "RadioIdentico" << 9 << "porcas" << -1.0
                                 << QStringList{"1", "2", "3", "4", "5", "6"};
}

// Runs one search per data row. With a single hit the Enter key alone must end the dialog and
// return the code, without a second confirmation.
void PesquisaGlobal5Test::searchFindingOneRowConfirmsIt()
{
    QFETCH(QString, radio);
    QFETCH(int, operatorIndex);
    QFETCH(QString, typed);
    QFETCH(double, expected);
    QFETCH(QStringList, severalCodes);
    QStringList shownCodes;
    bool stillOpen = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        form.findChild<QRadioButton *>(radio)->setChecked(true);
        form.ComboBox2->setCurrentIndex(operatorIndex - 1);
        form.Word_Search->setFocus();
        form.Word_Search->clear();
        typeText(typed);
        pressKey(Qt::Key_Return);
        // Both parts are needed: a confirmed form may still be inside its modal loop with its
        // result already set.
        stillOpen = form.isModalShowing() && form.modalResult() == ui::ModalResult::None;
        shownCodes = shownColumn(form.Query, 0);
    });
    const db::Variant chosen = dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QString());
    QVERIFY(fixture->errors.isEmpty());
    if (expected < 0) {
        // Several rows: the search ends silently, the rows stay in the grid and the dialog stays
        // open until closed (which gives Null).
        QVERIFY(stillOpen);
        QCOMPARE(shownCodes, severalCodes);
        QVERIFY(chosen.isNull());
        return;
    }
    // The kind is checked too, so a code that came back as text would fail even if it converted to
    // the right number.
    QCOMPARE(chosen.kind(), db::Variant::Kind::Number);
    QCOMPARE(chosen.toNumber(), expected);
}

void PesquisaGlobal5Test::searchFindingSeveralRowsStaysOpen()
{
    QStringList names;
    bool stillOpen = false;
    bool focusInBox = false;
    // Neither a row number nor the usual -1 for no row, so an unset value cannot pass for a real
    // one.
    int current = -2;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        form.Word_Search->setFocus();
        // Two names start with P, so the search cannot pick one by itself. It must leave the focus
        // in the box and the first row current.
        typeText(QStringLiteral("p"));
        pressKey(Qt::Key_F3);
        names = shownColumn(form.Query, 1);
        stillOpen = form.isModalShowing() && form.modalResult() == ui::ModalResult::None;
        focusInBox = QApplication::focusWidget() == form.Word_Search;
        current = form.Query.recNo();
        form.DBGrid1->setFocus();
        // Row 0 is Parafusos and row 1 Porcas, so confirming after this step must return code 2
        // and not 1.
        form.Query.next(); // the user moves to the second row, then confirms with Enter
        pressKey(Qt::Key_Return);
    });
    const db::Variant chosen = dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QStringLiteral("Família"));
    QCOMPARE(names, (QStringList{QStringLiteral("Parafusos"), QStringLiteral("Porcas")}));
    QVERIFY(stillOpen);
    QVERIFY(focusInBox);
    QCOMPARE(current, 0);
    QCOMPARE(chosen.toNumber(), 2.0);
    QVERIFY(fixture->errors.isEmpty());
}

void PesquisaGlobal5Test::eitherEnterKeyConfirms_data()
{
    QTest::addColumn<bool>("inGrid"); // else in the search box, with a text that finds one row
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The data column holds the flags type, and Qt Test checks the type of each value streamed
    // into a row. The bare enumerator would not match.
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("search box, Enter") << false << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("search box, keypad Enter") << false << int(Qt::Key_Enter) << keypad;
    QTest::newRow("grid, Enter") << true << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("grid, keypad Enter") << true << int(Qt::Key_Enter) << keypad;
}

// Both paths lead to family 3: in the grid by moving to its row, in the box by a text that only
// Arruelas starts with. The same check therefore serves all four rows.
void PesquisaGlobal5Test::eitherEnterKeyConfirms()
{
    QFETCH(bool, inGrid);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        if (inGrid) {
            form.DBGrid1->setFocus();
            // Rows are ordered by Código here, so row 2, counted from 0, holds code 3.
            form.Query.moveTo(2); // Arruelas
        } else {
            form.Word_Search->setFocus();
            typeText(QStringLiteral("arru"));
        }
        pressKey(key, modifiers);
    });
    const db::Variant chosen = dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QStringLiteral("Código"));
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(dialog->modalResult(), ui::ModalResult::OK);
    QCOMPARE(chosen.toNumber(), 3.0);
}

// A search without hits must not confirm by itself. It empties the grid and moves the focus there,
// so the second Enter is a confirmation: the result is OK, yet the value is Null because there is
// no row to take it from.
void PesquisaGlobal5Test::searchFindingNothingLeavesEmptyGrid()
{
    int rows = -1;
    bool stillOpen = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        form.Word_Search->setFocus();
        typeText(QStringLiteral("zzz"));
        pressKey(Qt::Key_Return);
        rows = form.DBGrid1->model()->rowCount();
        stillOpen = form.isModalShowing();
        pressKey(Qt::Key_Return); // focus is on the grid now: Enter confirms the empty grid
    });
    QVERIFY(dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QString()).isNull());
    QCOMPARE(rows, 0);
    QVERIFY(stillOpen);
    QCOMPARE(dialog->modalResult(), ui::ModalResult::OK);
}

// Codes are the rows expected in the grid after the search. An empty list means no match and also
// no error, since the test requires the error list to stay empty.
void PesquisaGlobal5Test::awkwardTextIsSearchedForLiterally_data()
{
    QTest::addColumn<int>("operatorIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("quote") << 1 << "D'Água" << QStringList{QStringLiteral("4")};
    QTest::newRow("quote that tries to end the literal") << 3 << "x' OR '1'='1" << QStringList{};
    QTest::newRow("statement terminator and comment") << 3 << "'; DELETE NORVA_MAT.FAMILIA; --" << QStringList{};
    // Wildcards typed by the user stay wildcards. This text becomes LIKE '100%%', and in the row
    // below the underscore stands for the second A of ARRUELAS.
    QTest::newRow("percent keeps its meaning") << 1 << "100%" << QStringList{QStringLiteral("5")};
    QTest::newRow("underscore keeps its meaning") << 1 << "ARRUEL_S" << QStringList{QStringLiteral("3")};
    // Blanks only: LIKE '%%' matches every row whose column is not NULL.
    QTest::newRow("blanks only") << 3 << "   " << QStringList{"1", "2", "3", "4", "5", "6"};
    // What surrounds the word is dropped before the search, leaving PORC, which only Porcas starts
    // with.
    QTest::newRow("control characters around") << 1 << "\x01\tporc\r\n" << QStringList{QStringLiteral("2")};
    QTest::newRow("long text") << 3 << QString(4000, QLatin1Char('A')) << QStringList{};
}

void PesquisaGlobal5Test::awkwardTextIsSearchedForLiterally()
{
    QFETCH(int, operatorIndex);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QStringList found;
    db::Variant chosen;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        form.ComboBox2->setCurrentIndex(operatorIndex - 1);
        // Set directly because single key events would not put control characters into the box the
        // way a paste does.
        form.Word_Search->setText(typed); // pasted: control characters included
        form.Word_Search->setFocus();
        pressKey(Qt::Key_F3);
        found = shownColumn(form.Query, 0);
    });
    chosen = dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QStringLiteral("Código"));
    QCOMPARE(fixture->errors, QStringList());
    QCOMPARE(found, codes);
    // Only a single hit confirms the dialog. With none or several the value returned by Open says
    // nothing about the search.
    if (codes.size() == 1)
        QCOMPARE(chosen.toString(), codes.first());
    // All seven families inserted by the fixture must still be there, which shows that the typed
    // DELETE was searched for and not run.
    QCOMPARE(fixture->server().scalar(QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.FAMILIA")).toNumber(), 7.0);
}

// Searches, sorts by a title click, then searches again. The sort must keep the first condition,
// and the second search must replace that condition but keep the sort.
void PesquisaGlobal5Test::sortAndSearchKeepEachOther()
{
    QStringList afterSort;
    QStringList afterSearch;
    QStringList lines;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        form.ComboBox2->setCurrentIndex(2); // Contendo
        form.Word_Search->setFocus();
        typeText(QStringLiteral("a"));
        pressKey(Qt::Key_Return); // several rows
        // Six names contain an A. The expected order is by character code: digits first, and
        // Arruelas before Ação_Química because r comes before ç.
        clickTitle(form.DBGrid1, 1);
        afterSort = shownColumn(form.Query, 1);
        form.Word_Search->setFocus();
        // Selecting first makes the new letter replace the old one; otherwise the search would be
        // for "as".
        form.Word_Search->selectAll();
        typeText(QStringLiteral("s"));
        pressKey(Qt::Key_Return);
        afterSearch = shownColumn(form.Query, 1);
        lines = form.Query.sql().lines();
    });
    dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QString());
    QCOMPARE(afterSort, (QStringList{"100% Algodão", "Arruelas", "Ação_Química", "D'Água Lubrificantes",
                                     "Parafusos", "Porcas"}));
    QCOMPARE(afterSearch, (QStringList{"Arruelas", "D'Água Lubrificantes", "Parafusos", "Porcas"}));
    // Skips the three lines that wrap the caller's statement. What remains must hold exactly one
    // WHERE line, so conditions do not pile up from search to search.
    QCOMPARE(lines.mid(3), (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Família\") LIKE '%S%' ",
                                        "/* Clausula ORDER BY */", "ORDER BY \"Família\""}));
    QVERIFY(fixture->errors.isEmpty());
}

// In this style the search panel and button are hidden and the grid has the focus from the start.
// F3 must leave the statement as it was, and Enter confirms the current row.
void PesquisaGlobal5Test::singleStyleHasNoSearch()
{
    QStringList linesBefore;
    QStringList linesAfterF3;
    bool panelShown = true;
    bool gridFocused = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        panelShown = form.Panel1->isVisible() || form.B_Localiza->isVisible();
        gridFocused = QApplication::focusWidget() == form.DBGrid1;
        linesBefore = form.Query.sql().lines();
        pressKey(Qt::Key_F3);
        linesAfterF3 = form.Query.sql().lines();
        form.Query.moveTo(2);
        pressKey(Qt::Key_Return);
    });
    // Result field 2 asks for the name, so row 2 in order of code gives the text Arruelas and not
    // the number 3.
    const db::Variant chosen = dialog->Open(familyStatement(), 2, 2, 1, pgSingle, QStringLiteral("Código"));
    QVERIFY(!panelShown);
    QVERIFY(gridFocused);
    QCOMPARE(linesAfterF3, linesBefore);
    QCOMPARE(chosen.toString(), QStringLiteral("Arruelas"));
    QCOMPARE(dialog->Tag, 0);
}

// Null alone does not tell a cancelled dialog from a confirmed empty value, so modalResult is
// checked as well: Cancel after Esc, OK after the double click on the family without a name.
void PesquisaGlobal5Test::cancelAndEmptyConfirmGiveNull()
{
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &) { pressKey(Qt::Key_Escape); });
    QVERIFY(dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QString()).isNull());
    QCOMPARE(dialog->modalResult(), ui::ModalResult::Cancel);

    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &form) { form.closeForm(); });
    QVERIFY(dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QString()).isNull());

    // A NULL value is returned as Null; double click confirms.
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &form) {
        // Ordered by code, row 6 is family 7, whose name is NULL.
        form.Query.moveTo(6);
        // The cell rectangle is in viewport coordinates, so the clicks below are sent to the
        // viewport.
        const QRect cell = form.DBGrid1->visualRect(form.DBGrid1->model()->index(6, 1));
        QTest::mouseClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    QVERIFY(dialog->Open(familyStatement(), 2, 2, 1, pgWordSearch, QStringLiteral("Código")).isNull());
    QCOMPARE(dialog->modalResult(), ui::ModalResult::OK);
}

// A ROWID column is left out of the grid and of the search columns, but the numbers given to Open
// still count it. Field 2 is therefore Código and field 3 Família, and the search for PORC returns
// code 2.
void PesquisaGlobal5Test::rowidIsHiddenAndNotOffered()
{
    QStringList offered;
    bool rowidShown = true;
    int shownColumns = 0;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        for (int index = 0; index < form.ComboBox1->count(); ++index)
            offered << form.ComboBox1->itemText(index);
        rowidShown = form.DBGrid1->columnVisible(0);
        shownColumns = form.DBGrid1->fieldCount();
        form.Word_Search->setFocus();
        form.Word_Search->setText(QStringLiteral("PORC"));
        pressKey(Qt::Key_Return);
    });
    const db::Variant chosen = dialog->Open(
        QStringLiteral("SELECT ROWID, Codigo_Familia \"Código\", Nome \"Família\" FROM NORVA_MAT.Familia"), 2, 3, 1,
        pgWordSearch, QString());
    QCOMPARE(offered, (QStringList{QStringLiteral("Código"), QStringLiteral("Família")}));
    QVERIFY(!rowidShown);
    QCOMPARE(shownColumns, 2);
    QCOMPARE(chosen.toNumber(), 2.0);
}

// An error raised by a search inside the modal loop goes to the exception handler and not to the
// caller of Open. The dialog stays open with a closed query, an empty grid and no busy cursor left
// behind.
void PesquisaGlobal5Test::searchErrorReachesHandlerAndDialogStaysOpen()
{
    bool stillOpen = false;
    bool queryActive = true;
    bool cursorRestored = false;
    int rows = -1;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        form.ComboBox1->setCurrentIndex(-1); // no column chosen: the server rejects the empty name
        form.Word_Search->setFocus();
        typeText(QStringLiteral("a"));
        pressKey(Qt::Key_Return);
        stillOpen = form.isModalShowing() && form.modalResult() == ui::ModalResult::None;
        queryActive = form.Query.active();
        rows = form.DBGrid1->model()->rowCount();
        cursorRestored = QGuiApplication::overrideCursor() == nullptr;
    });
    dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QString());
    // Exactly one report: the same error must not arrive twice.
    QCOMPARE(fixture->errors.size(), 1);
    QVERIFY(fixture->errors.first().startsWith(QStringLiteral("ORA-")));
    QVERIFY(stillOpen);
    QVERIFY(!queryActive);
    QCOMPARE(rows, 0);
    QVERIFY(cursorRestored);
}

// Errors while opening come before the form is shown, so they reach the caller as db::Error. The
// armed answerer must stay unused through both calls; the fixture removes it in cleanup.
void PesquisaGlobal5Test::openErrorsPropagate()
{
    bool shown = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &) { shown = true; });
    // An order column of blanks only gives an empty quoted name, which the server rejects.
    QVERIFY_THROWS_EXCEPTION(db::Error, dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QStringLiteral("   ")));
    QVERIFY_THROWS_EXCEPTION(db::Error, dialog->Open(QStringLiteral("SELECT * FROM NORVA_MAT.NAO_EXISTE"), 1, 2, 1,
                                                     pgWordSearch, QString()));
    QVERIFY(!shown);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->Query.active());
}

// Field 3 does not exist in a statement of two columns. This shows only when OK reads the value,
// and the error then leaves through Open, with the query closed all the same.
void PesquisaGlobal5Test::resultFieldOutsideColumnsFailsOnConfirm()
{
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5 &form) { form.B_OK->click(); });
    QVERIFY_THROWS_EXCEPTION(db::Error, dialog->Open(familyStatement(), 3, 2, 1, pgWordSearch, QString()));
    QVERIFY(!dialog->Query.active());
}

// The button is enabled only while there is text, but the F3 key does not depend on it.
void PesquisaGlobal5Test::searchButtonFollowsText()
{
    bool enabledEmpty = true;
    bool enabledTyped = false;
    bool searchedEmpty = false;
    SearchFixture::answerNextModal<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &form) {
        form.Word_Search->setFocus();
        form.Word_Search->clear();
        enabledEmpty = form.B_Localiza->isEnabled();
        typeText(QStringLiteral("x"));
        enabledTyped = form.B_Localiza->isEnabled();
        form.Word_Search->clear();
        pressKey(Qt::Key_F3); // F3 searches even with an empty text
        // With nothing typed, the starts-with pattern is a lone percent sign. It matches every
        // family that has a name, so several rows are found and the dialog stays open.
        searchedEmpty = form.Query.sql().lines().contains(QStringLiteral("WHERE Upper(\"Família\") LIKE '%' "));
    });
    dialog->Open(familyStatement(), 1, 2, 1, pgWordSearch, QString());
    QVERIFY(!enabledEmpty);
    QVERIFY(enabledTyped);
    QVERIFY(searchedEmpty);
}

// Supplies a main function with a QApplication, which the widgets need. The moc file is included
// below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(PesquisaGlobal5Test)
#include "tst_C_PesquisaGlobal5.moc"
