#include "server/postgres/PostgresSchema.h"

#include "server/postgres/AdminStatements.h"
#include "server/postgres/PostgresObjects.h"
#include "server/sql/SqlResource.h"

namespace server {

namespace {

// Runs the statements of the resource one after the other.
void runAll(db::Connection &admin, const QString &resource)
{
    for (const QString &statement : sqlStatements(resource))
        runStatement(admin, statement);
}

} // namespace

void installPostgresSchemas(db::Connection &admin)
{
    inTransaction(admin, [&] {
        runAll(admin, QStringLiteral("postgres/schemas.sql"));
        // The role first: the session opener grants its tables to it.
        runAll(admin, QStringLiteral("postgres/role.sql"));
        for (const QString &routine : postgresServerObjects(extensionSchema(admin, QStringLiteral("pgcrypto"))))
            runStatement(admin, routine);
        runAll(admin, QStringLiteral("postgres/rights.sql"));
    });
}

} // namespace server
