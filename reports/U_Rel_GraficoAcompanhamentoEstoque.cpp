/*
 * Lets the user choose company, warehouse, period, family and material, and runs the stock
 * follow-up chart for them on the screen, a printer or a PDF file. The constructor builds the
 * controls and ties the queries to the report; showing the form then loads the companies and the
 * default dates. Leaving a code field or using its search button refreshes the name beside it.
 * Each run goes through openDriver, which checks the period and opens Q_Relatorio, the query that
 * the report shares, and the run closes it at the end. A refused filter shows a message and
 * unwinds by exception.
 */
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include "platform/db/Clock.h"

#include "data/DeploymentSettings.h"
#include "data/U_Datamodule_Library.h"
#include "data/U_NORVA.h"
#include "framework/search/C_PesquisaGlobal5.h"
#include "framework/search/C_PesquisaGlobal5Report.h"
#include "platform/db/Error.h"
#include "platform/db/NumberFormat.h"
#include "platform/report/Devices.h"
#include "reports/GraficoStatementTexts.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/SilentAbort.h"
#include "reports/GraficoRender.h"

#include <QApplication>
#include <QStyle>
#include <cmath>

// Set by abrirGraficoAcompanhamentoEstoque and cleared by the destructor of the form it points to.
TF_Rel_GraficoAcompanhamentoEstoque *F_Rel_GraficoAcompanhamentoEstoque = nullptr;

namespace {

ui::Label *captionLabel(const char *name, const QString &text, QWidget *parent, int left, int top)
{
    auto *label = new ui::Label(QString::fromLatin1(name), text, parent);
    label->setFont(frameworkFont());
    label->move(left, top);
    return label;
}

// A name label: fixed size, bold navy.
ui::Label *nameLabel(const char *name, QWidget *parent, int left, int top, int width)
{
    auto *label = captionLabel(name, QStringLiteral("<Todos>"), parent, left, top);
    // Turned off before the fixed size is set, so that a name fetched later does not resize the
    // label.
    label->setAutoSize(false);
    label->setGeometry(left, top, width, 13);
    label->setFont(frameworkFont(11, true));
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(colours);
    return label;
}

// Makes a field for a whole code, starting at 0, which the filters read as "all". It shows no
// separator because the exit handlers compare the text with "0" and pass the text itself on as the
// code to look up.
controls::TNumEdit *codeEdit(const char *name, QWidget *parent, int left, int top, int width)
{
    auto *edit = new controls::TNumEdit(QString::fromLatin1(name), parent);
    edit->setGeometry(left, top, width, 21);
    edit->SetAlignment(controls::TAlignment::RightJustify);
    edit->SetDecimals(0);
    edit->SetShowSeparator(false);
    edit->SetValue(0);
    return edit;
}

ui::SpeedButton *lookupButton(const char *name, QWidget *parent, int left, int top, int width)
{
    auto *button = new ui::SpeedButton(QString::fromLatin1(name), parent);
    button->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setAutoRaise(true);
    button->setGeometry(left, top, width, 21);
    return button;
}

// A code as the whole number a statement may carry.
QString wholeNumber(double value)
{
    // Going through an integer keeps decimals, separators and exponents out of the SQL text:
    // 1234567.0 becomes "1234567".
    return QString::number(qint64(std::llround(value)));
}

} // namespace

