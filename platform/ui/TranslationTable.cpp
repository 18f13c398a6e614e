/*
 * Keeps a form's texts in every language and writes them into its components, found by object
 * name. Entries are added first; bind then subscribes to the dispatcher and applies the active
 * language, and each later change runs apply again. Entries added after bind show at the next
 * change of language.
 */
#include "platform/ui/TranslationTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

namespace ui {

TranslationTable::TranslationTable(LanguageDispatcher &languageDispatcher) : dispatcher(languageDispatcher) {}

TranslationTable::~TranslationTable()
{
    // The subscribed callback captures this, so it must not outlive the table. Ticket 0 means bind
    // was never called.
    if (ticket)
        dispatcher.unsubscribe(ticket);
}

void TranslationTable::add(const QString &component, Property property, const QStringList &texts)
{
    entries.push_back({component, property, texts});
}

void TranslationTable::bind(QWidget *form)
{
    target = form;
    // Binding again switches the target form but keeps the one subscription.
    if (!ticket)
        ticket = dispatcher.subscribe([this](int language) { apply(language); });
    apply(dispatcher.activeLanguage());
}

QString TranslationTable::text(const QString &component, Property property, int language) const
{
    for (const Entry &entry : entries) {
        if (entry.component != component || entry.property != property || entry.texts.isEmpty())
            continue;
        // Languages count from 1: with three texts, language 2 gives texts[1], while 0 or 4 gives
        // the first text.
        if (language >= 1 && language <= entry.texts.size())
            return entry.texts[language - 1];
        return entry.texts.first();
    }
    return {};
}

void TranslationTable::apply(int language)
{
    // The QPointer turns null once the form is destroyed, so a later language change does nothing.
    if (!target)
        return;
    for (const Entry &entry : entries) {
        QObject *component = entry.component.isEmpty()
                                 ? static_cast<QObject *>(target.data())
                                 : target->findChild<QObject *>(entry.component);
        if (component)
            setComponentText(component, entry.property, text(entry.component, entry.property, language));
    }
}

void setComponentText(QObject *component, TranslationTable::Property property, const QString &text)
{
    if (property == TranslationTable::Property::Hint) {
        // Controls that keep a hint apart from whether it is shown publish it as "hint".
        if (component->metaObject()->indexOfProperty("hint") >= 0)
            component->setProperty("hint", text);
        else if (auto *action = qobject_cast<QAction *>(component))
            action->setToolTip(text);
        else if (auto *widget = qobject_cast<QWidget *>(component))
            widget->setToolTip(text);
        return;
    }
    if (auto *action = qobject_cast<QAction *>(component))
        action->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(component))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(component))
        label->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(component))
        group->setTitle(text);
    else if (auto *widget = qobject_cast<QWidget *>(component); widget && widget->isWindow())
        widget->setWindowTitle(text);
}

} // namespace ui
