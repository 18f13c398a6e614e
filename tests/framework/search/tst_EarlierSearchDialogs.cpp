// The two earlier lookup dialogs driven as a user drives them against the server stand-in, and the
// whole-text sort of the first one.
#include "SearchFixture.h"
#include "framework/search/C_PesquisaGlobal.h"
#include "framework/search/C_PesquisaGlobal2.h"
#include "framework/StatementMarkers.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

using ui::Application;

namespace {

// ROWID comes first, so the code is column 2 and the name column 3 in the numbers passed to Open,
// which count from one. Query fields and grid columns count from zero, where the name is 2.
QString familyStatement()
{
    return QStringLiteral("SELECT ROWID, Codigo_Familia \"Código\", Nome \"Família\" FROM NORVA_MAT.Familia");
}

// Clicks the middle of the section, away from the edges that resize it. The position is taken
// relative to the viewport, so a scrolled header still works, but the column has to be visible.
void clickTitle(ui::DataGrid *grid, int column)
{
    auto *header = grid->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// Lists one field in the order the query delivers its rows, which is how the tests see the effect
// of a sort.
QStringList column(db::Query &query, int field)
{
    QStringList values;
    for (int row = 0; row < query.fetched(); ++row)
        values << query.rowValue(row, field).toString();
    return values;
}

} // namespace

// The two dialogs are called differently. TF_PesquisaGlobal2 takes the statement, columns and
// style as arguments of Open, while TF_PesquisaGlobal expects its Query and public fields to be
// filled beforehand. Both return one value, null when cancelled. The tests create their own
// dialog, since init prepares just the server and the answers to messages.
class EarlierSearchDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void orderedStatement_data();
    void orderedStatement();
    void global2OffersEveryColumnAndNeverConfirms();
    void global2SingleStyle();
    void globalSearchSetsPattern_data();
    void globalSearchSetsPattern();
    void globalTitleClicksAlternateAndKeepCondition();
    void globalFailedSortRestoresStatement();
    void globalResultsSurviveCancel();

private:
    std::unique_ptr<SearchFixture> fixture;
    QStringList messages;
};

void EarlierSearchDialogsTest::init()
{
    fixture = std::make_unique<SearchFixture>();
    messages.clear();
    // Whatever the type of message, the answer is OK. The texts are kept so that a test can tell
    // which message appeared.
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        messages << request.text;
        return ui::ModalResult::OK;
    });
}

// Forms are destroyed while the server they query still exists.
void EarlierSearchDialogsTest::cleanup()
{
    Application::instance().freeForms();
    fixture.reset();
}

// The expected texts show how the statement is rebuilt: the part before the condition, then "
// where" in lower case with the condition, then the new order. The closing comment records the
// direction, and the next click reads it. A space before the old keyword stays with the first
// part, which explains the double spaces.
void EarlierSearchDialogsTest::orderedStatement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain statement") << "select * from t\r\n" << "NOME"
                                     << "select * from t\r\n order by \"NOME\" ASC /* ORDER ASC */";
    // The line break before WHERE belongs to the first part and stays, while the one that ends the
    // condition is dropped so that the order follows on the same line.
    QTest::newRow("keeps the condition") << "select * from t\r\nWHERE nome like :WordSearch\r\n" << "NOME"
                                         << "select * from t\r\n where nome like :WordSearch order by \"NOME\" ASC /* ORDER ASC */";
    QTest::newRow("same column turns descending")
        << "select * from t where a = 1 order by \"NOME\" ASC /* ORDER ASC */\r\n" << "NOME"
        << "select * from t  where a = 1 order by \"NOME\" DESC /* ORDER DESC */";
    QTest::newRow("descending turns ascending")
        << "select * from t order by \"NOME\" DESC /* ORDER DESC */\r\n" << "NOME"
        << "select * from t  order by \"NOME\" ASC /* ORDER ASC */";
    // The direction is kept per column: a column other than the sorted one starts ascending,
    // whatever the old marker says.
    QTest::newRow("another column sorts ascending")
        << "select * from t order by \"NOME\" ASC /* ORDER ASC */\r\n" << "CODIGO"
        << "select * from t  order by \"CODIGO\" ASC /* ORDER ASC */";
    // An order on the same column without a direction marker is taken off and no new one is added,
    // so the result has no ORDER BY.
    QTest::newRow("order that is exactly the column is dropped") << "select * from t order by \"NOME\"\r\n" << "NOME"
                                                                 << "select * from t ";
    // The WHERE inside SOMEWHERE belongs to the old order and must not be taken for the start of a
    // condition.
    QTest::newRow("earlier column named with WHERE inside")
        << "select * from t order by \"SOMEWHERE\" ASC /* ORDER ASC */\r\n" << "CODIGO"
        << "select * from t  order by \"CODIGO\" ASC /* ORDER ASC */";
    // The literal contains ORDER BY, so cutting at the first match would lose half of the
    // condition and leave an open quote.
    QTest::newRow("ORDER BY inside a literal of the condition")
        << "select * from t where nome <> 'order by x'\r\n" << "NOME"
        << "select * from t  where nome <> 'order by x' order by \"NOME\" ASC /* ORDER ASC */";
    // Inside a quoted SQL name a quote is written twice, so a"b becomes "a""b". A single one would
    // end the name early.
    QTest::newRow("quote in the name doubled") << "select * from t\r\n" << "a\"b"
                                               << "select * from t\r\n order by \"a\"\"b\" ASC /* ORDER ASC */";
}

