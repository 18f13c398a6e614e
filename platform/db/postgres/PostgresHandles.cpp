/*
 * Pairs each kind of libpq object with its release call, and reads a command's results to their
 * end.
 */
#include "platform/db/postgres/PostgresHandles.h"

#include <libpq-fe.h>

namespace db {

void PostgresResultRelease::operator()(pg_result *result) const
{
    PQclear(result);
}

void PostgresConnectionRelease::operator()(pg_conn *connection) const
{
    PQfinish(connection);
}

PostgresResult commandResult(pg_conn *connection)
{
    PostgresResult result(PQgetResult(connection));
    // A copy must be ended before this runs: during copy-in PQgetResult keeps returning a result,
    // and the loop would not finish.
    if (result)
        while (const PostgresResult more = PostgresResult(PQgetResult(connection)))
            ; // read to libpq's end, each result cleared
    return result;
}

void PostgresMemoryRelease::operator()(char *memory) const
{
    PQfreemem(memory);
}

void PostgresOptionsRelease::operator()(_PQconninfoOption *options) const
{
    PQconninfoFree(options);
}

} // namespace db
