#pragma once
#include "platform/db/Connection.h"
#include "server/OracleBackend.h"
#include "server/dialect/DialectTarget.h"
#include "server/sqlite/ServerObjects.h"
#include "server/sqlite/Session.h"
#include "server/sqlite/SessionRights.h"
#include "server/sqlite/SqliteHandles.h"

#include <functional>
#include <memory>

namespace server {

class StatementPool;

// A session with a NORVA server: Oracle statements in, translated and run on the server's SQLite
// files attached as NORVA, NORVA_MAT and NORVA_FIS, with the session's own state (user, current
// company, NLS settings, role, clock). Failures come back as db::Error with "ORA-nnnnn" texts and
// leave the session usable.
class OracleConnection : public db::Connection, private OracleBackend {
public:
    using RoleCheck = std::function<bool(const QString &role, const QString &password, QString &error)>;

    // Who a session is: the server's owner (its own tools) reaches everything; a user reaches the
    // suite's schemas only through the NORVA_USER role (see SessionRights.h).
    enum class Rights { Owner, ThroughRole };

    // Opens the session on the schema files of directory for user (already authenticated).
    OracleConnection(const QString &directory, const QString &user, double clockOffsetHours, RoleCheck roleCheck,
                     Rights rights = Rights::Owner);
    ~OracleConnection() override;

    std::unique_ptr<db::Statement> prepare(const QString &sql) override;
    QString sessionUser() const override { return session.user; }
    QString serverName() const override { return folder; }
    // Interrupts the statement running (sqlite3_interrupt), from any thread.
    void cancelRunning() override { sqlite3_interrupt(database.get()); }
    // A session on the same schema files as the same user, with this one's rights, company, NLS
    // settings, enabled role and clock; its own private tables start empty.
    std::unique_ptr<db::Connection> openSibling() override;
    // A transaction is open on the session's handle (a block's, or one its owner began).
    bool holdsUncommittedChanges() const override { return sqlite3_get_autocommit(database.get()) == 0; }

    Session &state() { return session; }
    sqlite3 *handle() const { return database.get(); }
    // Enables the role when the password is the role's; throws db::Error (ORA-01979, ORA-01919).
    // An empty role (SET ROLE NONE) disables the enabled one.
    void setRole(const QString &role, const QString &password) override;

private:
    std::unique_ptr<db::Statement> prepareText(const QString &text, const Translation *result) override;
    void statementStarts() override { objects->beginStatement(); }
    // A transaction around the steps that holds the write lock from its start (a savepoint when a
    // transaction is open already).
    void runAsUnit(int count, const std::function<void()> &run) override;

    QString folder;
    SqliteDatabaseHandle database;
    std::shared_ptr<StatementPool> pool; // goes before the database closes
    Session session;
    std::unique_ptr<ServerObjects> objects;
    RoleCheck roleCheck;
    std::unique_ptr<SessionRights> rights;
};

} // namespace server
