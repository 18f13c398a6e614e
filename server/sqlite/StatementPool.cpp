/*
 * Lends prepared statements by exact text: take moves ownership out, and give resets the statement
 * and moves it back.
 */
#include "server/sqlite/StatementPool.h"

namespace server {

SqliteStatementHandle StatementPool::take(const QString &text)
{
    auto found = idle.find(text);
    if (found == idle.end() || found->second.empty())
        return {};
    SqliteStatementHandle statement = std::move(found->second.back());
    found->second.pop_back();
    return statement;
}

void StatementPool::give(const QString &text, SqliteStatementHandle statement)
{
    if (!statement)
        return;
    sqlite3_reset(statement.get());
    sqlite3_clear_bindings(statement.get());
    std::vector<SqliteStatementHandle> &kept = idle[text];
    // With four of the same text idle, a fifth is not moved and is finalized as the parameter
    // goes.
    if (kept.size() < 4 && idle.size() < 256)
        kept.push_back(std::move(statement));
}

} // namespace server
