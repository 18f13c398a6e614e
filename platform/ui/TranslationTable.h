#pragma once
#include "platform/ui/LanguageDispatcher.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class QObject;
class QWidget;

namespace ui {

// The captions and hints of one form per language. Entries name a component by its object name
// (the empty name stands for the form itself) and give one text per language in the dispatcher's
// order; the first language is the one the form is designed in. Once bound, the table applies the
// dispatcher's active language at once and again whenever it changes; a language it has no text
// for shows the design text.
class TranslationTable {
public:
    enum class Property { Caption, Hint };
    struct Entry {
        QString component;
        Property property;
        QStringList texts;
    };

    explicit TranslationTable(LanguageDispatcher &dispatcher = LanguageDispatcher::main());
    ~TranslationTable();
    TranslationTable(const TranslationTable &) = delete;
    TranslationTable &operator=(const TranslationTable &) = delete;

    void add(const QString &component, Property property, const QStringList &texts);
    // Binds the table to form and applies the active language. Components the form does not
    // hold are skipped.
    void bind(QWidget *form);
    // The text of an entry in language (numbered from 1), or the design text; empty when the
    // table has no such entry.
    QString text(const QString &component, Property property, int language) const;

private:
    void apply(int language);

    LanguageDispatcher &dispatcher;
    std::vector<Entry> entries;
    QPointer<QWidget> target;
    int ticket = 0;
};

// Writes a caption (button, label, menu item, window title) or a hint (tool tip) into a component,
// whatever kind of control it is. Unknown kinds are left alone.
void setComponentText(QObject *component, TranslationTable::Property property, const QString &text);

} // namespace ui
