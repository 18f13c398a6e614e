/*
 * Runs a modal lookup that returns the texts of one or several chosen rows. The caller fills
 * parametrosPesquisa and calls Open, which opens the wrapped statement, maps its fields onto a
 * fixed set of grid columns and shows the window; FormShow then triggers a first search that
 * applies the situation filter. Later searches write the statement anew and reopen it. Check marks
 * live in the SEL field of the Query rows, so chosenValues reads them before Open closes the
 * query. The parameters last for one call, and two flags keep the window's own changes from acting
 * as user commands.
 */
#include "framework/search/C_PesquisaGlobal5Report.h"

#include "framework/StatementMarkers.h"
#include "framework/search/FieldNames.h"
#include "platform/db/Error.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/ControlMenuShortcuts.h"
#include "platform/ui/Hourglass.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/SilentAbort.h"

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

namespace {

// The check column, the nine data columns and the hidden situation column, in the grid's order.
const std::vector<GridColumnRole> &gridLayout()
{
    // Built once, with 11 entries: check at index 0, data at 1 to 9, situation at 10. The grid's
    // columns and the field map both take their positions from this list, so a change here moves
    // them together.
    static const std::vector<GridColumnRole> layout = [] {
        std::vector<GridColumnRole> roles{GridColumnRole::Check};
        roles.insert(roles.end(), 9, GridColumnRole::Data);
        roles.push_back(GridColumnRole::Situation);
        return roles;
    }();
    return layout;
}

std::vector<ui::TableGridColumn> viewColumns()
{
    std::vector<ui::TableGridColumn> columns;
    // Data column names count from 2, so the nine columns are called Column2 to Column10; number 2
    // marks the first of them, which gets the minimum width of 50.
    int dataNumber = 2;
    for (const GridColumnRole role : gridLayout()) {
        ui::TableGridColumn column;
        switch (role) {
        case GridColumnRole::Check:
            column.name = QStringLiteral("grdColunSelecionado");
            column.checkBox = true;
            column.titleFromField = false;
            column.widthPixels = 41;
            column.minWidthPixels = 41;
            break;
        case GridColumnRole::Data:
            column.name = QStringLiteral("cxGrid1DBTableView1Column%1").arg(dataNumber);
            column.minWidthPixels = dataNumber == 2 ? 50 : 0;
            ++dataNumber;
            break;
        case GridColumnRole::Situation:
            column.name = QStringLiteral("grdAtivo");
            column.visible = false;
            break;
        }
        columns.push_back(column);
    }
    return columns;
}

} // namespace

