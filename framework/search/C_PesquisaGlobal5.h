#pragma once
#include "framework/search/SearchWindow.h"
#include "platform/db/Variant.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Edit.h"

// The lookup dialog: lists the rows of a caller's statement, narrows them on the server by a typed
// value compared with a chosen column, sorts them by a clicked title, and returns one column of the
// confirmed row. A search that finds exactly one row confirms it at once.
class TF_PesquisaGlobal5 : public SearchWindow {
    Q_OBJECT
public:
    TF_PesquisaGlobal5();

    ui::SpeedButton *B_Localiza;
    ui::Panel *Panel1;
    ui::ComboBox *ComboBox1;
    ui::ComboBox *ComboBox2;
    ui::Edit *Word_Search;
    ui::RadioButton *RadioMaiuscula;
    ui::RadioButton *RadioMinuscula;
    ui::RadioButton *RadioIdentico;
    ui::DataGrid *DBGrid1;
    ui::PopupMenu *PopupMenu2;
    ui::MenuItem *Localizar1;

    // Shows the rows of SQL (a select statement without terminator or marker texts) modally and
    // returns column ResultField (1-based) of the confirmed row as the field gives it; Null when the
    // user cancels or closes the window, or confirms on an empty grid. DefaultField (1-based, 0 for
    // none) preselects the search column and DefaultOperator (1-based) the operator, in pgWordSearch
    // style only; OrderField, when not empty, orders the first listing by that column. A database
    // error of the first listing propagates and the dialog is not shown; a ResultField outside the
    // statement's columns throws db::Error when the user confirms. The query is closed on return.
    db::Variant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                     const QString &OrderField);
    // The comparison that follows the column expression in the WHERE line (see searchPredicate).
    QString Predicado(const QString &operador, const QString &valor) const;

    // The search: replaces the statement's WHERE line with the chosen column, operator, case mode and
    // typed text and lists the rows again; exactly one row confirms it, several end the command
    // silently (SilentAbort) with the first row current, none leave the grid empty. A database error
    // travels to the caller with the query closed; the cursor is restored in every case.
    virtual void B_LocalizaClick(QObject *Sender);
    // Orders the rows by the clicked column, ascending, keeping the search.
    virtual void DBGrid1TitleClick(const ui::GridColumn &Column);
    virtual void DBGrid1DblClick(QObject *Sender);
    virtual void Word_SearchChange(QObject *Sender);
    virtual void Word_SearchKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    // Hides every grid column whose field is called ROWID.
    virtual void QueryAfterOpen(db::Query &DataSet);
    virtual void FormShow(QObject *Sender);
    virtual void Pesquisar1Click(QObject *Sender);
    // The search, then the focus to the grid.
    virtual void Localizar1Click(QObject *Sender);
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
