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

} // namespace db
