#pragma once
#include "server/sqlite/OracleConnection.h"
#include "server/Server.h"

#include <QTemporaryDir>
#include <memory>

namespace support {

// A throw-away NORVA server with the schemas and no rows but its user, and a prepared session of
// that user (role enabled, Brazilian NLS settings). Tests write their own small fixture with run().
class TestServer {
public:
    TestServer();

    server::OracleConnection &session() { return *connection; }
    const QString &directory() const { return path; }
    const server::Credentials &credentials() const { return secrets; }

    // Runs each statement on the session (Oracle dialect); fails the test's expectations by
    // throwing db::Error with the server's message.
    void run(const QStringList &statements);
    // The first column of the first row of a statement; null without rows.
    db::Variant scalar(const QString &statement);
    // Opens a second session of the same user, prepared like the first.
    std::unique_ptr<server::OracleConnection> connectAgain() const;

private:
    QTemporaryDir folder;
    QString path;
    server::Credentials secrets;
    std::unique_ptr<server::OracleConnection> connection;
};

} // namespace support
