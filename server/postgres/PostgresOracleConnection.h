#pragma once
#include "platform/db/Connection.h"
#include "platform/db/postgres/PostgresAddress.h"
#include "server/OracleBackend.h"
#include "server/postgres/AdminStatements.h"

#include <QString>
#include <memory>

namespace db {
class PostgresConnection;
}

namespace server {

// A session with the suite's schemas on a PostgreSQL server (with orafce): Oracle statements in,
// translated for PostgreSQL and run through the libpq driver. What belongs to the session — the
// host's hand-over rows, the current company, the NLS settings, the recorded accounting
// inconsistencies — lives in the server session and no other session sees it. A bound empty
// text is NULL, as Oracle has it.
//
// When the address names several hosts (a primary and its hot standbys), the session connects
// to the one that takes writes (target_session_attrs=read-write), so the hand-over rows and the
// session's private tables live on the primary; a sibling session, which only reads, prefers a
// standby whose replay is at most db::standbyLagBoundSeconds() behind, else the primary.
//
// When the link to the server is lost (the server stopped or restarted), the statement that
// meets it fails with ORA-03113/ORA-03114, and the next statement prepared connects again: the
// new server session gets back what this one had set (the role, the NLS settings, the current
// company). While the server does not answer, every prepare fails with ORA-03114; nothing waits
// longer than the connection timeout.
class PostgresOracleConnection : public db::Connection, private OracleBackend {
public:
    // Connects to address as user with password (both may be empty: libpq's defaults, PGPASSWORD,
    // ~/.pgpass) and opens the session's private tables. Throws db::Error (ORA-01017, ORA-12154,
    // ORA-12541, …) when the server refuses or cannot be reached.
    PostgresOracleConnection(const db::PostgresAddress &address, const QString &user, const QString &password);
    ~PostgresOracleConnection() override;

    std::unique_ptr<db::Statement> prepare(const QString &sql) override;
    QString sessionUser() const override;
    QString serverName() const override;
    void cancelRunning() override;
    // The queries among statements (this connection's) run in one pipeline of the server's
    // protocol; the others run alone at their first step.
    void startTogether(const std::vector<db::Statement *> &statements) override;
    // A new server session for the same address and user, with this one's role, NLS settings and
    // current company set again; its private tables start empty.
    std::unique_ptr<db::Connection> openSibling() override;
    bool holdsUncommittedChanges() const override;

    // Not empty when this sibling was meant for a standby and reads on the primary instead.
    QString readingNotice() const override { return notice; }

    // Enables role when password is the role's; throws db::Error (ORA-01919 for another role,
    // ORA-01979 for a wrong password).
    void setRole(const QString &role, const QString &password) override;

private:
    std::unique_ptr<db::Statement> prepareText(const QString &text, const Translation *result) override;
    // One transaction around the steps when there are several.
    void runAsUnit(int count, const std::function<void()> &run) override;
    void sessionSettingsSet(const SessionSettings &settings) override;

    // A session on sessionAddress (address with the host choice of the session's use); address
    // is what siblings and messages start from. forReading: the session may be a standby's.
    PostgresOracleConnection(const db::PostgresAddress &address, const QString &user, const QString &password,
                             const db::PostgresAddress &sessionAddress, bool forReading);

    // Prepares a new server session: Oracle's names first, and the private tables except on a
    // standby (which takes no writes). Throws db::Error when the server session is not this
    // connection's alone (a pooler in transaction mode), or is a standby's and this session is
    // not for reading only (ORA-16000).
    void openSession();
    void restoreIfLost();
    // Sets on the server session what this connection has set: the role, then the settings.
    void setAgain();

    db::PostgresAddress address;
    QString user;
    QString password; // kept only to open sibling sessions
    std::unique_ptr<db::PostgresConnection> link;
    QString enabledRole;
    QString rolePassword; // kept only to enable the role again on a new server session
    SessionSettings settings; // what the session's blocks have set, to set again on a new server session
    bool forReading = false;  // a sibling, which only reads: a standby may serve it
    bool onStandby = false;   // the server session is a hot standby's: it reads only
    QString notice;           // see readingNotice
};

} // namespace server
