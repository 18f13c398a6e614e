#pragma once
#include <QStringList>
#include <functional>
#include <map>

namespace ui {

// The active user-interface language, numbered from 1 in the order of languages(). Translation
// tables follow it: every listener hears each change of language, in the order they subscribed.
class LanguageDispatcher {
public:
    using Listener = std::function<void(int language)>;

    explicit LanguageDispatcher(QStringList languageNames = {QStringLiteral("Portuguese"),
                                                           QStringLiteral("Spanish"),
                                                           QStringLiteral("English")});

    // The dispatcher every form of the module follows; starts at language 1.
    static LanguageDispatcher &main();

    const QStringList &languages() const { return names; }
    int activeLanguage() const { return active; }
    // Makes language the active one and tells every listener, also when the number lies outside
    // 1..languages().count() (listeners then keep their design texts). Nothing is told when the
    // language does not change.
    void setActiveLanguage(int language);

    // Registers listener and returns its ticket for unsubscribe().
    int subscribe(Listener listener);
    void unsubscribe(int ticket);

private:
    QStringList names;
    int active = 1;
    int nextTicket = 1;
    std::map<int, Listener> listeners;
};

} // namespace ui
