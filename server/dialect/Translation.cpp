/*
 * Chooses the final text of a translated statement once its bound values are known, and the case
 * of its result column names. statementForValues joins the segments in order, taking for each
 * value filter the form that fits its parameter, and gathers the parameter names as it goes. A
 * single value it cannot place drops the text built so far and answers the first whole statement
 * instead.
 */
#include "server/dialect/Translation.h"

namespace server {

namespace {

// Keeps the order of first occurrence: A, B with B, C added gives A, B, C.
void addNames(QStringList &names, const QStringList &more)
{
    for (const QString &name : more)
        if (!names.contains(name))
            names.append(name);
}

} // namespace

QString statementForValues(const Translation &translation, const QHash<QString, db::Variant> &values,
                           QStringList *parameters)
{
    const auto asTranslated = [&] {
        if (parameters)
            *parameters = translation.parameters.value(0);
        return translation.statements.value(0);
    };
    if (translation.segments.isEmpty())
        return asTranslated();
    QString text;
    QStringList names;
    for (const TextSegment &segment : translation.segments) {
        if (!segment.filter) {
            text += segment.text;
            addNames(names, segment.parameters);
            continue;
        }
        const ValueFilter &filter = *segment.filter;
        const auto found = values.constFind(filter.parameter);
        if (found == values.cend())
            return asTranslated();
        // With DECODE(:P, 0, other, :P), a bound 0 gives "column = other", while 5 or null gives
        // "column = :P".
        if (found->kind() == db::Variant::Kind::Number && found->toNumber() == filter.everything) {
            text += filter.keepsAll;
            addNames(names, filter.keepsAllParameters);
        } else if (found->kind() == db::Variant::Kind::Number || found->kind() == db::Variant::Kind::Null) {
            text += filter.keepsEqual;
            addNames(names, filter.keepsEqualParameters);
        } else {
            return asTranslated();
        }
    }
    if (parameters)
        *parameters = names;
    return text;
}

QString resultColumnName(const QString &serverName, const Translation &translation)
{
    // The match is exact, case included, so a quoted name differing only in case from serverName
    // still folds.
    if (translation.quotedNames.contains(serverName))
        return serverName;
    return serverName.toUpper();
}

} // namespace server
