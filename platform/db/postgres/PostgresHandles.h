#pragma once
#include "platform/db/Export.h"

#include <memory>

struct pg_conn;
struct pg_result;
struct _PQconninfoOption;

namespace db {

struct NORVA_DB_EXPORT PostgresResultRelease {
    // Clears the result (PQclear); a null result is left alone.
    void operator()(pg_result *result) const;
};
// A result of libpq, cleared when it goes.
using PostgresResult = std::unique_ptr<pg_result, PostgresResultRelease>;

struct NORVA_DB_EXPORT PostgresConnectionRelease {
    // Closes the connection and frees what libpq holds for it (PQfinish).
    void operator()(pg_conn *connection) const;
};
// A connection of libpq, closed when it goes, whatever path (a throw included) lets it go.
using PostgresConnectionHandle = std::unique_ptr<pg_conn, PostgresConnectionRelease>;

struct NORVA_DB_EXPORT PostgresMemoryRelease {
    // Frees memory libpq allocated for the caller (PQfreemem): an encrypted password, an error text.
    void operator()(char *memory) const;
};
// A command's result: its first, after which the rest of its results up to libpq's end of them
// (null) are read and dropped, so that the connection is ready for what comes next. Null when
// the command gave no result.
NORVA_DB_EXPORT PostgresResult commandResult(pg_conn *connection);

// Memory of libpq's, freed when it goes.
using PostgresMemory = std::unique_ptr<char, PostgresMemoryRelease>;

struct NORVA_DB_EXPORT PostgresOptionsRelease {
    // Frees an array of connection options (PQconninfoFree).
    void operator()(_PQconninfoOption *options) const;
};
// The connection options libpq read from a text, freed when they go.
using PostgresOptions = std::unique_ptr<_PQconninfoOption, PostgresOptionsRelease>;

} // namespace db