void EarlierSearchDialogsTest::orderedStatement()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // The leading :: is needed because the test slot has the same name and would hide the function
    // under test.
    QCOMPARE(::orderedStatement(text, field), expected);
}

void EarlierSearchDialogsTest::global2OffersEveryColumnAndNeverConfirms()
{
    auto *dialog = Application::instance().createForm<TF_PesquisaGlobal2>();
    QStringList offered;
    QString operatorText;
    bool rowidShown = false;
    int rowsAfterSearch = -1;
    bool stillOpen = false;
    bool focusOnGrid = false;
    QStringList sorted;
    SearchFixture::answerNextModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2 &form) {
        for (int index = 0; index < form.ComboBox1->count(); ++index)
            offered << form.ComboBox1->itemText(index);
        operatorText = form.ComboBox2->currentText();
        rowidShown = form.DBGrid1->columnVisible(0);
        // The keys go to the focused widget, so this also relies on the search line having the
        // focus when the dialog opens.
        typeText(QStringLiteral("parafu"));
        pressKey(Qt::Key_Return); // one row found: the dialog stays, the focus goes to the grid
        rowsAfterSearch = form.Query.fetched();
        stillOpen = form.isModalShowing() && form.modalResult() == ui::ModalResult::None;
        focusOnGrid = QApplication::focusWidget() == form.DBGrid1;
        // The previous search moved the focus to the grid, where Return would confirm the row
        // instead of searching.
        form.Word_Search->setFocus();
        form.Word_Search->clear();
        typeText(QStringLiteral("o"));
        pressKey(Qt::Key_F3);
        // Grid column 2 is Família. The first click on a title sorts ascending, so the second row
        // becomes Ação_Química.
        clickTitle(form.DBGrid1, 2);
        sorted = column(form.Query, 2);
        form.Query.moveTo(1);
        form.DBGrid1->setFocus();
        pressKey(Qt::Key_Return);
    });
    const db::Variant chosen = dialog->Open(familyStatement(), 2, 3, 1, pgWordSearch);
    QCOMPARE(offered, (QStringList{"ROWID", "Código", "Família"}));
    QCOMPARE(operatorText, QStringLiteral("Contendo"));
    QVERIFY(rowidShown);
    QCOMPARE(rowsAfterSearch, 1);
    QVERIFY(stillOpen);
    QVERIFY(focusOnGrid);
    QCOMPARE(sorted, (QStringList{"100% Algodão", "Ação_Química", "Parafusos", "Porcas"}));
    // Column 2 of the statement is the code, and the confirmed row, Ação_Química, has code 6.
    QCOMPARE(chosen.toNumber(), 6.0);
    QVERIFY(fixture->errors.isEmpty());
}