// gridColumns starts with the layout and no fields, because Open asks it for the check and
// situation positions before a statement has been opened.
TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report()
    : SearchWindow(QStringLiteral("&Localizar")), gridColumns(gridLayout(), {}, false, {})
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setClientSize(526, 380);
    setPosition(Position::ScreenCenter);

    B_Localiza = addToolbarButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), 139);
    B_Localiza->setHint(QStringLiteral("Localiza um registro"));
    B_Localiza->setShowHint(false);
    B_Localiza->setEnabled(false);
    B_Localiza->onClick = [this] { B_LocalizaClick(B_Localiza); };

    Panel1 = new ui::Panel(QStringLiteral("Panel1"), this);
    Panel1->resize(526, 57);
    ui::setAlign(Panel1, ui::Align::Top);
    ComboBox1 = new ui::ComboBox(QStringLiteral("ComboBox1"), Panel1);
    ComboBox1->setGeometry(6, 6, 140, 21);
    ComboBox2 = new ui::ComboBox(QStringLiteral("ComboBox2"), Panel1);
    ComboBox2->setGeometry(150, 6, 81, 21);
    ComboBox2->addItems(searchOperators());
    Word_Search = new ui::Edit(QStringLiteral("Word_Search"), Panel1);
    Word_Search->setGeometry(235, 6, 196, 21);
    pnlAtivo = new ui::Panel(QStringLiteral("pnlAtivo"), Panel1);
    pnlAtivo->setGeometry(6, 31, 200, 22);
    chkAtivos = new ui::CheckBox(QStringLiteral("chkAtivos"), QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setGeometry(4, 2, 80, 17);
    // Set before onClick is connected further down, so it starts no search.
    chkAtivos->setChecked(true);
    chkInativos = new ui::CheckBox(QStringLiteral("chkInativos"), QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setGeometry(90, 2, 80, 17);
    const CaseModeButtons caseButtons = CaseModeButtons::create(Panel1, 526 - 87, 4, true);
    RadioMaiuscula = caseButtons.RadioMaiuscula;
    RadioMinuscula = caseButtons.RadioMinuscula;
    RadioIdentico = caseButtons.RadioIdentico;

    pnlMultiplasSelecao = new ui::Panel(QStringLiteral("pnlMultiplasSelecao"), this);
    pnlMultiplasSelecao->resize(526, 25);
    ui::setAlign(pnlMultiplasSelecao, ui::Align::Bottom);
    struct Command {
        ui::SpeedButton *TF_PesquisaGlobal5Report::*member;
        const char *name;
        const char *hint;
        const char *glyph;
    };
    // The member pointer in each entry tells the loop which field receives the new button, so the
    // handlers connected later find all three set.
    static const Command commands[] = {
        {&TF_PesquisaGlobal5Report::b_SelecionarTodos, "b_SelecionarTodos", "Selecionar Todos", "\u2611"},
        {&TF_PesquisaGlobal5Report::b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos", "\u2610"},
        {&TF_PesquisaGlobal5Report::b_InverterSelecao, "b_InverterSelecao", "Inverter Seleção", "\u21c4"},
    };
    // Buttons 23 pixels wide at steps of 25 leave a gap of 2: the left edges are 2, 27 and 52.
    int left = 2;
    for (const Command &command : commands) {
        auto *button = new ui::SpeedButton(QString::fromUtf8(command.name), pnlMultiplasSelecao);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setCaption(QString::fromUtf8(command.glyph));
        button->setHint(QString::fromUtf8(command.hint));
        button->setShowHint(true);
        button->setGeometry(left, 1, 23, 23);
        left += 25;
        this->*command.member = button;
    }

    cxGrid1 = new ui::TableGrid(QStringLiteral("cxGrid1"), this);
    ui::setAlign(cxGrid1, ui::Align::Client);
    // The columns are made once here; Open then changes their fields and visibility to suit the
    // statement.
    cxGrid1->setColumns(viewColumns());
    cxGrid1->setQuery(&Query);
    PopupMenu1->attachTo(cxGrid1);
    setPopupMenu(PopupMenu1);

    PopupMenu2 = new ui::PopupMenu(QStringLiteral("PopupMenu2"), this);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return));
    PopupMenu2->attachTo(Word_Search);
    ui::giveMenuShortcutsPriority(*PopupMenu2, *Word_Search);
    setTabOrder(Word_Search, cxGrid1);

    Pesquisar1->onClick = [this] { Pesquisar1Click(Pesquisar1); };
    Localizar1->onClick = [this] { Localizar1Click(Localizar1); };
    Word_Search->onChange = [this] { Word_SearchChange(Word_Search); };
    Word_Search->onKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { Word_SearchKeyDown(Word_Search, key, shift); };
    chkAtivos->onClick = [this] { chkAtivosClick(chkAtivos); };
    chkInativos->onClick = [this] { chkInativosClick(chkInativos); };
    cxGrid1->onDblClick = [this] { cxGrid1DBTableView1DblClick(cxGrid1); };
    cxGrid1->model().onCustomDrawCell = [this](int row, int, bool focused, QColor &text, QColor &background) {
        cxGrid1DBTableView1CustomDrawCell(row, focused, text, background);
    };
    b_SelecionarTodos->onClick = [this] { b_SelecionarTodosClick(b_SelecionarTodos); };
    b_DesmarcarTodos->onClick = [this] { b_DesmarcarTodosClick(b_DesmarcarTodos); };
    b_InverterSelecao->onClick = [this] { b_InverterSelecaoClick(b_InverterSelecao); };
    onCreate = [this] { FormCreate(this); };
    onShow = [this] { FormShow(this); };
    onCloseQuery = [this](bool &canClose) { FormCloseQuery(this, canClose); };
}

