#include "platform/ui/ControlMenuShortcuts.h"

#include "platform/ui/Application.h"
#include "platform/ui/PopupMenu.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QApplication>

namespace ui {
namespace {

// Watches the key events of a control and its children for the items of one menu.
class MenuKeyFilter : public QObject {
public:
    MenuKeyFilter(PopupMenu &menu, QWidget &control) : QObject(&control), menu(&menu), control(&control) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *receiver = qobject_cast<QWidget *>(watched);
        if (!receiver || !control || (receiver != control && !control->isAncestorOf(receiver)))
            return false;
        MenuItem *item = itemFor(static_cast<QKeyEvent *>(event));
        if (item == nullptr)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as a key press instead of a shortcut.
            event->accept();
            return true;
        }
        QPointer<MenuItem> guarded(item);
        Application::instance().invoke([guarded] {
            if (guarded && guarded->onClick)
                guarded->onClick();
        });
        return true;
    }

private:
    MenuItem *itemFor(const QKeyEvent *event) const
    {
        if (!menu)
            return nullptr;
        for (MenuItem *item : menu->items())
            if (item->answers(*event))
                return item;
        return nullptr;
    }

    QPointer<PopupMenu> menu;
    QPointer<QWidget> control;
};

} // namespace

void giveMenuShortcutsPriority(PopupMenu &menu, QWidget &control)
{
    // Application-wide, so that it sees the key before a form's own application-wide filter that was
    // installed earlier; it lives as long as the control.
    qApp->installEventFilter(new MenuKeyFilter(menu, control));
}

} // namespace ui
