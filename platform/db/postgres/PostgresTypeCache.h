#pragma once
#include "platform/db/Export.h"
#include "platform/db/Variant.h"

#include <QHash>
#include <functional>

namespace db {

// The layer's kind of each result column type a session met: the built-in types by their fixed
// numbers, any other type as the server's catalogue tells, looked up once a session.
class NORVA_DB_EXPORT PostgresTypeCache {
public:
    // The kind of typeOid: a built-in type's own (postgresKindOfType); else the kind remembered
    // for it; else the kind lookUp gives, which is remembered. lookUp is called at most once per
    // type; it must not throw (it answers Text when the catalogue cannot be read).
    Variant::Kind kindOf(unsigned int typeOid, const std::function<Variant::Kind(unsigned int typeOid)> &lookUp);

private:
    QHash<unsigned int, Variant::Kind> catalogueKinds;
};

} // namespace db
