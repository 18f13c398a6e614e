/*
 * Holds the active language number and passes each change on to the subscribed listeners.
 */
#include "platform/ui/LanguageDispatcher.h"

namespace ui {

LanguageDispatcher::LanguageDispatcher(QStringList languageNames) : names(std::move(languageNames)) {}

LanguageDispatcher &LanguageDispatcher::main()
{
    static LanguageDispatcher dispatcher;
    return dispatcher;
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language == active)
        return;
    active = language;
    // A listener may unsubscribe while it is told; walk a copy.
    const auto current = listeners;
    // The active number is already the new one here. A listener removed during the walk is still
    // told this once; one added is not.
    for (const auto &[ticket, listener] : current)
        listener(language);
}

int LanguageDispatcher::subscribe(Listener listener)
{
    const int ticket = nextTicket++;
    // Tickets only rise and the map sorts by them, which gives the order of subscription.
    listeners.emplace(ticket, std::move(listener));
    return ticket;
}

void LanguageDispatcher::unsubscribe(int ticket)
{
    listeners.erase(ticket);
}

} // namespace ui
