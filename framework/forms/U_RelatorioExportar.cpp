/*
 * Runs an export dialog that turns a chosen format and path into a saved workbook or PDF.
 * FormCreate must run before saving, because it creates the print form that does the writing, and
 * FormDestroy gives that form up again. The opener fills in the query and the report; only the one
 * that the selected format needs is checked, at the moment of saving. The position in the format
 * list, not its text, decides which writer runs.
 */
#include "framework/forms/U_RelatorioExportar.h"

#include "framework/forms/C_Print_Form5.h"
#include "platform/db/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"

#include <QApplication>
#include <QStyle>

TF_RelatorioExportar *F_RelatorioExportar = nullptr;

namespace {

ui::Label *rightAlignedLabel(const char *name, const QString &caption, QWidget *parent, int left, int top)
{
    auto *label = new ui::Label(QString::fromLatin1(name), caption, parent);
    label->setFont(frameworkFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Sizes the label to its caption in the font set above; measuring before the font is set would
    // fit the default font instead.
    label->adjustSize();
    label->move(left, top);
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar()
{
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setCaption(QStringLiteral("Exportar"));
    setClientSize(489, 168);
    Panel_ToolBar->resize(489, Panel_ToolBar->height());

    B_Localiza->setCaption(QStringLiteral("&Salvar"));
    B_Localiza->setHint(QStringLiteral("Salvar"));
    B_Localiza->setShowHint(false);
    b_detalhe->setVisible(false);
    b_imprime->setVisible(false);

    Label1 = rightAlignedLabel("Label1", QStringLiteral("Formato"), this, 24, 78);
    cxComboFormaExportar = new ui::ComboBox(QStringLiteral("cxComboFormaExportar"), this);
    cxComboFormaExportar->setGeometry(75, 74, 219, 21);
    // The order matters: B_LocalizaClick treats index 0 as the workbook and any other index as
    // PDF.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    Label11 = rightAlignedLabel("Label11", QStringLiteral("Caminho"), this, 23, 108);
    caminho = new ui::Edit(QStringLiteral("caminho"), this);
    caminho->setGeometry(75, 104, 331, 21);
    b_arquivo = new ui::SpeedButton(QStringLiteral("b_arquivo"), this);
    b_arquivo->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    b_arquivo->setIconSize(QSize(11, 12));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setGeometry(412, 103, 20, 22);
    setTabOrder(cxComboFormaExportar, caminho);

    SaveDialog1 = new ui::SaveDialog(QStringLiteral("SaveDialog1"), this);
    SaveDialog1->defaultExtension = QStringLiteral("xlsx");

    b_arquivo->onClick = [this] { b_arquivoClick(b_arquivo); };
}

void TF_RelatorioExportar::FormCreate(QObject *Sender)
{
    TF_Consult_Form5::FormCreate(Sender);
    // The dialog keeps its own pointer beside the shared one, so it can still find its form after
    // another dialog has replaced F_Print_Form5.
    printForm = ui::Application::instance().createForm<TF_Print_Form5>();
    F_Print_Form5 = printForm;
}

void TF_RelatorioExportar::FormShow(QObject *Sender)
{
    TF_Consult_Form5::FormShow(Sender);
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject *Sender)
{
    TF_Consult_Form5::FormDestroy(Sender);
    // The shared pointer is cleared only while it still names this dialog's form; otherwise a
    // newer dialog would lose its own.
    if (F_Print_Form5 == printForm)
        F_Print_Form5 = nullptr;
    // The QPointer turns null by itself when the form has already been destroyed, so the form is
    // not released twice.
    if (printForm != nullptr)
        printForm->release();
    printForm = nullptr;
}

void TF_RelatorioExportar::b_arquivoClick(QObject *)
{
    // A cancelled dialog leaves the path already typed as it was.
    if (SaveDialog1->execute())
        caminho->setText(SaveDialog1->fileName);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject *Sender)
{
    TF_Consult_Form5::B_LocalizaClick(Sender);
    const QString path = caminho->text();
    if (path.isEmpty()) {
        ui::messageDialog(QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"),
                          ui::DialogType::Information, ui::DialogButton::OK);
        caminho->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The opener must hand over a query and a report; a missing one is reported, not a crash.
    if (cxComboFormaExportar->currentIndex() == 0) {
        // The check comes before the dereference in the call below, so a missing query ends the
        // command before the print form is asked to write.
        if (Q_Registro == nullptr)
            throw db::Error(QStringLiteral("Não há dados para exportar."));
        printForm->exportar_excel2(*Q_Registro, path);
    } else {
        if (ppRelatorio == nullptr)
            throw db::Error(QStringLiteral("Não há relatório para exportar."));
        printForm->exportar_pdf(*ppRelatorio, path + QStringLiteral(".pdf"));
    }
}
