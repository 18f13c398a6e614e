/*
 * Reads and changes one column by its position in data the owning query holds: the edit buffer
 * while the query is in edit mode, its fetched rows otherwise. The field stores no value itself.
 */
#include "platform/db/Field.h"

#include "platform/db/Error.h"
#include "platform/db/NumberFormat.h"
#include "platform/db/Query.h"

namespace db {

Field::Field(Query &owner, int index, const QString &fieldName, Variant::Kind kind)
    : query(owner), position(index), name(fieldName), dataKind(kind)
{
}

const Variant &Field::value() const
{
    // Static because value() returns a reference: without a current row the caller still needs an
    // object that outlives the call.
    static const Variant none;
    if (query.currentState == Query::State::Edit)
        return query.editBuffer[position];
    if (query.row < 0 || query.row >= query.fetched())
        return none;
    return query.rowValue(query.row, position);
}

QString Field::displayText() const
{
    const Variant &current = value();
    switch (current.kind()) {
    case Variant::Kind::Null:
        return QString();
    case Variant::Kind::Number:
        return formatNumber(current.toNumber(), numberFormat);
    case Variant::Kind::Bytes:
        return QStringLiteral("(BLOB)");
    default:
        return current.toString();
    }
}

void Field::setValue(const Variant &newValue)
{
    if (query.currentState != Query::State::Edit)
        throw Error(QStringLiteral("%1: o registro não está em edição").arg(name));
    query.editBuffer[position] = newValue;
}

} // namespace db
