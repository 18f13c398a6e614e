#pragma once
#include "framework/search/SearchWindow.h"
#include "platform/db/Variant.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Edit.h"

// The earlier lookup dialog: the search of TF_PesquisaGlobal5 without counting (a search never
// confirms by itself), every column offered and shown (ROWID included), "Contendo" first among the
// operators, and no first order column.
class TF_PesquisaGlobal2 : public SearchWindow {
    Q_OBJECT
public:
    TF_PesquisaGlobal2();

    ui::Panel *Panel1;
    ui::ComboBox *ComboBox1;
    ui::ComboBox *ComboBox2;
    ui::Edit *Word_Search;
    ui::RadioButton *RadioMaiuscula;
    ui::RadioButton *RadioMinuscula;
    ui::RadioButton *RadioIdentico;
    ui::SpeedButton *B_Pesquisa;
    ui::DataGrid *DBGrid1;
    ui::PopupMenu *PopupMenu2;
    ui::MenuItem *Localizar1;

    // As TF_PesquisaGlobal5::Open without OrderField; DefaultOperator counts in this dialog's own
    // operator order (1 is "Contendo").
    db::Variant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    QString Predicado(const QString &operador, const QString &valor) const;

    // Replaces the WHERE line and lists the rows again; never confirms a row.
    virtual void B_PesquisaClick(QObject *Sender);
    virtual void DBGrid1DblClick(QObject *Sender);
    virtual void DBGrid1TitleClick(const ui::GridColumn &Column);
    virtual void DBGrid1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    virtual void Word_SearchKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    virtual void FormShow(QObject *Sender);
    virtual void Pesquisar1Click(QObject *Sender);
    virtual void Localizar1Click(QObject *Sender);
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
