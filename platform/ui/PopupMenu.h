#pragma once
#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace ui {

// One command of a pop-up menu: caption, shortcut and click handler. An item whose shortcut is
// Enter (with any modifiers) answers both Enter keys, the main one and the numeric pad's, however
// the shortcut was set; shortcut() still reads Enter (Qt::Key_Return).
class MenuItem : public QAction {
    Q_OBJECT
public:
    MenuItem(const QString &name, const QString &caption, QObject *parent);

    // True when the item is enabled and the pressed key (the pad's modifier disregarded) is one of
    // its shortcuts.
    bool answers(const QKeyEvent &event) const;

    // Runs the click handler; an exception travels to the caller. Runs even when disabled.
    void performClick();
    // The handler that a choice or the shortcut runs (through Application::invoke).
    std::function<void()> onClick;
};

// A pop-up (context) menu. Attached to a control, its items appear on the control's context menu
// and their shortcuts work while the focus is in the control or any of its children; a form's menu
// therefore answers its shortcuts anywhere in the form. Shortcuts of disabled items do nothing.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    PopupMenu(const QString &name, QObject *parent);

    // Adds an item named name (also its object name) and returns it; the menu owns it. The caption
    // "-" makes a separator.
    MenuItem *addItem(const QString &name, const QString &caption, const QKeySequence &shortcut = {});
    const std::vector<MenuItem *> &items() const { return entries; }

    void attachTo(QWidget *control);
    void detachFrom(QWidget *control);

private:
    std::vector<MenuItem *> entries;
    std::vector<QPointer<QWidget>> controls;
};

} // namespace ui
