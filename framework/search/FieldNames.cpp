/*
 * Lists a query's field names in field order and finds a name from either end of such a list.
 */
#include "framework/search/FieldNames.h"

QStringList fieldNames(db::Query &query)
{
    QStringList names;
    for (int index = 0; index < query.fieldCount(); ++index)
        names << query.field(index).fieldName();
    return names;
}

int firstNamed(const QStringList &names, const QString &upperName)
{
    // upperName must already be in upper case, since only the list's names are converted.
    for (int index = 0; index < names.size(); ++index)
        if (names[index].toUpper() == upperName)
            return index;
    return -1;
}

int lastNamed(const QStringList &names, const QString &upperName)
{
    for (int index = int(names.size()) - 1; index >= 0; --index)
        if (names[index].toUpper() == upperName)
            return index;
    return -1;
}
