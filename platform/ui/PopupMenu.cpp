#include "platform/ui/PopupMenu.h"

#include "platform/ui/Application.h"

#include <QWidget>

namespace ui {

MenuItem::MenuItem(const QString &name, const QString &caption, QObject *parent) : QAction(caption, parent)
{
    setObjectName(name);
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(this, &QAction::triggered, this, [this] { Application::instance().invoke(onClick); });
}

void MenuItem::performClick()
{
    if (onClick)
        onClick();
}

PopupMenu::PopupMenu(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

MenuItem *PopupMenu::addItem(const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    auto *item = new MenuItem(name, caption, this);
    item->setShortcut(shortcut);
    entries.push_back(item);
    for (const auto &control : controls)
        if (control)
            control->addAction(item);
    return item;
}

void PopupMenu::attachTo(QWidget *control)
{
    controls.emplace_back(control);
    control->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (MenuItem *item : entries)
        control->addAction(item);
}

void PopupMenu::detachFrom(QWidget *control)
{
    for (MenuItem *item : entries)
        control->removeAction(item);
    std::erase_if(controls, [control](const QPointer<QWidget> &item) { return item == control || !item; });
}

} // namespace ui
