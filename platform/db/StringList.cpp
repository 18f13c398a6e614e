/*
 * Keeps text as a list of lines and reads KEY=VALUE entries from it by scanning from the top.
 */
#include "platform/db/StringList.h"

#include <QRegularExpression>

namespace db {

QString StringList::text() const
{
    QString result;
    for (const QString &line : items) {
        result += line;
        result += QLatin1String("\r\n");
    }
    return result;
}

void StringList::setText(const QString &text)
{
    items.clear();
    if (text.isEmpty())
        return;
    // CR LF stands first so that it counts as one break, not two. "a\r\nb\r\n" splits into "a",
    // "b" and an empty piece, which is removed below.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    items = text.split(lineBreak);
    if (items.last().isEmpty()) // a final line break ends the last line, it starts none
        items.removeLast();
}

QString StringList::value(const QString &name) const
{
    for (const QString &line : items) {
        // Only the first '=' separates, so "A=b=c" gives "b=c" for A; a line without one is all
        // key and has an empty value.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? line : line.left(equals);
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return equals < 0 ? QString() : line.mid(equals + 1);
    }
    return QString();
}

bool StringList::hasKey(const QString &name) const
{
    for (const QString &line : items) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if ((equals < 0 ? line : line.left(equals)).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace db
