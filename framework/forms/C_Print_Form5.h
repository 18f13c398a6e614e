#pragma once
#include "framework/forms/C_Form5.h"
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
    // every case, and an exception of the showing travels on.
    void Preview(QObject *Sender, report::Report *Report);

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
