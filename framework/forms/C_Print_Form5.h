#pragma once
#include "framework/forms/C_Form5.h"
#include "framework/forms/U_Preview.h"
#include "platform/sheet/Workbook.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/TranslationTable.h"

namespace db {
class Query;
}
namespace report {
class Report;
}

// The base of the module's report filter forms: a small fixed window with the Visualiza, Imprime
// and Sair commands, Enter moving to the next field, and a guard around preview and print that
// first takes the focus off the current field (so its checks run) and refuses a second click while
// a report is being produced. A descendant binds its report handler to B_Visualiza and/or
// B_Imprime in its layout; the create event captures those handlers and puts the guards in front.
class TF_Print_Form5 : public ui::Form {
    Q_OBJECT
public:
    TF_Print_Form5();

    ui::Panel *Panel_ToolBar;
    ui::Panel *Panel_TopToolBar;
    ui::ToolBar *ToolBar1;
    ui::Bevel *Bevel_Panel;
    ui::SpeedButton *B_Visualiza;
    ui::SpeedButton *B_Imprime;
    ui::SpeedButton *B_Exportar;
    ui::SpeedButton *B_Envia;
    ui::SpeedButton *B_Sair;
    ui::ToolDivider *ToolButton1;
    ui::PrintDialog *PrintDialog1;
    ui::TranslationTable siLang_F_Print_Form5;
    // The spreadsheet writer of exportar_excel2: it keeps its sheets between exports, so every
    // export through the same form adds one empty sheet behind the data sheet.
    sheet::Workbook XLS;

    // Slots for descendants; the base never reads or writes them.
    db::Query *MainTable = nullptr;
    report::Report *ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    // Lets pending window messages through, then captures the two buttons' click handlers and
    // puts the guards in their place.
    virtual void FormCreate(QObject *Sender);
    // Hooks that descendants call first.
    virtual void FormShow(QObject *Sender);
    virtual void B_VisualizaClick(QObject *Sender);
    virtual void B_ImprimeClick(QObject *Sender);
    // Enter (character 13): in a data grid selects the next column (the first after the last) and
    // leaves the key to the grid; in a memo does nothing; anywhere else consumes the key and moves
    // the focus to the next field.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
    virtual void B_SairClick(QObject *Sender);
    virtual void ToolButton6Click(QObject *Sender);
    // Shows the print dialog; its outcome is not examined.
    virtual void B_ConfiguraClick(QObject *Sender);
    // Shows Report in a new preview window and waits until it closes; the window is released in
    // every case, and an exception of the showing travels on. The window offers previewExports.
    void Preview(QObject *Sender, report::Report *Report);
    // What the preview windows of this form offer to save besides the PDF file; a descendant sets
    // it before calling Preview.
    PreviewExports previewExports;

    // Writes every row of Q_Registro (from its first) into XLS's first sheet, renamed "Relatório":
    // the fields' display names in row 1, then one row per record; numbers as numbers, date-times
    // as dates, nulls of those as 0, anything else as its display text. Adds one empty sheet to
    // XLS, saves it to caminho (replaced without a question), then offers to open it. Any failure
    // shows the "Erro ao Gerar Arquivo!" message instead and returns normally; a failure of the
    // workbook (a limit of the file format, a full disk, a folder that cannot be written) adds the
    // writer's reason, and leaves no file. Leaves Q_Registro after its last record.
    void exportar_excel2(db::Query &Q_Registro, const QString &caminho);
    // Writes the first NumeroTotalColunas fields (0: all) of every row of Q_Registro into a new
    // workbook at caminho, after asking whether to replace an existing file (No: nothing happens).
    // The header row is written with the first record, so no records give an empty sheet. A
    // field's text that reads whole as a number under the module's number settings gives a number
    // (a point is no decimal separator under comma settings: "1.234" stays a text), else one that
    // reads as a date gives a date, else the text; a number or date-time field gives its own value,
    // with all its digits. Column widths only grow to fit. The wait
    // cursor shows meanwhile and is restored also on failure; failures travel to the caller. Ends
    // with "Relatório exportado com sucesso".
    void exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // Prints ppRelatorio into the PDF file caminho, after asking whether to replace an existing
    // file (No: nothing happens). Leaves the report on the "PDFFile" device with caminho and no
    // print dialog. Failures travel to the caller. Ends with "Relatório exportado com sucesso".
    void exportar_pdf(report::Report &ppRelatorio, const QString &caminho);
    // Opens the export dialog for Q_Registro and ppRelatorio and returns when it closes.
    void exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio, int NumeroTotalColunas);
    // Opens a spreadsheet file for the user: in the desktop's application for it, else in
    // LibreOffice, else shows the ".:: Advertência ::." warning. Never raises.
    void abrir_planilha(const QString &path);
    // The two ways abrir_planilha tries; each raises when it cannot open the file.
    void abrir_planilha_excel(const QString &path);
    void abrir_planilha_openoffice(const QString &path);

    // True while a guarded preview or print handler runs.
    bool running() const { return BotaoClicado; }

private:
    // The guards: take the focus off the current field (its exit exception ends the click), refuse
    // a click while another handler runs (silent abort), run the captured handler.
    void ExecutaVisualizaFilho(QObject *Sender);
    void ExecutaImprimeFilho(QObject *Sender);
    void runGuarded(const std::function<void()> &handler);

    bool BotaoClicado = false;
    std::function<void()> EventoVisualizaFilho;
    std::function<void()> EventoImprimeFilho;
};

// The hidden instance the export dialog uses; null when none exists.
extern TF_Print_Form5 *F_Print_Form5;
