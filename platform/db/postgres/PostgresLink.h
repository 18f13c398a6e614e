#pragma once
#include "platform/db/postgres/PostgresAddress.h"
#include "platform/db/postgres/PostgresErrorTexts.h"
#include "platform/db/postgres/PostgresHandles.h"

#include <QString>
#include <memory>
#include <mutex>

struct pg_cancel;

namespace db {

class Error;

// The failure of a request made without a link to the server (it was lost, or the connection
// that owned the session is gone): "ORA-03114: not connected to ORACLE", code "08003"
// (connection_does_not_exist).
Error notConnectedError();

// The libpq connection of a session: connecting, connecting again after the link was lost, and
// the handle every request goes through. The handle is owned here and closed when the link goes,
// also when whatever owns the link fails to finish its own preparation.
class PostgresLink {
public:
    // Connects with libpq to address, as user when not empty (else the address's user), with the
    // password when not empty (else libpq's PGPASSWORD or ~/.pgpass); every keyword of the address
    // goes to libpq as it is (several hosts, target_session_attrs, sslmode, …); of several hosts
    // it takes the one that takes writes when the address gives no target_session_attrs. Waits
    // at most the address's "connect_timeout" (else PGCONNECT_TIMEOUT, else 10 seconds) for each
    // host it names. Throws db::Error worded by connectErrorText, its code the server's SQLSTATE
    // when the server gave one (else "08001"), when the server refuses or cannot be reached;
    // nothing stays open then.
    PostgresLink(const PostgresAddress &address, const QString &user, const QString &password,
                 PostgresConnectErrorText connectErrorText);

    // The connection, for libpq's calls; never null.
    pg_conn *handle() const { return connection.get(); }
    // True while the link to the server is up.
    bool connected() const;
    // Connects again with the same parameters after the link was lost. Throws db::Error
    // ("ORA-03114: not connected to ORACLE", then the failure's text; code "08003") when the
    // server still cannot be reached within the connection timeout.
    void reconnect();
    // Asks the server to stop the request running on this link, from any thread (libpq's cancel
    // request over a connection of its own); the request then fails. Does nothing when none runs
    // or the link is down.
    void cancelRunning() const;

private:
    // Keeps the cancel request's data of the link as it is now connected.
    void keepCancelData();

    // Drives the connection attempt (or, resetting, the reconnection) to its end; libpq's message
    // when it failed, else empty.
    QString awaitConnection(bool resetting);

    PostgresConnectionHandle connection;
    mutable std::mutex cancelLock; // cancelRunning may come from another thread than the requests
    std::unique_ptr<pg_cancel, void (*)(pg_cancel *)> cancelData{nullptr, nullptr};
    int timeoutSeconds = 10; // for connecting: the timeout of one host times the number of hosts
    PostgresConnectErrorText connectErrorText;
};

} // namespace db
