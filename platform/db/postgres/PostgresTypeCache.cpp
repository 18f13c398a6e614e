/*
 * Resolves a column's kind in three steps, cheapest first: the fixed table, the answers remembered
 * so far, then lookUp.
 */
#include "platform/db/postgres/PostgresTypeCache.h"

#include "platform/db/postgres/PostgresValues.h"

namespace db {

Variant::Kind PostgresTypeCache::kindOf(unsigned int typeOid, const std::function<Variant::Kind(unsigned int)> &lookUp)
{
    const Variant::Kind builtIn = postgresKindOfType(typeOid);
    // Null here means a type outside the fixed table.
    if (builtIn != Variant::Kind::Null)
        return builtIn;
    const auto known = catalogueKinds.constFind(typeOid);
    if (known != catalogueKinds.constEnd())
        return *known;
    const Variant::Kind kind = lookUp(typeOid);
    catalogueKinds.insert(typeOid, kind);
    return kind;
}

} // namespace db
