#pragma once
#include "framework/search/SearchWindow.h"
#include "platform/db/Variant.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

#include <exception>
#include <vector>

// The first lookup dialog: the caller prepares the statement of Query, with a parameter WordSearch
// that the dialog fills with an upper-case LIKE pattern; a title click orders the whole statement by
// the column, alternating ascending and descending.
class TF_PesquisaGlobal : public SearchWindow {
    Q_OBJECT
public:
    TF_PesquisaGlobal();

    int ResultField = 1;     // 1-based column that Open returns
    bool WordSearch = false; // whether the search panel is offered

    ui::Panel *Panel1;
    ui::Label *Label1;
    ui::RadioButton *RadioButton1;
    ui::RadioButton *RadioButton2;
    ui::RadioButton *RadioButton3;
    ui::Edit *Word_Search;
    ui::SpeedButton *B_Pesquisa;
    ui::DataGrid *DBGrid1;
    ui::PopupMenu *PopupMenu2;
    ui::MenuItem *Pesquisar2;

    // Shows the rows of Query modally. On OK returns field ResultField (1-based) of the current row and
    // keeps every value of that row for GetResults; otherwise Null, Results unchanged. A database
    // error of the first listing propagates. The query is closed on return.
    db::Variant Open();
    // Element index (1-based) of the row confirmed last; throws db::Error outside 1..its column count.
    db::Variant GetResults(int index) const;

    // Sets the parameter WordSearch from the match mode and the text, and lists the rows again.
    virtual void B_PesquisaClick(QObject *Sender);
    virtual void DBGrid1DblClick(QObject *Sender);
    virtual void DBGrid1TitleClick(const ui::GridColumn &Column);
    virtual void FormShow(QObject *Sender);
    virtual void Pesquisar1Click(QObject *Sender);
    virtual void Pesquisar2Click(QObject *Sender);

    // Orders the grid's query by column: the statement's condition is kept, a new column sorts
    // ascending, the same column again alternates between descending and ascending; parameter values
    // survive. When the new statement fails, shows "Erro no filtro!", puts the previous statement back,
    // lists it again and ends the command silently.
    void OrdenarPorColuna(ui::DataGrid *Grid, const ui::GridColumn &Column);

private:
    void setSearchParameter();
    std::vector<db::Variant> Results;
    std::exception_ptr showFailure;
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
