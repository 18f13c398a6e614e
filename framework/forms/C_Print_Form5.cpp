#include "framework/forms/C_Print_Form5.h"

#include "framework/forms/ReportPrintDialog.h"
#include "framework/forms/U_Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/SilentAbort.h"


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

    B_Visualiza->onClick = [this] { B_VisualizaClick(B_Visualiza); };
    B_Imprime->onClick = [this] { B_ImprimeClick(B_Imprime); };
    B_Sair->onClick = [this] { B_SairClick(B_Sair); };
    onCreate = [this] { FormCreate(this); };
    onShow = [this] { FormShow(this); };
    onKeyPress = [this](QChar &key) { FormKeyPress(this, key); };

    addTranslations(siLang_F_Print_Form5);
    siLang_F_Print_Form5.bind(this);
}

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

void TF_Print_Form5::runGuarded(const std::function<void()> &handler)
{
    clearActiveControl();
    if (BotaoClicado)
        throw ui::SilentAbort();
    BotaoClicado = true;
    struct Release {
        bool &flag;
        ~Release() { flag = false; }
    } release{BotaoClicado};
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
    struct ReleaseAtEnd {
        ~ReleaseAtEnd()
        {
            if (F_Preview != nullptr)
                F_Preview->release();
            F_Preview = nullptr;
        }
    } releaseAtEnd;
    F_Preview = ui::Application::instance().createForm<TF_Preview>();
    F_Preview->Execute(Report);
}
