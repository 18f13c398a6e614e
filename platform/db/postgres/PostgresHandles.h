#pragma once
#include "platform/db/Export.h"

#include <memory>

struct pg_conn;
struct pg_result;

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

} // namespace db
