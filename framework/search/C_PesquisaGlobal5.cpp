/*
 * Runs a modal lookup over a caller's select statement. Open wraps that statement in an outer
 * select with one line reserved for a filter and one for an order, opens it and shows the window.
 * The handlers then work on the same Query: a search replaces the filter line, a title click sets
 * the order, and the grid follows because it is bound to that Query. The button, the Enter key and
 * both menu items lead to B_LocalizaClick, which confirms through B_OK when one row is left.
 */
#include "framework/search/C_PesquisaGlobal5.h"

#include "framework/StatementMarkers.h"
#include "framework/search/FieldNames.h"
#include "platform/db/Error.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/ControlMenuShortcuts.h"
#include "platform/ui/SilentAbort.h"

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5() : SearchWindow(QStringLiteral("&Localizar"))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setClientSize(540, 438);
    // Over the form that asks, as the other lookups open, not at the screen's corner.
    setPosition(Position::ScreenCenter);

    auto *divider = ToolButton2;
    B_Localiza = addToolbarButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), divider->x() + 8);
    B_Localiza->setHint(QStringLiteral("Localiza um registro"));
    B_Localiza->setShowHint(false);
    B_Localiza->setEnabled(false);
    B_Localiza->onClick = [this] { B_LocalizaClick(B_Localiza); };

    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->resize(540, 54);
    ui::setAlign(Panel1, ui::Align::Top);
    ComboBox1 = new ui::ComboBox(QStringLiteral("ComboBox1"), Panel1);
    ComboBox1->setGeometry(8, 16, 145, 21);
    ComboBox2 = new ui::ComboBox(QStringLiteral("ComboBox2"), Panel1);
    ComboBox2->setGeometry(160, 16, 81, 21);
    ComboBox2->addItems(searchOperators());
    Word_Search = new ui::Edit(QStringLiteral("Word_Search"), Panel1);
    Word_Search->setGeometry(248, 16, 196, 21);
    const CaseModeButtons caseButtons = CaseModeButtons::create(Panel1, 450, 2, true);
    RadioMaiuscula = caseButtons.RadioMaiuscula;
    RadioMinuscula = caseButtons.RadioMinuscula;
    RadioIdentico = caseButtons.RadioIdentico;

    DBGrid1 = new ui::DataGrid(QStringLiteral("DBGrid1"), this);
    ui::setAlign(DBGrid1, ui::Align::Client);
    DBGrid1->setQuery(&Query);
    PopupMenu1->attachTo(DBGrid1);
    setPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
    PopupMenu2->attachTo(Word_Search);
    ui::giveMenuShortcutsPriority(*PopupMenu2, *Word_Search);

    setTabOrder(Word_Search, DBGrid1);
    Word_Search->setFocus();

    Pesquisar1->onClick = [this] { Pesquisar1Click(Pesquisar1); };
    Localizar1->onClick = [this] { Localizar1Click(Localizar1); };
    Word_Search->onChange = [this] { Word_SearchChange(Word_Search); };
    Word_Search->onKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, key, shift); };
    DBGrid1->onTitleClick = [this](const ui::GridColumn &column) { DBGrid1TitleClick(column); };
    DBGrid1->onDblClick = [this] { DBGrid1DblClick(DBGrid1); };
    // Connected before the first Open, since QueryAfterOpen has to hide ROWID again whenever a
    // search or a sort reopens the query.
    Query.afterOpen = [this](db::Query &query) { QueryAfterOpen(query); };
    onShow = [this] { FormShow(this); };
}

db::Variant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                     pgStyle Style, const QString &OrderField)
{
    Query.close();
    db::StringList &lines = Query.sql();
    lines.clear();
    // The caller's text becomes an inline view, so a filter put on the marker line later applies
    // to its result and does not clash with a WHERE of its own. The markers are whole lines, so
    // they can be replaced without parsing the statement.
    lines.add(QStringLiteral("SELECT * FROM ("));
    lines.add(SQL);
    lines.add(QStringLiteral(")"));
    lines.add(whereMarker());
    lines.add(orderByMarker());
    if (!OrderField.isEmpty())
        lines.add(QStringLiteral("ORDER BY ") + quotedIdentifier(trimControls(OrderField)));
    Query.open();

    // Closes the query on a normal return and on an exception alike. The destructor runs after
    // showForResult has produced the return value, so the query is still open while that value is
    // read.
    struct CloseOnReturn {
        db::Query &query;
        ~CloseOnReturn() { query.close(); }
    } closer{Query};

    if (Style == pgWordSearch) {
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);
        const QStringList names = fieldNames(Query);
        ComboBox1->clear();
        ComboBox1->addItems(names);
        const int rowid = firstNamed(names, QStringLiteral("ROWID"));
        // Selected while ROWID is still listed, so DefaultField counts the statement's columns
        // including ROWID. With ID, ROWID, NAME and DefaultField 3, index 2 is NAME; entry 1 is
        // removed afterwards. A DefaultField of 0 gives -1, no selection.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowid >= 0)
            ComboBox1->removeItem(rowid);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        // FormShow reads Tag to choose the focus, so it is set before the window is shown.
        Tag = 1;
    } else {
        B_Localiza->setVisible(false);
        Panel1->setVisible(false);
        Pesquisar1->setEnabled(false);
        Tag = 0;
    }
    ui::alignChildren(this);

    return showForResult(ResultField);
}

QString TF_PesquisaGlobal5::Predicado(const QString &operador, const QString &valor) const
{
    return searchPredicate(operador, valor);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject *)
{
    searchRows(CaseModeButtons{RadioMaiuscula, RadioMinuscula, RadioIdentico}.mode(), ComboBox1->currentText(),
               ComboBox2->currentText(), Word_Search->text());
    const FoundRows found = countFirstRows(Query);
    if (found == FoundRows::Several)
        throw ui::SilentAbort();
    // A single row leaves nothing to choose. With no row both tests fail and the window stays open
    // for another search.
    if (found == FoundRows::One)
        B_OK->performClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(const ui::GridColumn &Column)
{
    sortRows(Column.fieldName);
}

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject *)
{
    B_OK->performClick();
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject *)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    // Keypad Enter arrives as Key_Enter, which the Return shortcut of Localizar1 does not cover.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_Localiza->performClick();
}

void TF_PesquisaGlobal5::QueryAfterOpen(db::Query &DataSet)
{
    for (int index = 0; index < DataSet.fieldCount(); ++index)
        if (DataSet.field(index).fieldName().toUpper() == QStringLiteral("ROWID"))
            DBGrid1->setColumnVisible(index, false);
    DBGrid1->resizeColumnsToContents();
}

void TF_PesquisaGlobal5::FormShow(QObject *)
{
    if (Tag == 1) {
        Word_Search->setFocus();
        // Open does not clear the edit, so selecting its text lets typing replace the last search.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject *)
{
    B_Localiza->performClick();
}

void TF_PesquisaGlobal5::Localizar1Click(QObject *)
{
    B_Localiza->performClick();
    DBGrid1->setFocus();
}