void EarlierSearchDialogsTest::global2SingleStyle()
{
    auto *dialog = Application::instance().createForm<TF_PesquisaGlobal2>();
    // Starts true, the opposite of what is expected, so the test fails if the user lambda does not
    // run.
    bool panelShown = true;
    QStringList linesBefore;
    QStringList linesAfter;
    SearchFixture::answerNextModal<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2 &form) {
        panelShown = form.Panel1->isVisible();
        linesBefore = form.Query.sql().lines();
        form.DBGrid1->setFocus();
        // F3 starts a search in the word style. In the single style it must leave the statement as
        // it was, since the panel with the search line is hidden.
        pressKey(Qt::Key_F3);
        linesAfter = form.Query.sql().lines();
        pressKey(Qt::Key_Escape);
    });
    QVERIFY(dialog->Open(familyStatement(), 2, 3, 1, pgSingle).isNull());
    QVERIFY(!panelShown);
    QCOMPARE(linesAfter, linesBefore);
    QCOMPARE(linesBefore.size(), 5);
    // The column nada does not exist, so the listing fails and the error reaches the caller of
    // Open.
    QVERIFY_THROWS_EXCEPTION(db::Error, dialog->Open(QStringLiteral("SELECT nada FROM NORVA_MAT.Familia"), 1, 1, 1, pgSingle));
}

// The radio button decides where the percent sign goes, and the typed text is trimmed and put in
// upper case first: " ab " becomes AB%. The names are the rows that the pattern then finds.
void EarlierSearchDialogsTest::globalSearchSetsPattern_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Iniciado por") << "RadioButton2" << " ab " << "AB%" << QStringList{};
    QTest::newRow("Conteúdo") << "RadioButton1" << "rca" << "%RCA%" << QStringList{"Porcas"};
    QTest::newRow("Finalizado por") << "RadioButton3" << "sos" << "%SOS" << QStringList{"Parafusos"};
    // The quote is not doubled because the pattern travels as a bound parameter and not as part of
    // the statement. The d is raised to upper case while á stays as typed.
    QTest::newRow("quote") << "RadioButton2" << "d'á" << "D'á%" << QStringList{};
}

void EarlierSearchDialogsTest::globalSearchSetsPattern()
{
    QFETCH(QString, radio);
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    auto *dialog = Application::instance().createForm<TF_PesquisaGlobal>();
    // The caller writes the condition itself, with :WordSearch as the place for the pattern. The
    // dialog fills that parameter and leaves the statement alone when searching.
    dialog->Query.setSql(QStringLiteral("SELECT Codigo_Familia, Nome FROM NORVA_MAT.Familia\r\nWHERE Upper(Nome) LIKE :WordSearch"));
    dialog->WordSearch = true;
    dialog->ResultField = 2;
    QString firstPattern;
    int firstRows = -1;
    QString searched;
    QStringList found;
    SearchFixture::answerNextModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal &form) {
        firstPattern = form.Query.paramByName(QStringLiteral("WordSearch")).value().toString();
        firstRows = form.Query.fetched();
        form.findChild<QRadioButton *>(radio)->setChecked(true);
        form.Word_Search->setFocus();
        form.Word_Search->setText(typed);
        pressKey(Qt::Key_Return);
        searched = form.Query.paramByName(QStringLiteral("WordSearch")).value().toString();
        found = column(form.Query, 1);
        pressKey(Qt::Key_Escape); // focus is on the grid: cancels
    });
    QVERIFY(dialog->Open().isNull());
    QCOMPARE(firstPattern, QStringLiteral("%%"));
    // The pattern %% matches a name that is not null, which gives six rows. The unfiltered listing
    // in globalFailedSortRestoresStatement has seven.
    QCOMPARE(firstRows, 6);
    QCOMPARE(searched, pattern);
    QCOMPARE(found, names);
    QVERIFY(fixture->errors.isEmpty());
}