void TF_PesquisaGlobal5Report::LimparParametros()
{
    parametrosPesquisa = TParametrosPesquisa();
}

// Rebuilds the whole text, which also drops the filter and situation lines of an earlier search
// and brings the markers back for replaceWhereLine. The alias T names the caller's statement as an
// inline view.
void TF_PesquisaGlobal5Report::writeStatement()
{
    Query.close();
    db::StringList &lines = Query.sql();
    lines.clear();
    lines.add(QStringLiteral("SELECT T.*  FROM ("));
    lines.add(parametrosPesquisa.Sql);
    lines.add(QStringLiteral(") T "));
    lines.add(whereMarker());
    lines.add(orderByMarker());
}

void TF_PesquisaGlobal5Report::MontarConsulta()
{
    writeStatement();
    Query.open();
}

bool TF_PesquisaGlobal5Report::situationShown() const
{
    // Asks for the panel's own hidden flag and not isVisible, which in Qt stays false until the
    // parent window is on screen; Open calls this before showModal.
    return !pnlAtivo->isHidden();
}

std::unique_ptr<db::StringList> TF_PesquisaGlobal5Report::Open()
{
    try {
        TParametrosPesquisa &parameters = parametrosPesquisa;
        const bool multiple = parameters.utilizaMultiplasSelecao;
        // These positions come from the map of the previous call, or the constructor's. They still
        // hold, since both maps are built from gridLayout().
        const int checkColumn = gridColumns.column(GridColumnRole::Check);
        const int situationColumn = gridColumns.column(GridColumnRole::Situation);
        pnlMultiplasSelecao->setVisible(multiple);
        cxGrid1->column(checkColumn).visible = multiple;

        parameters.nomeCampoAtivo = situationFieldName(parameters.nomeCampoAtivo, parameters.Sql);
        pnlAtivo->setVisible(!parameters.nomeCampoAtivo.isEmpty());
        // Bindings of the previous call are dropped before the new statement opens, as its result
        // may not have those fields.
        for (int index = 0; index < cxGrid1->columnCount(); ++index)
            cxGrid1->column(index).fieldName.clear();
        if (situationShown()) {
            cxGrid1->column(situationColumn).fieldName = parameters.nomeCampoAtivo;
            // Hiding the boxes does not switch the filter off: pnlAtivo stays shown, so
            // situationShown() remains true and the search still adds a line for the state
            // FormShow gives the boxes, Ativos alone.
            chkAtivos->setVisible(!parameters.EscondeCheckAtivoInativo);
            chkInativos->setVisible(!parameters.EscondeCheckAtivoInativo);
        }

        MontarConsulta();
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);

        // The grid was made from gridLayout(), so the columns of the map are the grid's own.
        Q_ASSERT(cxGrid1->columnCount() == int(gridLayout().size()));
        const QStringList names = fieldNames(Query);
        // The map needs the real field names, hence the opening before the window is shown. The
        // check below must pass before columnOf is used to bind the fields.
        gridColumns = SearchGridColumns(gridLayout(), names, multiple, parameters.nomeCampoAtivo);
        if (!gridColumns.fits())
            throw db::Error(QStringLiteral("A consulta tem %1 colunas; a grade de pesquisa mostra no máximo %2.")
                                .arg(names.size())
                                .arg(gridColumns.fieldLimit()));
        for (int field = 0; field < names.size(); ++field)
            cxGrid1->column(gridColumns.columnOf(field)).fieldName = names[field];
        for (int index = 0; index < cxGrid1->columnCount(); ++index)
            cxGrid1->column(index).visible = gridColumns.shown(index);
        if (multiple)
            cxGrid1->column(checkColumn).caption.clear();
        cxGrid1->applyColumns();
        if (gridColumns.widthsFitContents()) {
            cxGrid1->setAutoWidth(false);
            cxGrid1->fitColumnsToContents();
        } else {
            cxGrid1->setAutoWidth(true);
        }
        ComboBox1->clear();
        ComboBox1->addItems(gridColumns.searchFields());
        // Both defaults are 1-based: DefaultField 2 selects entry 1 of the map's search fields,
        // not of the statement's columns, and DefaultOperator 3 selects entry 2.
        ComboBox1->setCurrentIndex(parameters.DefaultField - 1);
        ComboBox2->setCurrentIndex(parameters.DefaultOperator - 1);
        ui::alignChildren(this);

        Tag = 1;
        std::unique_ptr<db::StringList> result;
        if (showModal() == ui::ModalResult::OK) {
            // chosenValues takes the selection mode and the key column from the parameters, so
            // they are reset after it.
            result = chosenValues();
            LimparParametros();
        } else {
            // On cancel the result stays null. The handler is called directly so that the
            // parameters are reset whether or not closing the window has already run it; a second
            // reset changes nothing.
            bool canClose = true;
            FormCloseQuery(this, canClose);
        }
        Query.close();
        return result;
    } catch (...) {
        LimparParametros();
        Query.close();
        throw;
    }
}

