/*
 * Connects the PostgreSQL driver to the general connection interface: each connection makes one
 * session, which its statements are given, and the registered factory builds connections from
 * named parameters.
 */
#include "platform/db/PostgresConnection.h"

#include "platform/db/PostgresSession.h"
#include "platform/db/PostgresStatement.h"

namespace db {

PostgresConnection::PostgresConnection(const PostgresAddress &address, const QString &user, const QString &password)
    : session(std::make_shared<PostgresSession>(address, user, password))
{
}

PostgresConnection::~PostgresConnection() = default;

std::unique_ptr<Statement> PostgresConnection::prepare(const QString &sql)
{
    return std::make_unique<PostgresStatement>(session, sql);
}

QString PostgresConnection::sessionUser() const
{
    return session->user();
}

void registerPostgresDriver()
{
    Drivers::add(QStringLiteral("POSTGRESQL"), [](const StringList &parameters) -> std::unique_ptr<Connection> {
        // The address is parsed before the connection is built, so an unreadable one throws
        // without any attempt to reach a server.
        return std::make_unique<PostgresConnection>(parsePostgresAddress(parameters.value(QStringLiteral("SERVER NAME"))),
                                                    parameters.value(QStringLiteral("USER NAME")),
                                                    parameters.value(QStringLiteral("PASSWORD")));
    });
}

} // namespace db
