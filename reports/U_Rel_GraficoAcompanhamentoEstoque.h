#pragma once
#include "controls/NumEdit.h"
#include "framework/forms/C_Print_Form5.h"
#include "platform/db/Query.h"
#include "platform/db/StatementPrefetch.h"
#include "platform/report/DetailPrefetch.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Label.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/SilentAbort.h"
#include "reports/ProjecaoEstoque.h"

#include <QHash>
#include <optional>

// The stock follow-up chart: the filter form (company, warehouse, period, family, material) and
// the report it produces, one page per material with the month-end stock balance as bars, the
// monthly consumption as a line, the average monthly consumption and the safety stock.
class TF_Rel_GraficoAcompanhamentoEstoque : public TF_Print_Form5 {
    Q_OBJECT
public:
    TF_Rel_GraficoAcompanhamentoEstoque();
    ~TF_Rel_GraficoAcompanhamentoEstoque() override;

    ui::Label *Label1;
    ui::LookupComboBox *cb_Empresa;
    ui::Label *Label2;
    controls::TNumEdit *EdtAlmoxarifado;
    ui::SpeedButton *b_almoxarifado;
    ui::Label *lbAlmoxarifado;
    ui::Label *Label3;
    ui::DateEdit *Edit_Data_Inicial;
    ui::Label *Label8;
    ui::DateEdit *Edit_Data_Final;
    ui::Label *Label4;
    controls::TNumEdit *edt_Familia;
    ui::SpeedButton *SpeedButton1;
    ui::Label *lbl_familia;
    ui::Label *Label6;
    controls::TNumEdit *Edt_Material;
    ui::SpeedButton *SpeedButton2;
    ui::Label *Label_Material;

    db::Query Q_Empresa;
    db::Query Q_Relatorio;
    db::Query Q_GRAFICO_ACOMP_EST;
    report::Pipeline DBPipRelatorio;
    report::Pipeline ppDBPipGRAFICO_ACOMP_EST;
    report::ChildReport ppChildReport2;
    report::Report ppReportGraficos;

    // Opens the form: modally after comparing the server's clock with the local one (more than
    // three hours apart: a warning and no form), destroying it when it closes; or modelessly, at
    // once, the form freeing itself when the user closes it.
    void Exibir(bool Modal);

    void FormShow(QObject *Sender) override;
    void B_VisualizaClick(QObject *Sender) override;
    void EdtAlmoxarifadoExit(QObject *Sender);
    void EdtAlmoxarifadoKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void b_almoxarifadoClick(QObject *Sender);
    void edt_FamiliaExit(QObject *Sender);
    void edt_FamiliaKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void SpeedButton1Click(QObject *Sender);
    void Edt_MaterialExit(QObject *Sender);
    void Edt_MaterialKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void SpeedButton2Click(QObject *Sender);

    // The report's events.
    void ppReportGraficosBeforePrint(QObject *Sender);
    void ppHeaderBand1BeforePrint(QObject *Sender);
    void ppGroupHeaderBand1AfterPrint(QObject *Sender);

    // Runs the report with the filters as they stand, like Visualiza, into the PDF file fileName;
    // returns the number of pages. The same checks refuse bad filters, and filters that no
    // material meets end in RelatorioVazio before any file is made.
    int GerarPdf(const QString &fileName);

    // Checks the period and opens Q_Relatorio with the filters, as every run does. A bad period
    // shows its message and ends in ui::SilentAbort; a company box with no key fails with the
    // conversion error; a driver without rows shows "Nenhum material atende aos filtros
    // escolhidos." and ends in RelatorioVazio, the driver closed.
    void openDriver();

    // Whether each page also foresees where the material's stock goes: the safety stock and the
    // reorder point drawn as levels, up to six projected months hatched after the real ones, and
    // the cover, order month and stock-out month beside DMM. Off unless the module's settings turn
    // it on (projecao=1 in the settings file, or NORVA_PROJECAO=1) or a scripted run asks for it;
    // off, the page is exactly the one without it.
    void usarProjecao(bool ligada);
    bool projecaoLigada() const { return projecaoAtiva; }

    // What the page of the material being laid out foresees, while a run with the projection on
    // lays it out (from the child group's header until the next material's).
    const std::optional<PaginaProjetada> &projecaoDaPagina() const { return paginaProjetada; }

    // The statements, line by line as the server receives them.
    static QStringList empresaStatement();
    static QStringList relatorioStatement();
    static QStringList graficoStatement();
    // The lead time (days) of the materials the driver may give, read once per run.
    static QStringList prazosEntregaStatement();
    // The names of the months after the period's last, in the session's language (MON/YY).
    static QStringList mesesSeguintesStatement();

private:
    void buildReport();
    // The series statement's parameters for the driver's row (from 0).
    db::StatementPrefetch::Parameters seriesParameters(int driverRow);
    // The company box's key as a number; a box with no key fails as the conversion of a null.
    double companyKey() const;
    // Shows message with the error icon, puts the focus on control and ends the action quietly.
    [[noreturn]] void refuse(const QString &message, QWidget *control);

    // Reads the next materials' series while a run lays out and draws the current one.
    std::unique_ptr<report::DetailPrefetch> seriesAhead;

    // Reads the lead times and the following months' names for a run with the projection on.
    void lerDadosProjecao();
    // Foresees the current material's stock from its series and puts the texts on the page.
    void projetarPagina();
    // Adds the projected months and the levels to the page's chart.
    void completarGrafico(chart::ChartData &data) const;

    bool projecaoAtiva = false;
    QHash<qint64, std::optional<double>> prazosEntrega; // by material code; missing: no lead time
    QStringList mesesSeguintes;
    std::optional<PaginaProjetada> paginaProjetada;
};

// A run whose filters no material meets: the message has been shown, and the run ends quietly,
// as a refused filter does; a scripted run tells it apart.
class RelatorioVazio : public ui::SilentAbort {};

// The report form the export created last.
extern TF_Rel_GraficoAcompanhamentoEstoque *F_Rel_GraficoAcompanhamentoEstoque;

// Creates a new report form owned by the application and opens it with Exibir.
void abrirGraficoAcompanhamentoEstoque(bool Modal);
