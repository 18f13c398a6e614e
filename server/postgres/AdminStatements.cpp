/*
 * Small helpers that run administrative SQL on any connection. Both runStatement and singleValue
 * prepare and bind through the same local function, and the other two are built on them.
 * inTransaction sends its own BEGIN, COMMIT and ROLLBACK as plain statements, so work must use the
 * same session to be covered.
 */
#include "server/postgres/AdminStatements.h"

#include "platform/db/Error.h"

namespace server {

namespace {

std::unique_ptr<db::Statement> bound(db::Connection &session, const QString &sql,
                                     const StatementParameters &parameters)
{
    std::unique_ptr<db::Statement> statement = session.prepare(sql);
    for (const auto &[name, value] : parameters)
        statement->bind(name, value);
    return statement;
}

} // namespace

void runStatement(db::Connection &session, const QString &sql,
                  const StatementParameters &parameters)
{
    const std::unique_ptr<db::Statement> statement = bound(session, sql, parameters);
    // Rows are stepped over and dropped; stepping to the end is what runs the statement
    // completely.
    while (statement->step()) {
    }
}

db::Variant singleValue(db::Connection &session, const QString &sql,
                        const StatementParameters &parameters)
{
    const std::unique_ptr<db::Statement> statement = bound(session, sql, parameters);
    return statement->step() ? statement->value(0) : db::Variant();
}

QString extensionSchema(db::Connection &session, const QString &extension)
{
    return singleValue(session,
                       QStringLiteral("SELECT pg_catalog.quote_ident(n.nspname) FROM pg_catalog.pg_extension e"
                                      " JOIN pg_catalog.pg_namespace n ON n.oid = e.extnamespace WHERE e.extname = :NOME"),
                       {{QStringLiteral("NOME"), extension}})
        .toString();
}

void inTransaction(db::Connection &session, const std::function<void()> &work)
{
    // PostgreSQL does not nest transactions: a second inTransaction inside work would commit the
    // outer one early.
    runStatement(session, QStringLiteral("BEGIN"));
    try {
        work();
    } catch (...) {
        try {
            runStatement(session, QStringLiteral("ROLLBACK"));
        } catch (const db::Error &) {
            // The session is gone: the server has ended the transaction with it.
        }
        throw;
    }
    // Outside the try, because a COMMIT that fails has already ended the transaction on the
    // server.
    runStatement(session, QStringLiteral("COMMIT"));
}

} // namespace server