// The pipelines are tied to their queries here, while the queries get their database and
// statements in the body, before buildReport runs.
TF_Rel_GraficoAcompanhamentoEstoque::TF_Rel_GraficoAcompanhamentoEstoque()
    : DBPipRelatorio(QStringLiteral("DBPipRelatorio"), Q_Relatorio),
      ppDBPipGRAFICO_ACOMP_EST(QStringLiteral("DBPipGRAFICO_ACOMP_EST"), Q_GRAFICO_ACOMP_EST)
{
    setObjectName(QStringLiteral("F_Rel_GraficoAcompanhamentoEstoque"));
    setCaption(QStringLiteral("Gráfico Acompanhamento Estoque"));
    setClientSize(562, 233);
    Panel_ToolBar->resize(562, 37);

    Label1 = captionLabel("Label1", QStringLiteral("Empresa"), this, 74, 77);
    cb_Empresa = new ui::LookupComboBox(QStringLiteral("cb_Empresa"), this);
    cb_Empresa->setGeometry(124, 73, 314, 21);
    Label2 = captionLabel("Label2", QStringLiteral("Almoxarifado"), this, 56, 102);
    EdtAlmoxarifado = codeEdit("EdtAlmoxarifado", this, 124, 98, 64);
    b_almoxarifado = lookupButton("b_almoxarifado", this, 191, 98, 24);
    lbAlmoxarifado = nameLabel("lbAlmoxarifado", this, 220, 102, 329);
    Label3 = captionLabel("Label3", QStringLiteral("Período"), this, 78, 126);
    Label3->setAlignment(Qt::AlignRight);
    Edit_Data_Inicial = new ui::DateEdit(QStringLiteral("Edit_Data_Inicial"), this);
    Edit_Data_Inicial->setGeometry(124, 122, 90, 21);
    Label8 = captionLabel("Label8", QStringLiteral("à"), this, 223, 128);
    Label8->setAlignment(Qt::AlignRight);
    Edit_Data_Final = new ui::DateEdit(QStringLiteral("Edit_Data_Final"), this);
    Edit_Data_Final->setGeometry(237, 122, 90, 21);
    Label4 = captionLabel("Label4", QStringLiteral("Família"), this, 81, 150);
    edt_Familia = codeEdit("edt_Familia", this, 124, 146, 62);
    SpeedButton1 = lookupButton("SpeedButton1", this, 191, 146, 24);
    lbl_familia = nameLabel("lbl_familia", this, 218, 150, 334);
    Label6 = captionLabel("Label6", QStringLiteral("Material"), this, 80, 175);
    Edt_Material = codeEdit("Edt_Material", this, 124, 171, 63);
    SpeedButton2 = lookupButton("SpeedButton2", this, 192, 171, 23);
    Label_Material = nameLabel("Label_Material", this, 218, 175, 331);

    // The chain follows the order in which the filters depend on each other: warehouse and family
    // come before material, whose check reads both. The search buttons are not in it; F3 in a code
    // field reaches them.
    setTabOrder(cb_Empresa, EdtAlmoxarifado);
    setTabOrder(EdtAlmoxarifado, Edit_Data_Inicial);
    setTabOrder(Edit_Data_Inicial, Edit_Data_Final);
    setTabOrder(Edit_Data_Final, edt_Familia);
    setTabOrder(edt_Familia, Edt_Material);

    Q_Empresa.setDatabaseName(DataBaseAlias());
    Q_Empresa.sql() = db::StringList(empresaStatement());
    Q_Relatorio.setDatabaseName(DataBaseAlias());
    Q_Relatorio.sql() = db::StringList(relatorioStatement());
    Q_GRAFICO_ACOMP_EST.setDatabaseName(DataBaseAlias());
    Q_GRAFICO_ACOMP_EST.sql() = db::StringList(graficoStatement());
    // The box lists the company names and holds the company code as its key, which companyKey
    // reads for the driver query.
    cb_Empresa->setListSource(&Q_Empresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    buildReport();
    // The deployment settings give the starting choice; a scripted run can still turn the
    // projection on through its filters.
    usarProjecao(DeploymentSettings::load().projecao);

    EdtAlmoxarifado->onExit = [this] { EdtAlmoxarifadoExit(EdtAlmoxarifado); };
    EdtAlmoxarifado->onKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { EdtAlmoxarifadoKeyDown(EdtAlmoxarifado, key, shift); };
    b_almoxarifado->onClick = [this] { b_almoxarifadoClick(b_almoxarifado); };
    edt_Familia->onExit = [this] { edt_FamiliaExit(edt_Familia); };
    edt_Familia->onKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { edt_FamiliaKeyDown(edt_Familia, key, shift); };
    SpeedButton1->onClick = [this] { SpeedButton1Click(SpeedButton1); };
    Edt_Material->onExit = [this] { Edt_MaterialExit(Edt_Material); };
    Edt_Material->onKeyDown = [this](int &key, Qt::KeyboardModifiers shift) { Edt_MaterialKeyDown(Edt_Material, key, shift); };
    SpeedButton2->onClick = [this] { SpeedButton2Click(SpeedButton2); };
    // Both buttons run the report handler; the base's guard goes in front of it at creation.
    B_Imprime->onClick = [this] { B_VisualizaClick(B_Imprime); };
}

TF_Rel_GraficoAcompanhamentoEstoque::~TF_Rel_GraficoAcompanhamentoEstoque()
{
    // A form opened later may have taken over the pointer, so only the form it still points to
    // clears it.
    if (F_Rel_GraficoAcompanhamentoEstoque == this)
        F_Rel_GraficoAcompanhamentoEstoque = nullptr;
}

// Never returns normally: after the message it moves the focus to the control at fault and throws,
// so the code after a call can count on the condition having passed.
void TF_Rel_GraficoAcompanhamentoEstoque::refuse(const QString &message, QWidget *control)
{
    ui::messageDialog(message, ui::DialogType::Error, ui::DialogButton::OK);
    control->setFocus(Qt::OtherFocusReason);
    throw ui::SilentAbort();
}

// A modeless call returns at once and leaves the form to free itself when closed. A modal call
// returns only after the form has been given up, so the caller must not use it afterwards.
void TF_Rel_GraficoAcompanhamentoEstoque::Exibir(bool Modal)
{
    if (!Modal) {
        // A modeless form the user closes is gone: no hidden windows pile up.
        onClose = [](CloseAction &action) { action = CloseAction::Free; };
        show();
        return;
    }
    // The form is destroyed afterwards in every case, also when the clock read or the showing fails.
    try {
        const double server = DataHoraServidor().days();
        const double local = db::DateTime::fromQDateTime(db::Clock::now()).days();
        // 0.125 of a day is three hours. With the server at 12:00, a local clock at 15:01 gets the
        // warning and the form is not shown, while a difference of exactly three hours is within
        // the limit.
        if (server - 0.125 > local || server + 0.125 < local)
            ui::messageDialog(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                              ui::DialogType::Warning, ui::DialogButton::OK);
        else
            showModal();
    } catch (...) {
        free();
        throw;
    }
    free();
}

void TF_Rel_GraficoAcompanhamentoEstoque::FormShow(QObject *Sender)
{
    TF_Print_Form5::FormShow(Sender);
    // Closing first makes each showing read the company list again.
    Q_Empresa.close();
    Q_Empresa.open();
    cb_Empresa->setKeyValue(db::Variant(double(EmpresaAtual())));
    // Both ends start at the server's date, not this computer's, so the default period lies within
    // a single month.
    Edit_Data_Inicial->setDate(DataHoraServidor());
    Edit_Data_Final->setDate(DataHoraServidor());
}

void TF_Rel_GraficoAcompanhamentoEstoque::EdtAlmoxarifadoExit(QObject *)
{
    const QString text = EdtAlmoxarifado->text();
    // An empty field counts as "all" too, and the 0 is written back because the material check
    // binds this field's text as the warehouse code.
    if (text.isEmpty() || text == QLatin1String("0")) {
        lbAlmoxarifado->setCaption(QStringLiteral("<Todos>"));
        EdtAlmoxarifado->setText(QStringLiteral("0"));
        return;
    }
    lbAlmoxarifado->setCaption(BuscaCampo(QStringLiteral("norva_mat.almoxarifado"), QStringLiteral("nome"),
                                          QStringLiteral("codigo_almoxarifado"), QString(),
                                          db::Variant(EdtAlmoxarifado->Value()))
                                   .toString());
}

void TF_Rel_GraficoAcompanhamentoEstoque::edt_FamiliaExit(QObject *)
{
    // Only the text "0" skips the lookup; other text is passed to it as the code.
    if (edt_Familia->text() == QLatin1String("0")) {
        lbl_familia->setCaption(QStringLiteral("< Todos >"));
        return;
    }
    lbl_familia->setCaption(BuscaCampo(QStringLiteral("NORVA_MAT.Familia"), QStringLiteral("Nome"), QStringLiteral("Codigo_Familia"),
                                       QString(), db::Variant(edt_Familia->text()))
                                .toString());
}

// Shows the material's name, found by its code alone, and then checks that the material fits the
// family and warehouse now in the form. Those two must therefore be filled in first.
// SpeedButton2Click calls this as well, so a material picked from the list goes through the same
// check.
void TF_Rel_GraficoAcompanhamentoEstoque::Edt_MaterialExit(QObject *)
{
    if (Edt_Material->text() == QLatin1String("0")) {
        Label_Material->setCaption(QStringLiteral("< Todos >"));
        return;
    }
    Label_Material->setCaption(BuscaCampo(QStringLiteral("NORVA_MAT.Material"), QStringLiteral("Nome"), QStringLiteral("Codigo_Material"),
                                          QString(), db::Variant(Edt_Material->text()))
                                   .toString());
    bool found = false;
    {
        // The inner block ends the query's life before refuse opens a dialog and throws.
        db::Query check(DataBaseAlias());
        for (const QString &line : grafico_statements::materialExiste())
            check.sql().add(line);
        check.paramByName(QStringLiteral("Material")).setText(Edt_Material->text());
        check.paramByName(QStringLiteral("Codigo_Almoxarifado")).setText(EdtAlmoxarifado->text());
        check.paramByName(QStringLiteral("Codigo_Familia")).setFloat(edt_Familia->Value());
        check.open();
        found = !check.isEmpty();
    }
    if (!found) {
        // The name lookup ignores family and warehouse, so it may have found a name for a material
        // that the check turns down; the label must not keep it.
        Label_Material->setCaption(QString());
        refuse(QStringLiteral("Material não localizado nesta empresa/almoxarifado/familia"), Edt_Material);
    }
}

void TF_Rel_GraficoAcompanhamentoEstoque::EdtAlmoxarifadoKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    // F3 goes through the button's own click, so key and mouse share one path; the family and
    // material fields do the same.
    if (Key == Qt::Key_F3)
        b_almoxarifado->performClick();
}