void EarlierSearchDialogsTest::globalTitleClicksAlternateAndKeepCondition()
{
    auto *dialog = Application::instance().createForm<TF_PesquisaGlobal>();
    dialog->Query.setSql(QStringLiteral("SELECT Codigo_Familia, Nome FROM NORVA_MAT.Familia\r\nWHERE Upper(Nome) LIKE :WordSearch"));
    dialog->WordSearch = true;
    QStringList first;
    QStringList second;
    QStringList third;
    QString statement;
    SearchFixture::answerNextModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal &form) {
        form.Word_Search->setText(QStringLiteral("p"));
        form.RadioButton2->setChecked(true);
        form.B_Pesquisa->click();
        // The statement is replaced on a title click, but the value of :WordSearch has to survive.
        // If P% were lost, the listing would no longer be just codes 1 and 2.
        clickTitle(form.DBGrid1, 0);
        first = column(form.Query, 0);
        clickTitle(form.DBGrid1, 0);
        second = column(form.Query, 0);
        statement = form.Query.sql().text();
        clickTitle(form.DBGrid1, 0);
        third = column(form.Query, 0);
        // The third click put the rows back in ascending order, so row 0 is code 1.
        form.Query.moveTo(0);
        form.B_OK->click();
    });
    const db::Variant chosen = dialog->Open();
    QCOMPARE(first, (QStringList{"1", "2"}));
    QCOMPARE(second, (QStringList{"2", "1"}));
    QCOMPARE(third, (QStringList{"1", "2"}));
    // Taken after the second click. The first click left a space before the lower-case where, and
    // the second split kept it and added its own, hence two. The sorted column is named in upper
    // case, as the server reports it.
    QCOMPARE(statement, QStringLiteral("SELECT Codigo_Familia, Nome FROM NORVA_MAT.Familia\r\n  where Upper(Nome) LIKE "
                                       ":WordSearch order by \"CODIGO_FAMILIA\" DESC /* ORDER DESC */\r\n"));
    QCOMPARE(chosen.toNumber(), 1.0);
    // GetResults counts columns from one, so 2 is the name in the confirmed row. It still answers
    // after the dialog has closed.
    QCOMPARE(dialog->GetResults(2).toString(), QStringLiteral("Parafusos"));
    QVERIFY(fixture->errors.isEmpty());
}

void EarlierSearchDialogsTest::globalFailedSortRestoresStatement()
{
    auto *dialog = Application::instance().createForm<TF_PesquisaGlobal>();
    // "where" inside a name: the split cuts the statement in the wrong place and the server rejects it.
    const QString original = QStringLiteral("SELECT Codigo_Familia somewhere_code, Nome FROM NORVA_MAT.Familia");
    dialog->Query.setSql(original);
    QStringList after;
    int rows = -1;
    SearchFixture::answerNextModal<TF_PesquisaGlobal>([&](TF_PesquisaGlobal &form) {
        // Cut at "where", the column name falls apart into "some" and "_code", and the new order
        // is appended to that.
        clickTitle(form.DBGrid1, 1);
        after = form.Query.sql().lines();
        rows = form.Query.fetched();
    });
    QVERIFY(dialog->Open().isNull());
    QCOMPARE(messages, QStringList{QStringLiteral("Erro no filtro!")});
    // After the message the old text is put back and opened again, so the seven rows are still
    // listed. The server error is dealt with inside the dialog and does not reach the
    // application's handler, so fixture->errors stays empty.
    QCOMPARE(after, QStringList{original});
    QCOMPARE(rows, 7);
    QVERIFY(fixture->errors.isEmpty());
}

// The values behind GetResults are replaced when a row is confirmed. Row 2 (Arruelas, code 3) is
// confirmed first, and the cancelled second call returns null but leaves those values in place.
void EarlierSearchDialogsTest::globalResultsSurviveCancel()
{
    auto *dialog = Application::instance().createForm<TF_PesquisaGlobal>();
    dialog->Query.setSql(QStringLiteral("SELECT Codigo_Familia, Nome FROM NORVA_MAT.Familia"));
    dialog->ResultField = 1;
    SearchFixture::answerNextModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal &form) {
        form.Query.moveTo(2);
        form.B_OK->click();
    });
    QCOMPARE(dialog->Open().toNumber(), 3.0);
    SearchFixture::answerNextModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal &form) { form.B_Cancela->click(); });
    QVERIFY(dialog->Open().isNull());
    QCOMPARE(dialog->GetResults(1).toNumber(), 3.0);
    QCOMPARE(dialog->GetResults(2).toString(), QStringLiteral("Arruelas"));
    // The statement has two columns, so asking for a third is an error and not a null value.
    QVERIFY_THROWS_EXCEPTION(db::Error, dialog->GetResults(3));
    // A failing first listing propagates out of Open.
    dialog->Query.setSql(QStringLiteral("SELECT * FROM NORVA_MAT.NAO_EXISTE"));
    QVERIFY_THROWS_EXCEPTION(db::Error, dialog->Open());
    QVERIFY(fixture->errors.isEmpty());
}

QTEST_MAIN(EarlierSearchDialogsTest)
#include "tst_EarlierSearchDialogs.moc"
