#include "server/dialect/Translation.h"

namespace server {

QString statementForValues(const Translation &translation, const QHash<QString, db::Variant> &values)
{
    if (translation.segments.isEmpty())
        return translation.statements.value(0);
    QString text;
    for (const TextSegment &segment : translation.segments) {
        if (!segment.filter) {
            text += segment.text;
            continue;
        }
        const ValueFilter &filter = *segment.filter;
        const auto found = values.constFind(filter.parameter);
        if (found == values.cend())
            return translation.statements.front();
        if (found->kind() == db::Variant::Kind::Number && found->toNumber() == filter.everything)
            text += filter.keepsAll;
        else if (found->kind() == db::Variant::Kind::Number || found->kind() == db::Variant::Kind::Null)
            text += filter.keepsEqual;
        else
            return translation.statements.front();
    }
    return text;
}

QString resultColumnName(const QString &serverName, const Translation &translation)
{
    if (translation.quotedNames.contains(serverName))
        return serverName;
    return serverName.toUpper();
}

} // namespace server
