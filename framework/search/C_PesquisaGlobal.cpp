/*
 * Shows the rows of a prepared query in a modal window and hands the confirmed row back to the
 * caller. The caller sets the statement, ResultField and WordSearch before Open; the show handler
 * then makes the first listing. Searches only change the WordSearch parameter and list again,
 * while a title click rewrites the statement and carries the parameter values over. A failure of
 * the first listing is parked in showFailure until the modal loop has ended, and Open throws it
 * from there.
 */
#include "framework/search/C_PesquisaGlobal.h"

#include "framework/StatementMarkers.h"
#include "platform/db/Error.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/ControlMenuShortcuts.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/SilentAbort.h"

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal() : SearchWindow(QStringLiteral("&Pesquisar"))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setClientSize(426, 336);
    setPosition(Position::ScreenCenter);

    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->resize(426, 62);
    ui::setAlign(Panel1, ui::Align::Top);
    Label1 = new ui::Label(QStringLiteral("Label1"), QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->move(8, 6);
    struct Mode {
        // A pointer to member lets the loop below both create each button and store it in the
        // right field.
        ui::RadioButton *TF_PesquisaGlobal::*member;
        const char *name;
        const char *caption;
        const char *hint;
        int left;
    };
    static const Mode modes[] = {
        {&TF_PesquisaGlobal::RadioButton1, "RadioButton1", "Conteúdo",
         "Considera o conteúdo do campo para executar a pesquisa", 112},
        {&TF_PesquisaGlobal::RadioButton2, "RadioButton2", "Iniciado por",
         "Considera o início do campo para executar a pesquisa", 196},
        {&TF_PesquisaGlobal::RadioButton3, "RadioButton3", "Finalizado por",
         "Considera o final do campo para executar a pesquisa", 296},
    };
    for (const Mode &mode : modes) {
        auto *button = new ui::RadioButton(QString::fromUtf8(mode.name), QString::fromUtf8(mode.caption), Panel1);
        button->setGeometry(mode.left, 5, mode.left == 296 ? 110 : 92, 17);
        // The hint is kept for the record; the form shows no hints.
        button->setProperty("hint", QString::fromUtf8(mode.hint));
        this->*mode.member = button;
    }
    // This is also the fallback mode: setSearchParameter tests only the other two buttons.
    RadioButton1->setChecked(true);
    Word_Search = new ui::Edit(QStringLiteral("Word_Search"), Panel1);
    Word_Search->setGeometry(8, 32, 322, 21);
    B_Pesquisa = new ui::SpeedButton(QStringLiteral("B_Pesquisa"), Panel1);
    B_Pesquisa->setCaption(QStringLiteral("&Pesquisar"));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    B_Pesquisa->setAutoRaise(false);
    B_Pesquisa->setGeometry(338, 31, 80, 23);

    DBGrid1 = new ui::DataGrid(QStringLiteral("DBGrid1"), this);
    ui::setAlign(DBGrid1, ui::Align::Client);
    DBGrid1->setQuery(&Query);
    // Runs after each opening, so the column widths are fitted again after a search or a new order
    // as well.
    Query.afterOpen = [this](db::Query &) { DBGrid1->resizeColumnsToContents(); };
    // The grid has the menu; the form has none, so Esc in the search panel does nothing.
    PopupMenu1->attachTo(DBGrid1);

    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    Pesquisar2 = PopupMenu2->addItem(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_Return));
    PopupMenu2->attachTo(Panel1);
    ui::giveMenuShortcutsPriority(*PopupMenu2, *Panel1);
    setTabOrder(Word_Search, DBGrid1);

    B_Pesquisa->onClick = [this] { B_PesquisaClick(B_Pesquisa); };
    Pesquisar1->onClick = [this] { Pesquisar1Click(Pesquisar1); };
    Pesquisar2->onClick = [this] { Pesquisar2Click(Pesquisar2); };
    DBGrid1->onTitleClick = [this](const ui::GridColumn &column) { DBGrid1TitleClick(column); };
    DBGrid1->onDblClick = [this] { DBGrid1DblClick(DBGrid1); };
    // The first listing happens while showing; its failure is the caller's, as for the other dialogs.
    onShow = [this] {
        try {
            FormShow(this);
        } catch (...) {
            // The exception is stored because it must not travel through Qt's event handling; the
            // Cancel result lets Open get past showModal and rethrow it.
            showFailure = std::current_exception();
            setModalResult(ui::ModalResult::Cancel);
        }
    };
}

