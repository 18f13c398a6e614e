/*
 * Walks a query's rows for a report; displayText goes through value, so a closed or empty query
 * and an unknown field end alike as a null value.
 */
#include "platform/report/Pipeline.h"

#include "platform/db/NumberFormat.h"

namespace report {

void Pipeline::first()
{
    if (!dataset->active())
        dataset->open();
    dataset->first();
}

db::Variant Pipeline::value(const QString &field) const
{
    if (!dataset->active() || dataset->isEmpty())
        return db::Variant();
    db::Field *found = dataset->findField(field);
    return found == nullptr ? db::Variant() : found->value();
}

QString Pipeline::displayText(const QString &field, const QString &displayFormat) const
{
    const db::Variant current = value(field);
    // A format given for anything but a number is ignored.
    if (current.kind() == db::Variant::Kind::Number && !displayFormat.isEmpty())
        return db::formatNumber(current.toNumber(), displayFormat);
    return current.toString();
}

} // namespace report
