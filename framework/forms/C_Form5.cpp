/*
 * Builds the common look and keyboard behaviour of the framework's windows in two layers.
 * TF_Global_Form5 lays the tool bar strip and sets fonts and colours; TF_Single_Form5 then
 * overrides some of these, adds the exit button and its menu, and routes the form's events to
 * virtual methods. Enter goes from onKeyPress through FormKeyPress to moveOnEnter, and Escape goes
 * through Sair1 to a click on B_Sair and on to closeForm.
 */
#include "framework/forms/C_Form5.h"

#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Changes one role in a copy of the widget's palette and sets the copy back, which leaves its
// other colours as they were.
void setFontColor(QWidget &widget, const QColor &color)
{
    QPalette colours = widget.palette();
    colours.setColor(QPalette::WindowText, color);
    widget.setPalette(colours);
}

} // namespace

QFont frameworkFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

ToolbarStrip layToolbarStrip(ui::Form &form, int widthPixels)
{
    ToolbarStrip strip;
    auto *Panel_ToolBar = new ui::Panel(QStringLiteral("Panel_ToolBar"), &form);
    Panel_ToolBar->resize(widthPixels, 37);
    Panel_ToolBar->setColor(Qt::white);
    Panel_ToolBar->setBevel(ui::Panel::Bevel::None);
    ui::setAlign(Panel_ToolBar, ui::Align::Top);

    auto *Panel_TopToolBar = new ui::Panel(QStringLiteral("Panel_TopToolBar"), Panel_ToolBar);
    Panel_TopToolBar->resize(widthPixels, 5);
    Panel_TopToolBar->setColor(Qt::white);
    Panel_TopToolBar->setBevel(ui::Panel::Bevel::None);
    ui::setAlign(Panel_TopToolBar, ui::Align::Top);

    auto *ToolBar1 = new ui::ToolBar(QStringLiteral("ToolBar1"), Panel_ToolBar);
    ToolBar1->resize(widthPixels, 30);
    ToolBar1->setColor(Qt::white);
    ui::setAlign(ToolBar1, ui::Align::Top);

    auto *Bevel_Panel = new ui::Bevel(QStringLiteral("Bevel_Panel"), Panel_ToolBar);
    Bevel_Panel->resize(widthPixels, 3);
    Bevel_Panel->setShape(ui::Bevel::Shape::BottomLine);
    ui::setAlign(Bevel_Panel, ui::Align::Bottom);

    strip.Panel_ToolBar = Panel_ToolBar;
    strip.Panel_TopToolBar = Panel_TopToolBar;
    strip.ToolBar1 = ToolBar1;
    strip.Bevel_Panel = Bevel_Panel;
    return strip;
}

TF_Global_Form5::TF_Global_Form5()
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    setCaption(QStringLiteral("<Inserir um Título>"));
    setBorderStyle(BorderStyle::Single);
    setClientSize(398, 210);
    setPosition(Position::ScreenCenter);
    setFont(frameworkFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    const ToolbarStrip strip = layToolbarStrip(*this, 398);
    Panel_ToolBar = strip.Panel_ToolBar;
    Panel_TopToolBar = strip.Panel_TopToolBar;
    ToolBar1 = strip.ToolBar1;
    Bevel_Panel = strip.Bevel_Panel;

    Panel_Separator_1 = new ui::Panel(QStringLiteral("Panel_Separator_1"), ToolBar1);
    Panel_Separator_1->setBevel(ui::Panel::Bevel::None);
    Panel_Separator_1->setColor(Qt::white);
    // The bar is 30 high and the separator 26, so top 4 puts its lower edge on the bar's.
    Panel_Separator_1->setGeometry(0, 30 - 26, 1, 26);
    ui::alignChildren(Panel_ToolBar);
}

void styleToolbarButton(ui::SpeedButton &button, ui::ToolBar &bar, int leftPixels)
{
    styleToolbarButtonText(button);
    bar.place(&button, leftPixels, 65, 26);
}

void styleToolbarButtonText(ui::SpeedButton &button)
{
    button.setFont(frameworkFont(11, true));
    QPalette colours = button.palette();
    // Sets both text roles, so the navy shows whichever of them the button paints its caption
    // with.
    colours.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    button.setPalette(colours);
}

// Runs after the TF_Global_Form5 constructor and replaces its object name, border style and text
// colour. The hooks are lambdas that call virtual methods when the event comes, after
// construction, so a descendant's override is the one that runs.
TF_Single_Form5::TF_Single_Form5()
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    setBorderStyle(BorderStyle::Sizeable);
    setBorderIcons(BorderIcons(BorderIcon::SystemMenu) | BorderIcon::Minimize);
    setFontColor(*this, Qt::black);
    // Lets the form see the keys before the focused control, which FormKeyPress needs to turn
    // Enter into a move.
    setKeyPreview(true);

    B_Sair = new ui::SpeedButton(QStringLiteral("B_Sair"), ToolBar1);
    B_Sair->setCaption(QStringLiteral("&Sair"));
    B_Sair->setHint(QStringLiteral("Fechar a tela"));
    B_Sair->setShowHint(true);
    styleToolbarButton(*B_Sair, *ToolBar1, 1);
    B_Sair->onClick = [this] { B_SairClick(B_Sair); };

    PopupMenu3 = new ui::PopupMenu(QStringLiteral("PopupMenu3"), this);
    Sair1 = PopupMenu3->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    Sair1->onClick = [this] { Sair1Click(Sair1); };
    setPopupMenu(PopupMenu3);

    onCreate = [this] { FormCreate(this); };
    onDestroy = [this] { FormDestroy(this); };
    onShow = [this] { FormShow(this); };
    onKeyPress = [this](QChar &key) { FormKeyPress(this, key); };
}

void TF_Single_Form5::FormCreate(QObject *)
{
    ui::Application::instance().processMessages();
}

void TF_Single_Form5::FormShow(QObject *) {}

void TF_Single_Form5::FormDestroy(QObject *) {}

void TF_Single_Form5::FormKeyPress(QObject *, QChar &Key)
{
    moveOnEnter(*this, Key, EnterInOtherGrids::LeaveToTheGrid);
}

void TF_Single_Form5::B_SairClick(QObject *)
{
    closeForm();
}

void TF_Single_Form5::Sair1Click(QObject *)
{
    B_Sair->performClick();
}

void moveOnEnter(ui::Form &form, QChar &Key, EnterInOtherGrids otherGrids)
{
    if (Key != QChar(13))
        return;
    QWidget *focused = form.activeControl();
    // Tested before the item view check below, so otherGrids has no say over a data grid. With
    // five fields, index 1 moves to 2 and index 4 wraps to 0; with no fields the index set is 0.
    if (auto *grid = qobject_cast<ui::DataGrid *>(focused)) {
        const int selected = grid->selectedIndex();
        grid->setSelectedIndex(selected < grid->fieldCount() - 1 ? selected + 1 : 0);
        return;
    }
    // Memos take the Enter as a line break.
    if (qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QTextEdit *>(focused))
        return;
    if (otherGrids == EnterInOtherGrids::LeaveToTheGrid && qobject_cast<QAbstractItemView *>(focused))
        return;
    // The null character marks the key as used, so the control that had the focus does not act on
    // it as well. With no active control the casts above give null, and Enter ends up here too.
    Key = QChar();
    form.selectNextControl(true);
}
