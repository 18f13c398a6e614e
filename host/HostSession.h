#pragma once
#include "host/HostOptions.h"
#include "server/OracleConnection.h"

#include <QString>
#include <QStringList>
#include <memory>

// The host's side of a session: the server connection it keeps, prepared as the suite prepares
// its own (role, national-language parameters, current company), and the hand-over rows it
// writes for the module.
class HostSession {
public:
    // Opens the server directory as user (its password from NORVA_HOST_PASSWORD or the server's
    // credentials file) and prepares the session. Throws db::Error with the server's message.
    explicit HostSession(const HostOptions &options);

    db::Connection &connection() { return *session; }

    // Writes the hand-over rows: the connection parameters (never a password), "LANGUAGE" and
    // "DEFAULT COMPANY". Returns the keys written, in order.
    QStringList writeHandOver(const HostOptions &options);
    // How many hand-over rows are still in the table.
    int handOverRowsLeft();

    // The demo server's directory, beside the checkout's build folder.
    static QString defaultServerDirectory();

private:
    void run(const QString &sql, const QList<QPair<QString, db::Variant>> &binds = {});

    QString directory;
    std::unique_ptr<server::OracleConnection> session;
};
