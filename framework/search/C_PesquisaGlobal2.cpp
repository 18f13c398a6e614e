/*
 * Lets the user filter, sort and pick a row from any SELECT the caller passes in. Open wraps that
 * statement, runs it before the window appears and fills the column list from the resulting
 * fields, so the dialog needs no knowledge of the query. Searching and sorting then go through
 * searchRows and sortRows, and showForResult produces the value returned. Keys, menu items and
 * double clicks are routed to the two buttons, so each action has a single path.
 */
#include "framework/search/C_PesquisaGlobal2.h"

#include "framework/StatementMarkers.h"
#include "platform/db/Error.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/ControlMenuShortcuts.h"

TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2() : SearchWindow(QStringLiteral("&Pesquisar"))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setClientSize(705, 440);
    setPosition(Position::ScreenCenter);

    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->resize(705, 51);
    ui::setAlign(Panel1, ui::Align::Top);
    ComboBox1 = new ui::ComboBox(QStringLiteral("ComboBox1"), Panel1);
    ComboBox1->setGeometry(8, 4, 145, 21);
    ComboBox2 = new ui::ComboBox(QStringLiteral("ComboBox2"), Panel1);
    ComboBox2->setGeometry(160, 4, 81, 21);
    ComboBox2->addItems(searchOperatorsContainingFirst());
    Word_Search = new ui::Edit(QStringLiteral("Word_Search"), Panel1);
    Word_Search->setGeometry(248, 4, 300, 21);
    const CaseModeButtons caseButtons = CaseModeButtons::create(Panel1, 8, 30, false);
    RadioMaiuscula = caseButtons.RadioMaiuscula;
    RadioMinuscula = caseButtons.RadioMinuscula;
    RadioIdentico = caseButtons.RadioIdentico;
    B_Pesquisa = new ui::SpeedButton(QStringLiteral("B_Pesquisa"), Panel1);
    B_Pesquisa->setCaption(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_Pesquisa->setAutoRaise(false);
    B_Pesquisa->setGeometry(556, 3, 75, 23);

    DBGrid1 = new ui::DataGrid(QStringLiteral("DBGrid1"), this);
    ui::setAlign(DBGrid1, ui::Align::Client);
    DBGrid1->setQuery(&Query);
    Query.afterOpen = [this](db::Query &) { DBGrid1->resizeColumnsToContents(); };
    PopupMenu1->attachTo(DBGrid1);
    setPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_Return));
    PopupMenu2->attachTo(Panel1);
    ui::giveMenuShortcutsPriority(*PopupMenu2, *Panel1);
    setTabOrder(Word_Search, DBGrid1);

    B_Pesquisa->onClick = [this] { B_PesquisaClick(B_Pesquisa); };
    Pesquisar1->onClick = [this] { Pesquisar1Click(Pesquisar1); };
    Localizar1->onClick = [this] { Localizar1Click(Localizar1); };
    Word_Search->onKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, key, shift); };
    DBGrid1->onKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { DBGrid1KeyDown(DBGrid1, key, shift); };
    DBGrid1->onTitleClick = [this](const ui::GridColumn &column) { DBGrid1TitleClick(column); };
    DBGrid1->onDblClick = [this] { DBGrid1DblClick(DBGrid1); };
    onShow = [this] { FormShow(this); };
}

db::Variant TF_PesquisaGlobal2::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                     pgStyle Style)
{
    Query.close();
    // The caller's statement becomes a subquery, so a condition or order added on the marker lines
    // applies to its result columns and cannot clash with a WHERE or ORDER BY of its own.
    Query.sql() = db::StringList{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), whereMarker(),
                                 orderByMarker()};
    // Opened before the window is shown because the field names are needed below; a faulty
    // statement therefore fails straight to the caller, with no dialog on screen.
    Query.open();
    // Closes the query however the rest of the method ends. The result of showForResult is built
    // before this destructor runs.
    struct CloseOnReturn {
        db::Query &query;
        ~CloseOnReturn() { query.close(); }
    } closer{Query};

    const bool search = Style == pgWordSearch;
    if (search) {
        // Without clearing, a second Open would add its columns to those of the previous query.
        ComboBox1->clear();
        for (int index = 0; index < Query.fieldCount(); ++index)
            ComboBox1->addItem(Query.field(index).fieldName());
        // Both defaults count from 1 and the boxes from 0: DefaultField 2 selects index 1, the
        // second column.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    // For any style but pgWordSearch the panel, its button and the grid's search item are all
    // switched off, leaving a plain list to choose from.
    Panel1->setVisible(search);
    B_Pesquisa->setVisible(search);
    Pesquisar1->setEnabled(search);
    // Must follow the visibility change, so that the grid fills the space of a hidden panel.
    ui::alignChildren(this);

    return showForResult(ResultField);
}

QString TF_PesquisaGlobal2::Predicado(const QString &operador, const QString &valor) const
{
    return searchPredicate(operador, valor);
}

void TF_PesquisaGlobal2::B_PesquisaClick(QObject *)
{
    // The three buttons are regrouped only to ask for the selected case mode; nothing new is
    // created on the form.
    searchRows(CaseModeButtons{RadioMaiuscula, RadioMinuscula, RadioIdentico}.mode(), ComboBox1->currentText(),
               ComboBox2->currentText(), Word_Search->text());
}

void TF_PesquisaGlobal2::DBGrid1DblClick(QObject *)
{
    B_OK->performClick();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(const ui::GridColumn &Column)
{
    sortRows(Column.fieldName);
}

void TF_PesquisaGlobal2::DBGrid1KeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    // Qt reports the main key as Key_Return and the keypad key as Key_Enter, so both are tested to
    // let either confirm the current row.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_OK->performClick();
}

void TF_PesquisaGlobal2::Word_SearchKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    // Searches with the focus left in the text box, unlike Localizar1Click, which moves on to the
    // grid.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_Pesquisa->performClick();
}

void TF_PesquisaGlobal2::FormShow(QObject *)
{
    // isHidden reflects the choice Open made for the panel itself, whereas isVisible would also
    // depend on whether the window is already on screen.
    if (!Panel1->isHidden())
        Word_Search->setFocus();
}

void TF_PesquisaGlobal2::Pesquisar1Click(QObject *)
{
    B_Pesquisa->performClick();
}

void TF_PesquisaGlobal2::Localizar1Click(QObject *)
{
    B_Pesquisa->performClick();
    // With the focus in the grid after the search, the next Return reaches DBGrid1KeyDown and
    // confirms the current row.
    DBGrid1->setFocus();
}