void TF_Rel_GraficoAcompanhamentoEstoque::edt_FamiliaKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3)
        SpeedButton1->performClick();
}

void TF_Rel_GraficoAcompanhamentoEstoque::Edt_MaterialKeyDown(QObject *, int &Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3)
        SpeedButton2->performClick();
}

void TF_Rel_GraficoAcompanhamentoEstoque::b_almoxarifadoClick(QObject *)
{
    EdtAlmoxarifado->setFocus(Qt::OtherFocusReason);
    // The company code comes from the server's own row, written as a whole number.
    const QString company = wholeNumber(Q_Empresa.fieldByName(QStringLiteral("codigo_empresa")).asFloat());
    TParametrosPesquisa &parameters = F_PesquisaGlobal5Report->parametrosPesquisa;
    parameters.Sql = grafico_statements::pesquisaAlmoxarifado(company);
    parameters.ResultField = 2;
    const std::unique_ptr<db::StringList> chosen = F_PesquisaGlobal5Report->Open();
    // Nothing was chosen, so the code and the name stay as they were.
    if (!chosen)
        return;
    // The statement selects name, code and active flag, which puts the code at index 1. A list too
    // short for that gives an empty code, which goes through the same number check.
    const QString code = chosen->count() > 1 ? (*chosen)[1] : QString();
    double value = 0;
    if (!db::parseNumber(code, value))
        throw db::Error(QStringLiteral("'%1' is not a valid floating point value").arg(code));
    // Reached only once the code has parsed, so a failure leaves the earlier warehouse in the
    // field.
    EdtAlmoxarifado->SetValue(value);
    EdtAlmoxarifadoExit(b_almoxarifado);
}