std::unique_ptr<db::StringList> TF_PesquisaGlobal5Report::chosenValues()
{
    auto list = std::make_unique<db::StringList>();
    const auto addRow = [&] {
        for (int index = 0; index < Query.fieldCount(); ++index)
            list->add(Query.field(index).value().toString());
    };
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        addRow();
        return list;
    }
    Query.first();
    // A result of one row returns the whole row, checked or not, so the list's meaning depends on
    // the row count. With 4 fields, one row gives 4 texts, while ten rows with 3 checked give 3
    // key texts.
    if (Query.recordCount() == 1) {
        Query.first();
        addRow();
        return list;
    }
    // The reference is taken once and read again for each row, so it relies on the field following
    // the cursor. Multiple selection needs a column called SEL in the statement.
    db::Field &selected = Query.fieldByName(QStringLiteral("SEL"));
    const int key = parametrosPesquisa.ResultField;
    if (key < 0 || key >= Query.fieldCount())
        throw db::Error(QStringLiteral("Coluna %1 do resultado não existe na consulta.").arg(key));
    for (Query.first(); !Query.eof(); Query.next())
        if (selected.value().toString() == QStringLiteral("1"))
            list->add(Query.field(key).value().toString());
    return list;
}

QString TF_PesquisaGlobal5Report::Predicado(const QString &operador, const QString &valor) const
{
    return searchPredicate(operador, valor);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject *)
{
    // Leaves before the statement is touched, so the present listing stays in the grid.
    if (situationShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::messageDialog(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                          ui::DialogType::Information, ui::DialogButton::OK);
        return;
    }
    {
        // The block ends the hourglass before a row is confirmed, and also when the open fails.
        ui::Hourglass hourglass;
        // The outer statement is rewritten without the extra listing of the unfiltered rows.
        writeStatement();
        const CaseMode mode = CaseModeButtons{RadioMaiuscula, RadioMinuscula, RadioIdentico}.mode();
        replaceWhereLine(Query.sql(), searchWhereLine(mode, ComboBox1->currentText(), ComboBox2->currentText(),
                                                      Word_Search->text()));
        // The line is appended last, behind the order marker, and continues the WHERE condition
        // with AND. It therefore needs the marker still in place: a real ORDER BY there would come
        // before the AND. Ativos alone gives = 1, Inativos alone = 0; with both checked an empty
        // line leaves the situation unrestricted.
        if (situationShown()) {
            const QString &situation = parametrosPesquisa.nomeCampoAtivo;
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                Query.sql().add(QStringLiteral(" AND ") + situation + QStringLiteral(" = 1 "));
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                Query.sql().add(QStringLiteral(" AND ") + situation + QStringLiteral(" = 0 "));
            else
                Query.sql().add(QString());
        }
        Query.open();
    }
    const FoundRows found = countFirstRows(Query);
    // The search at show time just lists. Without this return a single row would be confirmed
    // before the user could act, and several rows would throw out of FormShow.
    if (firstSearch)
        return;
    if (found == FoundRows::Several)
        throw ui::SilentAbort();
    if (found == FoundRows::One)
        B_OK->performClick();
}

