#include "platform/ui/PopupMenu.h"

#include "platform/ui/Application.h"

#include <QKeyEvent>
#include <QWidget>

namespace ui {

namespace {

// The shortcuts with the pad's Enter added beside every Enter; unchanged when nothing is missing.
QList<QKeySequence> withPadEnter(const QList<QKeySequence> &shortcuts)
{
    QList<QKeySequence> complete = shortcuts;
    for (const QKeySequence &shortcut : shortcuts) {
        if (shortcut.count() != 1 || shortcut[0].key() != Qt::Key_Return)
            continue;
        const QKeySequence pad(QKeyCombination(shortcut[0].keyboardModifiers(), Qt::Key_Enter));
        if (!complete.contains(pad))
            complete.append(pad);
    }
    return complete;
}

} // namespace

MenuItem::MenuItem(const QString &name, const QString &caption, QObject *parent) : QAction(caption, parent)
{
    setObjectName(name);
    setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(this, &QAction::triggered, this, [this] { Application::instance().invoke(onClick); });
    // Qt's shortcut map tells the two Enter keys apart; the user does not. Any change of the
    // shortcuts (setShortcut included) passes here.
    connect(this, &QAction::changed, this, [this] {
        const QList<QKeySequence> complete = withPadEnter(shortcuts());
        if (complete != shortcuts())
            setShortcuts(complete);
    });
}

bool MenuItem::answers(const QKeyEvent &event) const
{
    if (!isEnabled())
        return false;
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    return shortcuts().contains(pressed);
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
    // A caption "-" makes a separator: a plain line, with no text of its own (some styles draw a
    // separator's text as a heading).
    const bool separator = caption == QLatin1String("-");
    auto *item = new MenuItem(name, separator ? QString() : caption, this);
    item->setSeparator(separator);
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