void TF_Rel_GraficoAcompanhamentoEstoque::SpeedButton1Click(QObject *)
{
    edt_Familia->setFocus(Qt::OtherFocusReason);
    const db::Variant result = F_PesquisaGlobal5->Open(grafico_statements::pesquisaFamilia(), 1, 2, 1, pgWordSearch, QString());
    // A null result keeps the code already in the field, and the existence check below still runs
    // on that code.
    if (!result.isNull()) {
        edt_Familia->SetValue(result.toNumber());
        edt_FamiliaExit(SpeedButton1);
    }
    // The check runs for 0 too: it passes only when a family has the code 0.
    if (edt_Familia->text().isEmpty())
        return;
    bool exists = false;
    {
        db::Query check(DataBaseAlias());
        check.sql() = db::StringList{QStringLiteral("SELECT CODIGO_FAMILIA FROM NORVA_MAT.Familia "),
                                     QStringLiteral("WHERE (Codigo_Familia = :Familia)")};
        check.paramByName(QStringLiteral("Familia")).setText(edt_Familia->text());
        check.open();
        exists = !check.isEmpty();
    }
    if (!exists)
        refuse(QStringLiteral("Familia inexistente !"), edt_Familia);
}

void TF_Rel_GraficoAcompanhamentoEstoque::SpeedButton2Click(QObject *)
{
    Edt_Material->setFocus(Qt::OtherFocusReason);
    const QString family = wholeNumber(edt_Familia->Value());
    const QString warehouse = wholeNumber(EdtAlmoxarifado->Value());
    // Each arg call fills both %1 marks of its own piece. Family 12 gives decode(12, 0,
    // M.Codigo_Familia, 12), which is 12; family 0 gives the column itself, so the condition holds
    // for each row that has a family.
    const QString sql = QStringLiteral(" Select M.Codigo_Material \"Código\", M.Nome \"Material\"  FROM NORVA_MAT.Material M, "
                                       "NORVA_MAT.Estoque E  WHERE E.Codigo_Material = M.Codigo_Material  AND M.Tipo_Material = 'M' ")
                        + QStringLiteral(" AND M.Codigo_Familia = decode(%1, 0, M.Codigo_Familia, %1) ").arg(family)
                        + QStringLiteral(" AND E.Codigo_Almoxarifado = decode(%1, 0, E.Codigo_Almoxarifado, %1) ").arg(warehouse);
    const db::Variant result = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, QString());
    if (!result.isNull()) {
        Edt_Material->SetValue(result.toNumber());
        // May throw: the chosen material is checked against the filters as if it had been typed.
        Edt_MaterialExit(SpeedButton2);
    }
}

