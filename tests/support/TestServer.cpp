/*
 * Creates a server in a temporary folder, keeps its credentials, and runs SQL on one session;
 * later sessions log in with those credentials.
 */
#include "tests/support/TestServer.h"

namespace support {

// The header declares folder before path, so the folder exists when filePath() runs.
TestServer::TestServer() : path(folder.filePath(QStringLiteral("server")))
{
    connection = server::createServer(path);
    secrets = server::Server::readCredentials(path);
}

void TestServer::run(const QStringList &statements)
{
    for (const QString &sql : statements) {
        std::unique_ptr<db::Statement> statement = connection->prepare(sql);
        // Steps until no row is left, discarding any rows returned.
        while (statement->step()) {
        }
    }
}

db::Variant TestServer::scalar(const QString &sql)
{
    std::unique_ptr<db::Statement> statement = connection->prepare(sql);
    return statement->step() ? statement->value(0) : db::Variant();
}

std::unique_ptr<server::OracleConnection> TestServer::connectAgain() const
{
    auto again = server::Server::open(path).connect(secrets.user, secrets.password);
    // Role and NLS settings are set per connection, so they are repeated here.
    again->setRole(QStringLiteral("NORVA_USER"), secrets.rolePassword);
    again->state().nls = server::NlsSettings::brazilian();
    return again;
}

} // namespace support
