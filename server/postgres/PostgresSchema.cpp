#include "server/postgres/PostgresSchema.h"

#include "server/postgres/AdminStatements.h"
#include "server/postgres/PostgresObjects.h"
#include "server/SqlResource.h"

namespace server {

namespace {

// Runs the statements of the resource one after the other.
void runAll(db::Connection &admin, const QString &resource)
{
    for (const QString &statement : sqlStatements(resource))
        runStatement(admin, statement);
}

} // namespace

void installPostgresSchemas(db::Connection &admin, Creation creation)
{
    inTransaction(admin, [&] {
        const bool keptBefore =
            !singleValue(admin, QStringLiteral("SELECT pg_catalog.to_regclass('norva_mat.saldo_mensal')::text")).isNull();
        const bool suiteBefore =
            !singleValue(admin, QStringLiteral("SELECT pg_catalog.to_regclass('norva.senha_papel')::text")).isNull();
        runAll(admin, QStringLiteral("postgres/schemas.sql"));
        // The role first: the session opener grants its tables to it.
        runAll(admin, QStringLiteral("postgres/role.sql"));
        for (const QString &routine : postgresServerObjects(extensionSchema(admin, QStringLiteral("pgcrypto"))))
            runStatement(admin, routine);
        runAll(admin, QStringLiteral("postgres/triggers.sql"));
        // A server made by an earlier version gets its kept balances from the movements it holds;
        // the triggers just made keep writers of movements out until the transaction ends.
        if (!keptBefore)
            runAll(admin, QStringLiteral("postgres/saldo_mensal_preenche.sql"));
        if (suiteBefore)
            runAll(admin, QStringLiteral("postgres/rights_earlier_logins.sql"));
        runAll(admin, QStringLiteral("postgres/rights.sql"));
        if (creation == Creation::Unfinished)
            runStatement(admin, QStringLiteral("CREATE TABLE IF NOT EXISTS norva.criacao_incompleta(desde timestamp(0) DEFAULT now())"));
    });
}

void finishPostgresCreation(db::Connection &admin)
{
    runStatement(admin, QStringLiteral("DROP TABLE IF EXISTS norva.criacao_incompleta"));
}

bool postgresCreationUnfinished(db::Connection &admin)
{
    return !singleValue(admin, QStringLiteral("SELECT pg_catalog.to_regclass('norva.criacao_incompleta')::text")).isNull();
}

} // namespace server