db::Variant TF_PesquisaGlobal::Open()
{
    // Drops a failure left from an earlier showing, so that it cannot be reported for this one.
    showFailure = nullptr;
    // Closes the query on each way out, exceptions included. The return value at the end is built
    // before this destructor runs, so the field is still read from an open query.
    struct CloseOnReturn {
        db::Query &query;
        ~CloseOnReturn() { query.close(); }
    } closer{Query};
    const ui::ModalResult result = showModal();
    if (showFailure)
        std::rethrow_exception(std::exchange(showFailure, nullptr));
    if (result != ui::ModalResult::OK)
        return db::Variant();
    // ResultField counts from 1: with two columns, 1 and 2 pass and 3 throws. The check precedes
    // the change to Results, so a bad column leaves the earlier row in place.
    if (!Query.active() || ResultField < 1 || ResultField > Query.fieldCount())
        throw db::Error(QStringLiteral("Coluna %1 do resultado não existe na consulta.").arg(ResultField));
    // The values are gathered in a local vector first; if reading a field throws, Results still
    // holds the row confirmed before.
    std::vector<db::Variant> row;
    for (int index = 0; index < Query.fieldCount(); ++index)
        row.push_back(Query.field(index).value());
    Results = std::move(row);
    return Query.field(ResultField - 1).value();
}

db::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    // Testing for less than 1 first keeps a negative index from becoming a huge size_t. With three
    // stored values, 3 reads element 2 and 4 throws; before the first confirmed row the vector is
    // empty, so every index throws.
    if (index < 1 || size_t(index) > Results.size())
        throw db::Error(QStringLiteral("Índice %1 fora dos resultados da pesquisa.").arg(index));
    return Results[size_t(index - 1)];
}

void TF_PesquisaGlobal::setSearchParameter()
{
    const QString typed = trimControls(toAsciiUpper(Word_Search->text()));
    // Typing "ana" gives "%ANA%" here, "ANA%" for the second button and "%ANA" for the third.
    // Empty text gives "%%" or "%", which in LIKE match any value that is not null.
    QString pattern = QStringLiteral("%") + typed + QStringLiteral("%");
    if (RadioButton2->isChecked())
        pattern = typed + QStringLiteral("%");
    else if (RadioButton3->isChecked())
        pattern = QStringLiteral("%") + typed;
    Query.paramByName(QStringLiteral("WordSearch")).setText(pattern);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject *)
{
    // The parameter must be set before the query is opened again, or the listing would use the
    // previous pattern.
    setSearchParameter();
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::DBGrid1DblClick(QObject *)
{
    B_OK->performClick();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(const ui::GridColumn &Column)
{
    OrdenarPorColuna(DBGrid1, Column);
}

void TF_PesquisaGlobal::FormShow(QObject *)
{
    Pesquisar1->setEnabled(WordSearch);
    // Clearing the text before the pattern is built makes the first listing unfiltered by an
    // earlier search. The match mode is not reset and stays as the user left it.
    Word_Search->clear();
    if (WordSearch) {
        // The panel is made visible before the focus is set, since a hidden widget cannot take it.
        Panel1->setVisible(true);
        Word_Search->setFocus();
        setSearchParameter();
    } else {
        Panel1->setVisible(false);
    }
    // Lays the form out again after the panel's visibility has changed, so that the grid takes up
    // or gives back its space.
    ui::alignChildren(this);
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::Pesquisar1Click(QObject *)
{
    B_Pesquisa->performClick();
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject *)
{
    B_Pesquisa->performClick();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal::OrdenarPorColuna(ui::DataGrid *Grid, const ui::GridColumn &Column)
{
    ui::Hourglass hourglass;
    db::Query *query = Grid ? Grid->query() : nullptr;
    if (query == nullptr)
        return;
    const QString previous = query->sql().text();
    // Copies the parameters before the statement is replaced, because their values have to be put
    // back into the new one.
    std::vector<db::Param> values;
    for (int index = 0; index < query->paramCount(); ++index)
        values.push_back(query->param(index));
    // Matches by name, ignoring case, rather than by position, so a value reaches each parameter
    // of that name wherever it stands. Parameters that had no value are left alone.
    const auto restoreValues = [&] {
        for (const db::Param &value : values)
            if (value.bound())
                for (int index = 0; index < query->paramCount(); ++index)
                    if (query->param(index).name().compare(value.name(), Qt::CaseInsensitive) == 0)
                        query->param(index).setValue(value.value());
    };

    query->close();
    query->sql().clear();
    // Built from the text in use until now, which is how a second click on the same column can
    // reverse the order.
    query->sql().add(orderedStatement(previous, Column.fieldName));
    restoreValues();
    try {
        query->open();
    } catch (const std::exception &) {
        ui::messageDialog(QStringLiteral("Erro no filtro!"), ui::DialogType::Error, ui::DialogButton::OK);
        // Text first, then values, then opening: the same order as above. An error from this
        // second opening leaves the handler in place of the silent abort.
        query->sql().setText(previous);
        restoreValues();
        query->close();
        query->open();
        throw ui::SilentAbort();
    }
}
