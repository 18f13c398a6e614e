/*
 * Gives report windows their tool bar, a guard against overlapping clicks, and the ways out for a
 * report: preview, spreadsheet and PDF. The constructor wires the view and print buttons;
 * FormCreate then saves those handlers and puts guarded versions in their place, so both clicks
 * pass through runGuarded. exportar_excel2 fills the workbook XLS by field kind and reports its
 * own failures, while exportar_excel and exportar_pdf ask before replacing a file and let failures
 * travel to the caller. Preview and exportar_relatorio open a window for the task and release it
 * through ReleaseAtEnd.
 */
#include "framework/forms/C_Print_Form5.h"

#include "framework/forms/ReportPrintDialog.h"
#include "framework/forms/U_Preview.h"
#include "framework/forms/U_RelatorioExportar.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/Query.h"
#include "platform/report/Devices.h"
#include "platform/report/Report.h"
#include "platform/sheet/OfficeOpener.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LanguageDispatcher.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/SilentAbort.h"

#include <QFileInfo>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>


TF_Print_Form5 *F_Print_Form5 = nullptr;

namespace {

void addTranslations(ui::TranslationTable &table)
{
    using Property = ui::TranslationTable::Property;
    table.add(QString(), Property::Caption, {QStringLiteral("Relatorio"), QStringLiteral("Reporte"), QStringLiteral("Report")});
    table.add(QStringLiteral("B_Visualiza"), Property::Caption, {QStringLiteral("&Visualiza"), QStringLiteral("&Ver"), QStringLiteral("&View")});
    table.add(QStringLiteral("B_Imprime"), Property::Caption, {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")});
    table.add(QStringLiteral("B_Envia"), Property::Caption, {QStringLiteral("&Envia"), QStringLiteral("&Envia"), QStringLiteral("&Send")});
    table.add(QStringLiteral("B_Sair"), Property::Caption, {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    table.add(QStringLiteral("B_Visualiza"), Property::Hint,
              {QStringLiteral("Exibir o relatório em vídeo"), QStringLiteral("Vea el informe en video"), QStringLiteral("View the report on video")});
    table.add(QStringLiteral("B_Imprime"), Property::Hint,
              {QStringLiteral("Imprimir o relatório"), QStringLiteral("Imprimir el informe"), QStringLiteral("Print the report")});
    table.add(QStringLiteral("B_Envia"), Property::Hint,
              {QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar correo"), QStringLiteral("Send E-mail")});
    table.add(QStringLiteral("B_Sair"), Property::Hint,
              {QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"), QStringLiteral("Close the window")});
}

ui::SpeedButton *toolbarButton(const QString &name, const QString &caption, const QString &hint, ui::ToolBar &bar, int left)
{
    auto *button = new ui::SpeedButton(name, &bar);
    button->setCaption(caption);
    button->setHint(hint);
    button->setShowHint(true);
    styleToolbarButton(*button, bar, left);
    return button;
}

// A message box with a caption of its own (the message dialog's caption names its type): Yes, No
// and OK buttons in the active language; the dialog seam's answerer answers it when installed.
ui::ModalResult captionedMessage(const QString &text, const QString &caption, ui::DialogType type, ui::DialogButtons buttons)
{
    struct Choice {
        ui::DialogButton button;
        ui::ModalResult result;
        QMessageBox::ButtonRole role;
    };
    static const Choice choices[] = {{ui::DialogButton::Yes, ui::ModalResult::Yes, QMessageBox::YesRole},
                                     {ui::DialogButton::No, ui::ModalResult::No, QMessageBox::NoRole},
                                     {ui::DialogButton::OK, ui::ModalResult::OK, QMessageBox::AcceptRole}};
    const int language = ui::LanguageDispatcher::main().activeLanguage();
    ui::MessageRequest request;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    request.caption = caption;
    for (const Choice &choice : choices)
        if (buttons.testFlag(choice.button))
            request.buttonCaptions << ui::buttonCaption(choice.button, language);
    if (const auto &answerer = ui::DialogSeam::messageAnswerer())
        return answerer(request);
    QMessageBox box(type == ui::DialogType::Warning ? QMessageBox::Warning : QMessageBox::Question, caption, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Buttons added by caption have no standard button code, so each one is kept with its result
    // and compared with clickedButton afterwards.
    std::vector<std::pair<QAbstractButton *, ui::ModalResult>> made;
    for (const Choice &choice : choices)
        if (buttons.testFlag(choice.button))
            made.emplace_back(box.addButton(ui::buttonCaption(choice.button, language), choice.role), choice.result);
    box.exec();
    for (const auto &[button, result] : made)
        if (box.clickedButton() == button)
            return result;
    // Reached when the clicked button is none of those made here; a caller that tests for Yes then
    // treats it as a refusal.
    return ui::ModalResult::Cancel;
}

// Releases the form a unit variable holds when the scope ends (also by an exception) and clears the
// variable: the windows a task opens go with the task.
template <class FormClass>
struct ReleaseAtEnd {
    // A reference to the unit variable, not a copy of the pointer: the guard is declared before
    // the form is created and still sees the form assigned later. If the creation throws with the
    // variable still null, nothing is released.
    FormClass *&variable;
    ~ReleaseAtEnd()
    {
        if (variable != nullptr)
            variable->release();
        variable = nullptr;
    }
};

// Asks whether to replace the file at path, when there is one; false when the answer is No.
bool mayWrite(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    // Whatever is not Yes counts as a refusal, including a dialog closed without an answer.
    return ui::messageDialog(QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                             ui::DialogType::Warning, ui::DialogButtons(ui::DialogButton::Yes) | ui::DialogButton::No)
           == ui::ModalResult::Yes;
}

// The sentence a failed spreadsheet export shows; a known reason goes on the next line.
QString exportFailedText()
{
    return QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");
}

void reportExported()
{
    ui::messageDialog(QStringLiteral("Relatório exportado com sucesso"), ui::DialogType::Information, ui::DialogButton::OK);
}

// A field's value into a cell by the field's kind: numbers and date-times as such (null as 0),
// anything else as its display text.
void writeByKind(sheet::Worksheet &target, int row, int column, const db::Field &field)
{
    switch (field.kind()) {
    case db::Variant::Kind::Number:
        // Null becomes 0 here, where writeByText leaves the cell empty; a null date-time is
        // written as day 0 in the same way.
        target.writeNumber(row, column, field.isNull() ? 0.0 : field.asFloat());
        break;
    case db::Variant::Kind::DateTime:
        target.writeDateTime(row, column, field.isNull() ? 0.0 : field.asDateTime().days());
        break;
    default:
        target.writeText(row, column, field.displayText());
        break;
    }
}

// Whether text reads whole as a number under the module's number settings, and which. The
// library's reader takes a point as a decimal separator whatever the settings; where the settings'
// decimal separator is another, a point is no part of a number ("1.234" stays a text).
bool readsAsNumber(const QString &text, double &number)
{
    const db::FormatSettings &settings = db::FormatSettings::current();
    if (settings.decimalSeparator != QLatin1Char('.') && text.contains(QLatin1Char('.')))
        return false;
    // With a comma as the decimal separator, "12,5" reads as 12.5, while "12.5" has already been
    // turned away above.
    return db::parseNumber(text, number, settings);
}

// A field's value into a cell by its text: a number when the whole text reads as one under the
// module's number settings, else a date when it reads as one, else the text. A number or date-time
// field's text always reads so: its own value is written, with every digit its text would round
// off. Null leaves the cell empty.
void writeByText(sheet::Worksheet &target, int row, int column, const db::Field &field)
{
    if (field.isNull())
        return;
    // Infinity and NaN fail this test and go on to the text route below.
    if (field.kind() == db::Variant::Kind::Number && std::isfinite(field.asFloat())) {
        target.writeNumber(row, column, field.asFloat());
        return;
    }
    if (field.kind() == db::Variant::Kind::DateTime) {
        target.writeDateTime(row, column, field.asDateTime().days());
        return;
    }
    const QString text = field.asString();
    double number = 0;
    db::DateTime date;
    // The number is tried before the date, so a text that reads as both is written as a number.
    if (readsAsNumber(text, number))
        target.writeNumber(row, column, number);
    else if (db::parseDateTime(text, date))
        target.writeDateTime(row, column, date.days());
    else
        target.writeText(row, column, text);
}

} // namespace

TF_Print_Form5::TF_Print_Form5()
{
    useToolkitPrintDialog();
    setObjectName(QStringLiteral("F_Print_Form5"));
    setCaption(QStringLiteral("Relatorio"));
    setBorderStyle(BorderStyle::Single);
    setBorderIcons(BorderIcons(BorderIcon::SystemMenu));
    setClientSize(481, 199);
    setPosition(Position::ScreenCenter);
    setFont(frameworkFont());
    setKeyPreview(true);

    const ToolbarStrip strip = layToolbarStrip(*this, 481);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    // Each button is 65 wide and starts where the one before ends, from 0 to 260, with the divider
    // at 325. The hidden B_Exportar and B_Envia keep their places.
    B_Visualiza = toolbarButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"), *ToolBar1, 0);
    B_Imprime = toolbarButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), *ToolBar1, 65);
    B_Exportar = toolbarButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"), *ToolBar1, 130);
    B_Exportar->setVisible(false);
    B_Envia = toolbarButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"), *ToolBar1, 195);
    B_Envia->setVisible(false);
    B_Sair = toolbarButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), *ToolBar1, 260);
    ToolButton1 = new ui::ToolDivider(QStringLiteral("ToolButton1"), ToolBar1);
    ToolBar1->place(ToolButton1, 325, 8, 26);

    PrintDialog1 = new ui::PrintDialog(QStringLiteral("PrintDialog1"), this);
    PrintDialog1->setPageRangeEnabled(true);

    // These handlers have to be set before FormCreate runs, because it saves what onClick holds at
    // that moment.
    B_Visualiza->onClick = [this] { B_VisualizaClick(B_Visualiza); };
    B_Imprime->onClick = [this] { B_ImprimeClick(B_Imprime); };
    B_Sair->onClick = [this] { B_SairClick(B_Sair); };
    onCreate = [this] { FormCreate(this); };
    onShow = [this] { FormShow(this); };
    onKeyPress = [this](QChar &key) { FormKeyPress(this, key); };

    addTranslations(siLang_F_Print_Form5);
    siLang_F_Print_Form5.bind(this);
}

// Saves the two click handlers and puts guarded calls in their place. A descendant that assigns
// its own handler must do so before this runs; assigned later, it would replace the guard. Running
// it twice would save the guarded call as the handler, and a click would then meet BotaoClicado
// already true and abort.
void TF_Print_Form5::FormCreate(QObject *)
{
    ui::Application::instance().processMessages();
    EventoVisualizaFilho = B_Visualiza->onClick;
    EventoImprimeFilho = B_Imprime->onClick;
    B_Visualiza->onClick = [this] { ExecutaVisualizaFilho(B_Visualiza); };
    B_Imprime->onClick = [this] { ExecutaImprimeFilho(B_Imprime); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject *) {}

void TF_Print_Form5::B_VisualizaClick(QObject *) {}

void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::ExecutaVisualizaFilho(QObject *)
{
    runGuarded(EventoVisualizaFilho);
}

void TF_Print_Form5::ExecutaImprimeFilho(QObject *)
{
    runGuarded(EventoImprimeFilho);
}

// Runs a saved click handler unless another is still running. View and print share the flag, so a
// print click that arrives while the view handler runs ends in SilentAbort.
void TF_Print_Form5::runGuarded(const std::function<void()> &handler)
{
    // Comes first, so that the focused control's exit handler runs before the report is made; an
    // exception raised there leaves the flag untouched.
    clearActiveControl();
    // Thrown before release exists, so the refused click does not clear the flag of the one still
    // running.
    if (BotaoClicado)
        throw ui::SilentAbort();
    BotaoClicado = true;
    // Clears the flag when the handler returns or throws; otherwise one failed report would block
    // both buttons from then on.
    struct Release {
        bool &flag;
        ~Release() { flag = false; }
    } release{BotaoClicado};
    // Calling an empty std::function would throw bad_function_call, so a button without a handler
    // does nothing.
    if (handler)
        handler();
}

void TF_Print_Form5::FormKeyPress(QObject *, QChar &Key)
{
    moveOnEnter(*this, Key, EnterInOtherGrids::MoveOn);
}

void TF_Print_Form5::B_SairClick(QObject *)
{
    closeForm();
}

void TF_Print_Form5::ToolButton6Click(QObject *)
{
    closeForm();
}

void TF_Print_Form5::B_ConfiguraClick(QObject *)
{
    PrintDialog1->execute();
}

void TF_Print_Form5::Preview(QObject *, report::Report *Report)
{
    ReleaseAtEnd<TF_Preview> releaseAtEnd{F_Preview};
    F_Preview = ui::Application::instance().createForm<TF_Preview>();
    F_Preview->setExports(previewExports);
    F_Preview->Execute(Report);
}

// Writes the query into the first sheet of XLS, saves it and offers to open it. Failures of the
// export end here in a message, so the caller gets no exception to tell them by.
void TF_Print_Form5::exportar_excel2(db::Query &Q_Registro, const QString &caminho)
{
    try {
        sheet::Worksheet &data = XLS.sheet(0);
        // XLS is kept between calls, so the cells of an earlier export have to go first.
        data.clear();
        XLS.setFileName(caminho);
        XLS.addSheet();
        data.setName(QStringLiteral("Relatório"));
        Q_Registro.first();
        const int fields = Q_Registro.fieldCount();
        for (int column = 0; column < fields; ++column)
            data.writeText(0, column, Q_Registro.field(column).displayLabel());
        // Row 0 holds the labels, so three records fill rows 1 to 3. The loop leaves the query
        // after its last record.
        int row = 0;
        while (!Q_Registro.eof()) {
            ++row;
            for (int column = 0; column < fields; ++column)
                writeByKind(data, row, column, Q_Registro.field(column));
            Q_Registro.next();
        }
        XLS.save(caminho);
        if (captionedMessage(QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                             QStringLiteral(".:: Processo Concluído ::."), ui::DialogType::Confirmation,
                             ui::DialogButtons(ui::DialogButton::Yes) | ui::DialogButton::No)
            == ui::ModalResult::Yes)
            abrir_planilha(XLS.fileName());
    } catch (const sheet::Error &error) {
        // The writer knows why (a limit of the file format, a full disk, a folder it cannot
        // write): the reason follows the sentence.
        ui::messageDialog(exportFailedText() + QStringLiteral("\r\n") + error.message(), ui::DialogType::Information, ui::DialogButton::OK);
    } catch (...) {
        // Also takes failures that are not the writer's, such as a database error while reading,
        // and shows the sentence without a reason.
        ui::messageDialog(exportFailedText(), ui::DialogType::Information, ui::DialogButton::OK);
    }
}

// Writes the query into a workbook of its own, with cell types chosen by writeByText. Unlike
// exportar_excel2 it lets an exception from the query or the save reach the caller, and then no
// success message appears.
void TF_Print_Form5::exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas)
{
    if (!mayWrite(caminho))
        return;
    sheet::Workbook book;
    sheet::Worksheet &target = book.sheet(0);
    // 0 means the whole field list. With eight fields, 5 gives five columns and 12 gives eight.
    const int columns = NumeroTotalColunas == 0 ? Q_Registro.fieldCount() : std::min(NumeroTotalColunas, Q_Registro.fieldCount());
    {
        // Puts the cursor back when the block ends, by an exception too. WA_SetCursor tells
        // whether the form had a cursor of its own; if not, unsetCursor lets it follow its parent
        // again, which setting the old shape would prevent. The block closes before the save and
        // the success message.
        struct RestoreCursor {
            QWidget &form;
            const bool had = form.testAttribute(Qt::WA_SetCursor);
            const QCursor previous = form.cursor();
            ~RestoreCursor()
            {
                if (had)
                    form.setCursor(previous);
                else
                    form.unsetCursor();
            }
        } restoreCursor{*this};
        setCursor(Qt::BusyCursor);
        Q_Registro.first();
        int record = 1;
        while (!Q_Registro.eof()) {
            for (int column = 0; column < columns; ++column) {
                const db::Field &field = Q_Registro.field(column);
                // Headers are written together with the first record, so a query without records
                // leaves the sheet without headers.
                if (record == 1) {
                    const QString header = field.displayLabel();
                    // Columns get wider but not narrower. A 12-character header in a narrower
                    // column sets 15; a later 20-character value then sets 30, and one of 25
                    // characters changes nothing.
                    if (target.columnWidth(column) < header.size())
                        target.setColumnWidth(column, header.size() + 3);
                    target.writeText(0, column, header);
                }
                const QString text = field.asString();
                if (!field.isNull() && target.columnWidth(column) < text.size())
                    target.setColumnWidth(column, text.size() + 10);
                writeByText(target, record, column, field);
            }
            ++record;
            Q_Registro.next();
        }
    }
    book.save(caminho);
    reportExported();
}

void TF_Print_Form5::exportar_pdf(report::Report &ppRelatorio, const QString &caminho)
{
    if (!mayWrite(caminho))
        return;
    // The report keeps these settings after the export, so a later print of the same report has to
    // set its own device and dialog choice.
    ppRelatorio.deviceType = QStringLiteral("PDFFile");
    ppRelatorio.textFileName = caminho;
    ppRelatorio.showPrintDialog = false;
    report::printToDevices(ppRelatorio);
    reportExported();
}

// Hands the query, the report and the column limit to the export window before its modal loop
// starts. Query and report are passed as pointers and must stay alive until the window closes.
void TF_Print_Form5::exportar_relatorio(db::Query *Q_Registro, report::Report *ppRelatorio, int NumeroTotalColunas)
{
    ReleaseAtEnd<TF_RelatorioExportar> releaseAtEnd{F_RelatorioExportar};
    F_RelatorioExportar = ui::Application::instance().createForm<TF_RelatorioExportar>();
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->showModal();
}

// Falls back from one opener to the next: an exception from the first starts the second, and the
// message appears when both have failed. Neither exception reaches the caller, so exportar_excel2
// can call this inside its own try without reporting the finished export as failed.
void TF_Print_Form5::abrir_planilha(const QString &path)
{
    try {
        abrir_planilha_excel(path);
        return;
    } catch (...) {
    }
    try {
        abrir_planilha_openoffice(path);
        return;
    } catch (...) {
    }
    captionedMessage(QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!"),
                     QStringLiteral(".:: Advertência ::."), ui::DialogType::Warning, ui::DialogButton::OK);
}

// Goes to the default application for the file, which need not be Excel; a machine with another
// spreadsheet program as default can succeed here.
void TF_Print_Form5::abrir_planilha_excel(const QString &path)
{
    sheet::openWithDefaultApplication(path);
}

void TF_Print_Form5::abrir_planilha_openoffice(const QString &path)
{
    sheet::openWithLibreOffice(path);
}
