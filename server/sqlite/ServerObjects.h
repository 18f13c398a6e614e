#pragma once
#include "server/sqlite/KeptMonths.h"
#include "server/sqlite/SqliteHandles.h"

#include <array>
#include <map>
#include <QString>

namespace server {

struct Session;

// The functions and procedures of the server's packages, as SQLite functions over the session's
// tables (flat names of ServerRoutines.h): stock balance and issues from stock movements, the
// deviation of monthly consumption, company permission and current company, NLS settings, error
// messages, and the accounting posting with its inconsistencies. Lives as long as the database
// connection it is registered on.
class ServerObjects {
public:
    ServerObjects(sqlite3 *database, Session &session);

    // Registers every routine on the database; throws db::Error (ORA-01034) when SQLite refuses one.
    void registerFunctions();

    // A statement of the routines' own, prepared once per session and reset for every use.
    sqlite3_stmt *statement(const char *sql);
    sqlite3 *database() const { return connection; }
    // A statement of the session starts: results remembered for the previous one are forgotten.
    void beginStatement()
    {
        deviations.clear();
        keptMonths.forget();
    }
    // The deviation computed earlier in this statement for the same arguments, if any.
    std::map<std::array<double, 4>, double> deviations;
    // The kept month rows this statement has read.
    KeptMonths keptMonths{[this](const char *sql) { return statement(sql); }};
    Session &session() const { return state; }

private:
    sqlite3 *connection;
    Session &state;
    std::map<QByteArray, SqliteStatementHandle> statements;
};

} // namespace server
