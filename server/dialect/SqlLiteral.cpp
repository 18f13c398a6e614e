/*
 * Turns text into a quoted SQL literal and back, so that reading what stringLiteral wrote returns
 * the same value.
 */
#include "server/dialect/SqlLiteral.h"

namespace server {

std::optional<QString> stringLiteralValue(const QString &literal)
{
    if (literal.size() < 2 || literal.front() != u'\'')
        return std::nullopt;
    QString value;
    for (qsizetype index = 1; index < literal.size(); ++index) {
        if (literal[index] != u'\'') {
            value += literal[index];
            continue;
        }
        if (index + 1 == literal.size())
            return value;
        // A lone quote ends the literal, so 'a'b is refused here, while '' has already returned an
        // empty value.
        if (literal[index + 1] != u'\'')
            return std::nullopt;
        value += u'\'';
        ++index;
    }
    return std::nullopt; // no closing quote
}

QString stringLiteral(const QString &value)
{
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace server
