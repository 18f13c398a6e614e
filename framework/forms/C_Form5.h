#pragma once
#include "platform/ui/Bevel.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolBar.h"

// The font the framework's windows are laid out for: "MS Sans Serif" at pixelSize pixels.
QFont frameworkFont(int pixelSize = 11, bool bold = false);

// The white tool bar strip across the top of a framework window: Panel_ToolBar (37 pixels high,
// aligned to the top) holding Panel_TopToolBar (a 5-pixel margin), ToolBar1 (30 high) and
// Bevel_Panel (the bottom line).
struct ToolbarStrip {
    ui::Panel *Panel_ToolBar = nullptr;
    ui::Panel *Panel_TopToolBar = nullptr;
    ui::ToolBar *ToolBar1 = nullptr;
    ui::Bevel *Bevel_Panel = nullptr;
};
ToolbarStrip layToolbarStrip(ui::Form &form, int widthPixels);

// The root of the module's plain windows: a fixed-size window with a white tool bar strip across
// its top and no behaviour of its own.
class TF_Global_Form5 : public ui::Form {
    Q_OBJECT
public:
    TF_Global_Form5();

    ui::Panel *Panel_ToolBar;
    ui::Panel *Panel_TopToolBar;
    ui::ToolBar *ToolBar1;
    ui::Bevel *Bevel_Panel;
    ui::Panel *Panel_Separator_1;
};

// Gives a tool bar button the look of the framework's buttons: 65 × 26 pixels at left, caption
// under the glyph area, bold navy "MS Sans Serif".
void styleToolbarButton(ui::SpeedButton &button, ui::ToolBar &bar, int leftPixels);
// The framework's button text: bold navy "MS Sans Serif", 11 pixels.
void styleToolbarButtonText(ui::SpeedButton &button);

// What Enter does in a grid that is not a data grid (the component pack's grid site).
enum class EnterInOtherGrids { LeaveToTheGrid, MoveOn };
// Enter (character 13) in form: in a data grid it selects the next column (the first after the
// last) and leaves the key to the grid; in a memo it does nothing; in another grid it does what
// otherGrids says; anywhere else it consumes the key and moves the focus to the next field. Other
// keys pass unchanged.
void moveOnEnter(ui::Form &form, QChar &Key, EnterInOtherGrids otherGrids);

// A resizable window with the close button, Escape as the shortcut of its pop-up menu's "Sair"
// item, Enter moving to the next field, and create, show and destroy hooks for descendants.
// Descendants replace a handler by overriding it and call the inherited one first where they must.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    TF_Single_Form5();

    ui::SpeedButton *B_Sair;
    ui::PopupMenu *PopupMenu3;
    ui::MenuItem *Sair1;

    // Lets the application deliver every pending window message.
    virtual void FormCreate(QObject *Sender);
    // Hooks that descendants call first from their own show and destroy handlers.
    virtual void FormShow(QObject *Sender);
    virtual void FormDestroy(QObject *Sender);
    // Enter (character 13): in a data grid it selects the next column (the first after the last)
    // and leaves the key to the grid; in a memo or another kind of grid it does nothing; anywhere
    // else it consumes the key and moves the focus to the next field. Other keys pass unchanged.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);
    // Closes the form.
    virtual void B_SairClick(QObject *Sender);
    // Performs a click on B_Sair, running whatever click handler B_Sair has then.
    virtual void Sair1Click(QObject *Sender);
};