// openDriver calls this while it binds the parameters, so an empty company box stops the run
// before the statement opens. The error is a db::Error, not a SilentAbort, and no dialog has been
// shown for it here.
double TF_Rel_GraficoAcompanhamentoEstoque::companyKey() const
{
    const db::Variant key = cb_Empresa->keyValue();
    if (key.isNull())
        throw db::Error(QStringLiteral("Nenhuma empresa escolhida: a caixa Empresa está vazia, e um valor nulo não se "
                                       "converte em número."));
    return key.toNumber();
}

// On return Q_Relatorio is open and has at least one row, and the caller must close it. The period
// is only checked here, since the driver statement has no date parameters.
void TF_Rel_GraficoAcompanhamentoEstoque::openDriver()
{
    const db::DateTime start = Edit_Data_Inicial->date();
    const db::DateTime end = Edit_Data_Final->date();
    // A date whose day number is 0 or less counts as not filled in. The focus goes to the initial
    // date whichever of the two is wrong.
    if (start.days() <= 0 || end.days() <= 0)
        refuse(QStringLiteral("Período inicial e/ou final inválido !"), Edit_Data_Inicial);
    // Equal dates pass, so a period of one day is allowed.
    if (end < start)
        refuse(QStringLiteral("Período inicial não pode ser maior que o final !"), Edit_Data_Inicial);

    // Closed before the new values are set, so that the open below runs the statement with them.
    Q_Relatorio.close();
    // For material, warehouse and family a 0 makes the statement's decode compare the column with
    // itself, which lifts that filter. The company has no such case and must match exactly.
    Q_Relatorio.paramByName(QStringLiteral("CODIGO_MATERIAL")).setFloat(Edt_Material->Value());
    Q_Relatorio.paramByName(QStringLiteral("CODIGO_ALMOXARIFADO")).setFloat(EdtAlmoxarifado->Value());
    Q_Relatorio.paramByName(QStringLiteral("CODIGO_FAMILIA")).setFloat(edt_Familia->Value());
    Q_Relatorio.paramByName(QStringLiteral("CODIGO_EMPRESA")).setFloat(companyKey());
    Q_Relatorio.open();
    // The query is closed before the message waits for the user. RelatorioVazio is a SilentAbort
    // of its own type, so a caller can tell "no material" from a refused filter.
    if (Q_Relatorio.isEmpty()) {
        Q_Relatorio.close();
        ui::messageDialog(QStringLiteral("Nenhum material atende aos filtros escolhidos."), ui::DialogType::Information,
                          ui::DialogButton::OK);
        throw RelatorioVazio();
    }
}

