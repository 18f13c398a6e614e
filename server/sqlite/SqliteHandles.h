#pragma once
#include <memory>
#include <sqlite3.h>

namespace server {

// Owning handles of the SQLite C API: the database closes and the statement finalizes when the
// handle goes, also while an exception unwinds.
struct SqliteDatabaseCloser {
    void operator()(sqlite3 *database) const { sqlite3_close_v2(database); }
};
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using SqliteDatabaseHandle = std::unique_ptr<sqlite3, SqliteDatabaseCloser>;
using SqliteStatementHandle = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

} // namespace server
