#pragma once
#include "controls/NumEdit.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PrintDialog.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

#include <functional>

namespace report {
class Report;
}

// What a preview offers to save besides its pages as a PDF file, set by whoever opens it.
struct PreviewExports {
    // The file name proposed in the save dialogs, without folder and extension (the report and
    // its period); empty proposes "Relatório".
    QString fileBaseName;
    // Writes the workbook of the report shown into the file named, telling progress the pages
    // it has gone through; empty: the preview offers no workbook. Runs once every page is laid
    // out; its failures travel to the caller.
    using Progress = std::function<void(int pages)>;
    std::function<void(const QString &fileName, const Progress &progress)> workbook;
};

// The module's preview window: a generated report page by page, with paging, a go-to-page box,
// zoom, printing and a status line. The report is generated once per showing, when the page box
// first receives the focus.
class TF_Preview : public ui::Form {
    Q_OBJECT
public:
    TF_Preview();

    ui::ToolBar *ToolBar1;
    ui::SpeedButton *B_Sair;
    ui::SpeedButton *B_Imprime;
    ui::ToolDivider *ToolButton7;
    ui::Panel *Panel4;
    ui::Panel *Panel2;
    ui::Label *Label2;
    ui::SpeedButton *SpeedButton3;
    ui::SpeedButton *SpeedButton4;
    controls::TNumEdit *NumEdit1;
    ui::SpeedButton *SpeedButton5;
    ui::SpeedButton *SpeedButton6;
    ui::Panel *Panel3;
    ui::Label *Label3;
    ui::ComboBox *AdrockComboBox1;
    report::ReportViewer *ppViewer1;
    ui::Panel *Panel1;
    ui::Label *L_Status;
    ui::PopupMenu *PopupMenu1;
    ui::MenuItem *Imprime1;
    ui::MenuItem *SalvarPdf1;
    ui::MenuItem *ExportarPlanilha1;
    ui::MenuItem *Irparapgina1;
    ui::MenuItem *Zoom1;
    ui::MenuItem *Localizar1;
    ui::MenuItem *Sair1;
    ui::SaveDialog *SaveDialog1;

    // What the window offers to save; set before Execute.
    void setExports(PreviewExports exports);

    // Attaches Report to the viewer and shows the window modally; returns when it closes.
    // Exceptions of the showing travel to the caller.
    void Execute(report::Report *Report);

    void FormShow(QObject *Sender);
    // Generates the report into the viewer the first time the page box gets the focus in a showing.
    void NumEdit1Enter(QObject *Sender);
    // Goes to the page typed in the box; a value that is not a whole number fails with a
    // conversion error.
    void NumEdit1Exit(QObject *Sender);
    // Paging and scrolling keys of the page box; the key is left to the box afterwards.
    void NumEdit1KeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift);
    void AdrockComboBox1Change(QObject *Sender);
    void ppViewer1PageChange(QObject *Sender);
    void ppViewer1StatusChange(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void SpeedButton5Click(QObject *Sender);
    void SpeedButton6Click(QObject *Sender);
    void B_ImprimeClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    // Asks for a PDF file (proposing the report's name) and writes the pages into it once they are
    // all laid out, the progress on the status line; ends with "Relatório exportado com sucesso".
    // A cancelled dialog does nothing; failures travel to the caller, an earlier file kept whole.
    void SalvarPdf1Click(QObject *Sender);
    // The same for the report's workbook, through the exports' writer.
    void ExportarPlanilha1Click(QObject *Sender);

    bool executed() const { return Executed; }

private:
    // Asks for a file to write with the save dialog; empty when cancelled.
    QString askFileName(const QString &title, const QString &filter, const QString &extension);

    bool Executed = false;
    PreviewExports offered;
};

// The window of the preview being shown, if any.
extern TF_Preview *F_Preview;
