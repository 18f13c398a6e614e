#pragma once
#include "framework/forms/C_Form5.h"
#include "platform/db/Query.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToolBar.h"

// "Total:" followed by rows with thousands separators, as the grid's footer shows the row count.
QString textoTotalLinhas(int rows);

// The accounting posting's inconsistencies that the server recorded for this session: a grid on
// screen and a printable report headed with the current company and the period. It only reads;
// the error handler that opens it has the server clear the rows.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ProcessarContabilizacaoInconsistencia();

    ui::ToolDivider *ToolButton1;
    ui::SpeedButton *B_Imprime;
    db::Query Q_Inconsistencia;
    ui::DataGrid *cxGrid1;
    ui::Label *cxGrid1DBTableView1Footer; // the row count under the "Empresa" column
    report::Pipeline Q_Relatorio{QStringLiteral("Q_Relatorio"), Q_Inconsistencia};
    report::Report Relatorio;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Opens the inconsistencies, then takes the current company's name and the server's date as the
    // period ("dd/mm/yyyy a dd/mm/yyyy"). Database errors travel to the caller.
    void FormCreate(QObject *Sender) override;
    void FormShow(QObject *Sender) override;
    // Prints the report on the printer, after the print dialog.
    void B_ImprimeClick(QObject *Sender);
    // Puts the company and the period into the report's header.
    void RelatorioBeforePrint(QObject *Sender);

private:
    void buildReport();
    void showColumns();
};

// The instance the error handler creates and releases.
extern TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia;