void TF_PesquisaGlobal5Report::FormCreate(QObject *)
{
    LimparParametros();
}

void TF_PesquisaGlobal5Report::FormShow(QObject *)
{
    Word_Search->setFocus();
    Word_Search->selectAll();
    // The flag makes the box handlers ignore these changes. If Inativos alone was checked,
    // clearing it leaves neither box checked for a moment, and a search at that point would show
    // the situation message.
    settingSituation = true;
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    settingSituation = false;
    firstSearch = true;
    // Clears the flag even when the search throws; otherwise later searches would stop confirming
    // a single row.
    struct EndFirstSearch {
        bool &flag;
        ~EndFirstSearch() { flag = false; }
    } end{firstSearch};
    B_Localiza->performClick();
}

void TF_PesquisaGlobal5Report::FormCloseQuery(QObject *, bool &CanClose)
{
    // After OK the parameters must survive the closing, because Open still calls chosenValues,
    // which reads them.
    if (modalResult() != ui::ModalResult::OK)
        LimparParametros();
    CanClose = true;
}

void TF_PesquisaGlobal5Report::Word_SearchChange(QObject *)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5Report::Word_SearchKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        B_Localiza->performClick();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject *)
{
    if (!settingSituation)
        B_Localiza->performClick();
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject *)
{
    if (!settingSituation)
        B_Localiza->performClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject *)
{
    if (!Query.active() || Query.isEmpty())
        return;
    // The double-clicked row joins those already checked, so confirming returns it together with
    // them.
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        Query.edit();
        Query.fieldByName(QStringLiteral("SEL")).setValue(db::Variant(QStringLiteral("1")));
        Query.post();
    }
    B_OK->performClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int Row, bool Focused, QColor &Text, QColor &Background)
{
    if (Focused) {
        Text = Qt::white;
        Background = QColor(10, 36, 106);
        return;
    }
    Background = Qt::white;
    // A negative index means that the situation column has no field; while the filter is shown
    // such rows count as inactive. Otherwise the value "1" draws black and anything else red, and
    // without the filter rows are black.
    const int situation = cxGrid1->model().fieldIndex(gridColumns.column(GridColumnRole::Situation));
    const bool active = !situationShown() || (situation >= 0 && Query.rowValue(Row, situation).toString() == QStringLiteral("1"));
    Text = active ? Qt::black : Qt::red;
}

void TF_PesquisaGlobal5Report::applyToEveryRow(CheckCommand command)
{
    if (!Query.active() || Query.isEmpty())
        return;
    // The loop moves the cursor through the rows, so the position is kept and restored at the end.
    const int remembered = Query.recNo();
    const QString &bound = cxGrid1->column(gridColumns.column(GridColumnRole::Check)).fieldName;
    const QString checkField = bound.isEmpty() ? QStringLiteral("SEL") : bound;
    for (Query.first(); !Query.eof(); Query.next()) {
        if (!Query.active())
            Query.open();
        Query.edit();
        db::Field &selected = Query.fieldByName(checkField);
        // Invert checks a row only if its text is exactly "0": "0" becomes "1", while "1" and an
        // empty value become "0".
        const bool wasClear = selected.value().toString() == QStringLiteral("0");
        const bool check = command == CheckCommand::Check || (command == CheckCommand::Invert && wasClear);
        selected.setValue(db::Variant(check ? QStringLiteral("1") : QStringLiteral("0")));
        Query.post();
    }
    Query.moveTo(remembered);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject *)
{
    applyToEveryRow(CheckCommand::Check);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject *)
{
    applyToEveryRow(CheckCommand::Clear);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject *)
{
    applyToEveryRow(CheckCommand::Invert);
}

void TF_PesquisaGlobal5Report::Pesquisar1Click(QObject *)
{
    B_Localiza->performClick();
}

void TF_PesquisaGlobal5Report::Localizar1Click(QObject *)
{
    B_Localiza->performClick();
    // Reached when the click returns normally; an exception leaving it would skip the focus
    // change.
    cxGrid1->setFocus();
}