void TF_Rel_GraficoAcompanhamentoEstoque::B_VisualizaClick(QObject *Sender)
{
    TF_Print_Form5::B_VisualizaClick(Sender);
    // Declared before openDriver runs, so Q_Relatorio is closed on each way out, also when a
    // check, the preview or the printing throws.
    struct CloseAtEnd {
        db::Query &query;
        ~CloseAtEnd() { query.close(); }
    } closeAtEnd{Q_Relatorio};
    openDriver();
    // Sender picks the device: B_Visualiza goes to the preview and any other sender to the
    // printer. The constructor passes B_Imprime for the print button.
    if (Sender == B_Visualiza) {
        ppReportGraficos.deviceType = QStringLiteral("Screen");
        // The dates are written with hyphens because a slash cannot stand in a file name, as in
        // "Gráfico Acompanhamento Estoque 01-01-2024 a 31-03-2024".
        previewExports.fileBaseName = QStringLiteral("Gráfico Acompanhamento Estoque %1 a %2")
                                          .arg(Edit_Data_Inicial->date().date().toString(QStringLiteral("dd-MM-yyyy")),
                                               Edit_Data_Final->date().date().toString(QStringLiteral("dd-MM-yyyy")));
        // The workbook runs the report's statements again, without pages, once the preview asks.
        previewExports.workbook = [this](const QString &fileName, const PreviewExports::Progress &progress) {
            // Puts the report's earlier callback back even when the workbook fails, so that later
            // pages are not told to a progress callback whose export is over. The member report
            // must stay declared before previous, which is initialised from it.
            struct RestoreProgress {
                report::Report &report;
                std::function<void(int)> previous = report.pageWritten;
                ~RestoreProgress() { report.pageWritten = previous; }
            } restoreProgress{ppReportGraficos};
            ppReportGraficos.pageWritten = progress;
            gravarPlanilhaGrafico(*this, fileName);
        };
        // The file name and the workbook function must be in place by now, as the preview's
        // exports use them.
        Preview(Sender, &ppReportGraficos);
    } else {
        ppReportGraficos.deviceType = QStringLiteral("Printer");
        report::printToDevices(ppReportGraficos);
    }
}

// Runs the same checks as the buttons but not the base form's click handler, and returns the count
// that printToDevices gives. A refused or empty selection throws in openDriver, before the device
// and file name are set, so no file is begun.
int TF_Rel_GraficoAcompanhamentoEstoque::GerarPdf(const QString &fileName)
{
    struct CloseAtEnd {
        db::Query &query;
        ~CloseAtEnd() { query.close(); }
    } closeAtEnd{Q_Relatorio};
    openDriver();
    // This setting stays on the report after the run; B_VisualizaClick sets its own device type
    // each time and does not depend on it.
    ppReportGraficos.deviceType = QStringLiteral("PDFFile");
    ppReportGraficos.textFileName = fileName;
    return report::printToDevices(ppReportGraficos);
}

void abrirGraficoAcompanhamentoEstoque(bool Modal)
{
    // A second call points the global at the new form, while an earlier modeless one stays open
    // and frees itself when closed.
    F_Rel_GraficoAcompanhamentoEstoque = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    F_Rel_GraficoAcompanhamentoEstoque->Exibir(Modal);
}
