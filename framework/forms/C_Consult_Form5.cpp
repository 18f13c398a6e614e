/*
 * Adds four buttons, a divider and a print dialog to the single form and re-sorts a grid by a
 * clicked title. The constructor builds the buttons from one table, and only B_Localiza gets a
 * click handler here. CliqueTitulo goes from the clicked column to its grid's query, closes it,
 * rewrites its order and opens it again.
 */
#include "framework/forms/C_Consult_Form5.h"

#include "framework/StatementMarkers.h"

#include "platform/db/Error.h"
#include "platform/ui/Hourglass.h"

namespace {

// One row of the button table. member points to the form's field that receives the created button,
// so the loop needs no code per button.
struct ButtonLayout {
    ui::SpeedButton *TF_Consult_Form5::*member;
    const char *name;
    int left;
    const char *caption;
    const char *hint;
    bool hintShown;
    bool visible;
};
} // namespace

TF_Consult_Form5::TF_Consult_Form5()
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setCaption(QStringLiteral("F_Consult_Form5"));
    setBorderIcons(BorderIcons(BorderIcon::SystemMenu) | BorderIcon::Minimize | BorderIcon::Maximize);
    B_Sair->setHint(QStringLiteral("Fechar a janela"));

    ToolButton1 = new ui::ToolDivider(QStringLiteral("ToolButton1"), ToolBar1);
    ToolBar1->place(ToolButton1, 66, 8, 26);

    // Each button is 65 wide, so the lefts step by 65 from 74 to 269; b_grafico keeps its place
    // while hidden.
    static const ButtonLayout buttons[] = {
        {&TF_Consult_Form5::B_Localiza, "B_Localiza", 74, "&Localizar", "Localiza um registro", false, true},
        {&TF_Consult_Form5::b_detalhe, "b_detalhe", 139, "&Detalhes", "Exibir detalhes do item selecionado", true, true},
        {&TF_Consult_Form5::b_imprime, "b_imprime", 204, "&Imprime", "Imprimir os dados da consulta", true, true},
        {&TF_Consult_Form5::b_grafico, "b_grafico", 269, "&Gráfico", "Exibir o gráfico da consulta", true, false},
    };
    for (const ButtonLayout &layout : buttons) {
        auto *button = new ui::SpeedButton(QString::fromUtf8(layout.name), ToolBar1);
        button->setCaption(QString::fromUtf8(layout.caption));
        button->setHint(QString::fromUtf8(layout.hint));
        button->setShowHint(layout.hintShown);
        styleToolbarButton(*button, *ToolBar1, layout.left);
        button->setVisible(layout.visible);
        this->*layout.member = button;
    }
    PrintDialog1 = new ui::PrintDialog(QStringLiteral("PrintDialog1"), this);
    B_Localiza->onClick = [this] { B_LocalizaClick(B_Localiza); };
}

void TF_Consult_Form5::B_LocalizaClick(QObject *)
{
    clearActiveControl();
}

void TF_Consult_Form5::CliqueTitulo(const ui::GridColumn &Column)
{
    ui::Hourglass hourglass;
    db::Query *query = Column.grid ? Column.grid->query() : nullptr;
    if (!query)
        throw db::Error(QStringLiteral("A grade não está ligada a uma consulta."));
    // The text is changed while the query is closed, and the missing-query error above comes
    // before the close.
    query->close();
    replaceOrderBy(query->sql(), Column.fieldName);
    query->open();
}
