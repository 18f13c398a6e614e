#pragma once
#include "platform/db/Export.h"

#include <QString>
#include <QStringList>

namespace db {

// Lines of text, as statement texts and parameter lists are kept. text() ends every line with
// CR LF; setText() splits at CR LF, LF or CR.
class NORVA_DB_EXPORT StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<QString> lines) : items(lines) {}
    explicit StringList(const QStringList &lines) : items(lines) {}

    int count() const { return int(items.size()); }
    bool isEmpty() const { return items.isEmpty(); }
    const QString &operator[](int index) const { return items[index]; }
    QString &operator[](int index) { return items[index]; }
    const QStringList &lines() const { return items; }

    void add(const QString &line) { items.append(line); }
    void insert(int index, const QString &line) { items.insert(index, line); }
    void remove(int index) { items.removeAt(index); }
    void clear() { items.clear(); }
    // Index of the first line equal to line (exact comparison), or -1.
    int indexOf(const QString &line) const { return int(items.indexOf(line)); }

    QString text() const;
    void setText(const QString &text);

    // KEY=VALUE lines: the value of the first line whose key equals name without regard to case;
    // the empty text when none has it.
    QString value(const QString &name) const;
    bool hasKey(const QString &name) const;

    friend bool operator==(const StringList &a, const StringList &b) { return a.items == b.items; }

private:
    QStringList items;
};

} // namespace db
