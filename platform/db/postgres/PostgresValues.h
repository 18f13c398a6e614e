#pragma once
#include "platform/db/Export.h"
#include "platform/db/Variant.h"

#include <QByteArray>

namespace db {

// The built-in PostgreSQL types the driver reads and binds, by their fixed type numbers (OIDs).
namespace postgres_type {
constexpr unsigned int boolean = 16, bytea = 17, int8 = 20, int2 = 21, int4 = 23, text = 25, oid = 26,
                       float4 = 700, float8 = 701, date = 1082, time = 1083, timestamp = 1114,
                       timestamptz = 1184, numeric = 1700, unknown = 0;
}

// The layer's kind of a column of type typeOid, for the built-in types: every numeric type (and
// boolean, as 1 or 0) is a Number, date, time and both timestamps a DateTime, bytea Bytes, the
// character types Text. Null for any other type (the caller asks the server's catalogue).
NORVA_DB_EXPORT Variant::Kind postgresKindOfType(unsigned int typeOid);

// The layer's kind for a type category of the server's catalogue (pg_type.typcategory), for types
// that are not built in (domains, extensions' types): N Number, D DateTime, anything else Text.
NORVA_DB_EXPORT Variant::Kind postgresKindOfCategory(char category);

// A value as the server sent it in text form, read as kind: numbers with a point ("NaN",
// "Infinity" too; booleans "t"/"f" as 1/0), dates and times in ISO form ("2026-12-15",
// "2026-12-15 10:20:30.5", with a zone offset converted to local time, "10:20:30" as a fraction of
// a day), bytea in hex form ("\x0a1b"). A date the layer cannot hold (BC, "infinity") comes back
// as its text.
NORVA_DB_EXPORT Variant postgresValueFromText(const char *text, int size, Variant::Kind kind);

// A value ready to be bound: the parameter's type (0 lets the server infer it from the statement),
// its bytes, and whether they are in binary form (bytea) rather than text.
struct PostgresBinding {
    unsigned int typeOid = postgres_type::unknown;
    QByteArray data;
    bool binary = false;
    bool null = true;
};

// How a value is bound: null as a null of the type the statement needs, a number as numeric text
// (the shortest text that reads back as the same double: 0.1 is "0.1"), text as an untyped literal the
// server converts where the statement needs a number or a date (as Oracle does), a date-time as a
// timestamp to the millisecond, bytes as binary bytea.
NORVA_DB_EXPORT PostgresBinding postgresBinding(const Variant &value);

} // namespace db
