#pragma once
class QWidget;

namespace ui {

class PopupMenu;

// Gives the shortcuts of menu, the pop-up menu of control, the first claim on a key while the focus
// is in control or one of its children: a key that an enabled item of menu answers runs that item
// (through Application::invoke) and reaches neither the focused control nor a menu of the form with
// the same shortcut. An item with Enter answers both Enter keys (see MenuItem). Call it after the
// form's own pop-up menu is set.
void giveMenuShortcutsPriority(PopupMenu &menu, QWidget &control);

} // namespace ui
