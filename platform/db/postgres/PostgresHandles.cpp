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

void PostgresMemoryRelease::operator()(char *memory) const
{
    PQfreemem(memory);
}

void PostgresOptionsRelease::operator()(_PQconninfoOption *options) const
{
    PQconninfoFree(options);
}

} // namespace db
