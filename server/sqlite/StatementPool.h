#pragma once
#include "server/sqlite/SqliteHandles.h"

#include <map>
#include <QString>
#include <vector>

namespace server {

// Prepared SQLite statements kept for reuse by text: preparing a long statement costs more than
// running it, and a report runs the same text once per page. A statement given back is reset and
// its bindings cleared. The pool must go before its database closes.
class StatementPool {
public:
    // A prepared statement of exactly this text, or an empty handle when none is idle.
    SqliteStatementHandle take(const QString &text);
    // Keeps statement for the next take of text (at most a few per text).
    void give(const QString &text, SqliteStatementHandle statement);

private:
    std::map<QString, std::vector<SqliteStatementHandle>> idle;
};

} // namespace server
