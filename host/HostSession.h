#pragma once
#include "host/HostOptions.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <memory>

// The host's side of a session: the server connection it keeps, prepared as the suite prepares
// its own (role, national-language parameters, current company), and the hand-over rows it
// writes for the module.
class HostSession {
public:
    // Opens the server (a folder or a postgresql:// address; by default the one NORVA_SERVER or
    // the settings file names) as user (by default the server's own or the settings file's; its
    // password from NORVA_HOST_PASSWORD, the server's credentials file or the settings file) and
    // prepares the session. Throws
    // db::Error with a Portuguese sentence and the server's message when the server cannot be
    // reached, refuses the login or does not hold the suite.
    explicit HostSession(const HostOptions &options);

    db::Connection &connection() { return *session; }
    // The server as the options or the environment named it.
    const QString &server() const { return serverName; }

    // Writes the hand-over rows: the connection parameters (never a password), "LANGUAGE" and
    // "DEFAULT COMPANY". Returns the keys written, in order.
    QStringList writeHandOver(const HostOptions &options);
    // How many hand-over rows are still in the table.
    int handOverRowsLeft();

    // The server NORVA_SERVER names, else the settings file's, else the demo server's directory
    // beside the checkout's build folder.
    static QString defaultServerDirectory();

private:
    QString serverName; // a folder or a postgresql:// address
    std::unique_ptr<db::Connection> session;
};
