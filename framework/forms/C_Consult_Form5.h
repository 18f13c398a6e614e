#pragma once
#include "framework/forms/C_Form5.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PrintDialog.h"

// A consultation window: the single form with search, details, print and chart buttons, and a sort
// of a data grid's query by a clicked column title.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_Consult_Form5();

    ui::ToolDivider *ToolButton1;
    ui::SpeedButton *b_detalhe;
    ui::SpeedButton *b_grafico;
    ui::SpeedButton *b_imprime;
    ui::PrintDialog *PrintDialog1;
    ui::SpeedButton *B_Localiza;

    // Sets the active control to none, so that the focused control's exit handler runs now; an
    // exception raised there travels to the caller. Descendants call it first.
    virtual void B_LocalizaClick(QObject *Sender);
    // Re-orders the rows of the column's grid by the column's field, ascending: the query's text
    // keeps at most one sort block ("/* Clausula WHERE */" once, then "/* Clausula ORDER BY */" and
    // one ORDER BY line, replaced on every click) and the query is opened again. The hourglass shows
    // meanwhile. An error while opening travels to the caller with the query closed on the new text.
    virtual void CliqueTitulo(const ui::GridColumn &Column);
};
