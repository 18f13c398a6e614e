#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Export.h"
#include "platform/db/PostgresAddress.h"

#include <memory>

namespace db {

class PostgresSession;

// A session with a PostgreSQL server through libpq. Statements take ":NAME" parameters; queries
// deliver their rows in row sets from a server-side cursor, so opening one over a large table
// reads only its first rows. Every failure throws db::Error with an "ORA-nnnnn" text and the
// server's own words after it; no text the driver makes holds a password.
class NORVA_DB_EXPORT PostgresConnection : public Connection {
public:
    // Connects to address as user when not empty (else the address's user), with password when
    // not empty (else libpq's PGPASSWORD or ~/.pgpass). Throws db::Error: ORA-01017 for a refused
    // login, ORA-12154 for a missing database or host, ORA-12541 when nothing answers.
    PostgresConnection(const PostgresAddress &address, const QString &user = {}, const QString &password = {});
    ~PostgresConnection() override;

    std::unique_ptr<Statement> prepare(const QString &sql) override;
    QString sessionUser() const override;

private:
    std::shared_ptr<PostgresSession> session; // statements hold it weakly: they fail once it is gone
};

// Registers the driver "POSTGRESQL" with db::Drivers. Its parameters: "SERVER NAME" (a
// postgresql:// address), "USER NAME" and "PASSWORD" (both optional, as in the constructor).
// Registering again replaces the entry with the same one.
NORVA_DB_EXPORT void registerPostgresDriver();

} // namespace db
