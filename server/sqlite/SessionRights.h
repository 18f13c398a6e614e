#pragma once
#include "server/sqlite/SqliteHandles.h"

#include <QString>

namespace server {

// What a session of the embedded server may reach. A session of the server's owner (its own
// tools) reaches everything. A user's session reaches the suite's schemas (NORVA, NORVA_MAT,
// NORVA_FIS: their tables and their routines) only while the NORVA_USER role is enabled; before
// that, or after SET ROLE NONE, it has what every user has: DUAL, its private tables and the
// built-in functions. A refused statement fails when it is prepared, as Oracle answers a user
// without grants: ORA-00942 for a table, ORA-00904 for a function called in a statement,
// ORA-06550 (PLS-00201) for a routine a block calls.
class SessionRights {
public:
    // For a session on database; owner sessions are never restricted.
    SessionRights(sqlite3 *database, bool owner);
    ~SessionRights();
    SessionRights(const SessionRights &) = delete;
    SessionRights &operator=(const SessionRights &) = delete;

    // Follows the session's role: enabled gives the schemas, disabled takes them away again.
    // Statements prepared earlier are prepared again on their next run, under the new rights.
    void roleChanged(bool enabled);
    bool owner() const { return ownerSession; }

    // The server's text for a statement that SQLite refused with code and message: the Oracle
    // error for the object the rights refused last when code says "not authorized" (block: the
    // statement is a step of a block), otherwise the usual mapping of SQLite's failures.
    QString errorText(int code, const QString &message, bool block) const;

private:
    static int authorize(void *self, int action, const char *, const char *second, const char *databaseName,
                         const char *trigger);

    sqlite3 *database;
    bool ownerSession;
    QString refusedRoutine; // the qualified name of the routine refused last; empty for a table
};

} // namespace server
