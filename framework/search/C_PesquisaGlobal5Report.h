#pragma once
#include "framework/search/SearchGridColumns.h"
#include "framework/search/SearchWindow.h"
#include "platform/db/StringList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/TableGrid.h"

#include <memory>

// What a caller asks of the multi-select lookup; LimparParametros restores these defaults.
struct TParametrosPesquisa {
    QString Sql;                         // the caller's select statement (no terminator, no marker texts)
    int ResultField = 1;                 // multiple selection: 0-based index of the key field
    int DefaultField = 2;                // 1-based entry of the search column list
    int DefaultOperator = 3;             // 1-based operator ("Contendo")
    QString nomeCampoAtivo;              // the situation column in upper case, or empty
    pgStyle Style = pgWordSearch;        // carried for callers; the search panel is always shown
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
};

// The lookup for rows with an active or inactive situation, or for several rows at once: the search
// of TF_PesquisaGlobal5, a situation filter ("Ativos", "Inativos") with inactive rows in red, and in
// multiple selection a check column with select all, clear all and invert.
class TF_PesquisaGlobal5Report : public SearchWindow {
    Q_OBJECT
public:
    TF_PesquisaGlobal5Report();

    TParametrosPesquisa parametrosPesquisa;

    ui::SpeedButton *B_Localiza;
    ui::Panel *Panel1;
    ui::ComboBox *ComboBox1;
    ui::ComboBox *ComboBox2;
    ui::Edit *Word_Search;
    ui::Panel *pnlAtivo;
    ui::CheckBox *chkAtivos;
    ui::CheckBox *chkInativos;
    ui::RadioButton *RadioMaiuscula;
    ui::RadioButton *RadioMinuscula;
    ui::RadioButton *RadioIdentico;
    ui::TableGrid *cxGrid1;
    ui::Panel *pnlMultiplasSelecao;
    ui::SpeedButton *b_SelecionarTodos;
    ui::SpeedButton *b_DesmarcarTodos;
    ui::SpeedButton *b_InverterSelecao;
    ui::PopupMenu *PopupMenu2;
    ui::MenuItem *Localizar1;

    // Shows the rows of parametrosPesquisa.Sql modally. Returns nullptr when the user cancels; on OK
    // a new list the caller owns: in single selection the texts of every column of the current row
    // (one empty text per column on an empty grid); in multiple selection all the texts of the only
    // row when the result has exactly one, else the key field (ResultField) of every checked row in
    // the statement's order. The parameters are reset at the end of every call, also when Open
    // fails; errors propagate. The query is closed on return, and check marks with it.
    std::unique_ptr<db::StringList> Open();
    // The comparison that follows the column expression in the WHERE line (see searchPredicate).
    QString Predicado(const QString &operador, const QString &valor) const;
    // Restores every field of parametrosPesquisa to its default.
    void LimparParametros();
    // Closes the query, writes the outer statement (no filter) and opens it.
    void MontarConsulta();

    // The search: situation message when neither box is checked, else the WHERE line, the situation
    // line, the new listing; one row confirms it (not in the first search at show time), several end
    // the command silently. A database error travels to the caller; the cursor is restored.
    virtual void B_LocalizaClick(QObject *Sender);
    virtual void FormCreate(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void FormCloseQuery(QObject *Sender, bool &CanClose);
    virtual void Word_SearchChange(QObject *Sender);
    virtual void Word_SearchKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    virtual void chkAtivosClick(QObject *Sender);
    virtual void chkInativosClick(QObject *Sender);
    virtual void cxGrid1DBTableView1DblClick(QObject *Sender);
    virtual void cxGrid1DBTableView1CustomDrawCell(int Row, bool Focused, QColor &Text, QColor &Background);
    virtual void b_SelecionarTodosClick(QObject *Sender);
    virtual void b_DesmarcarTodosClick(QObject *Sender);
    virtual void b_InverterSelecaoClick(QObject *Sender);
    virtual void Pesquisar1Click(QObject *Sender);
    virtual void Localizar1Click(QObject *Sender);

private:
    enum class CheckCommand { Check, Clear, Invert };
    void writeStatement();
    void applyToEveryRow(CheckCommand command);
    std::unique_ptr<db::StringList> chosenValues();
    bool situationShown() const;
    // The grid's columns for the statement of the current call (before the first call: no fields).
    SearchGridColumns gridColumns;
    bool firstSearch = false;
    bool settingSituation = false;
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
