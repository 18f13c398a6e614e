#pragma once
#include "framework/forms/C_Consult_Form5.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"

#include <QPointer>

namespace db {
class Query;
}
namespace report {
class Report;
}
class TF_Print_Form5;

// The export dialog: the user picks a format ("Excel" or "PDF") and a path and saves the rows of
// Q_Registro as a workbook or ppRelatorio as a PDF file, as often as wanted, through a hidden
// print form that lives as long as the dialog (so each opening starts with a fresh workbook).
class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    TF_RelatorioExportar();

    ui::ComboBox *cxComboFormaExportar;
    ui::SaveDialog *SaveDialog1;
    ui::Edit *caminho;
    ui::SpeedButton *b_arquivo;
    ui::Label *Label11;
    ui::Label *Label1;

    // Set by the opener: an open query, a report, and a column count the dialog does not use.
    db::Query *Q_Registro = nullptr;
    report::Report *ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    // Creates the hidden print form (F_Print_Form5).
    void FormCreate(QObject *Sender) override;
    // Selects "Excel".
    void FormShow(QObject *Sender) override;
    // Releases the hidden print form.
    void FormDestroy(QObject *Sender) override;
    // Runs the save dialog; a confirmed name goes into caminho.
    void b_arquivoClick(QObject *Sender);
    // Saves: an empty path shows its message and puts the focus into caminho; "Excel" writes the
    // workbook to the path as typed; "PDF" writes the report to the path followed by ".pdf"
    // (always appended). The dialog stays open.
    void B_LocalizaClick(QObject *Sender) override;

private:
    // The hidden print form this dialog created. The unit variable F_Print_Form5 names the latest
    // one; a dialog released late must neither use nor release a newer dialog's form.
    QPointer<TF_Print_Form5> printForm;
};

// The open export dialog; null when none is open.
extern TF_RelatorioExportar *F_RelatorioExportar;
