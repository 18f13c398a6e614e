#pragma once
#include "platform/db/Error.h"

namespace db {

// What a failure of the server means to the driver, read once from its SQLSTATE, so that the
// driver's decisions ask the kind, never the code or the text.
enum class PostgresFailure {
    Other,
    SyntaxError,          // 42601: the text cannot be a subquery (a data-changing WITH, say)
    NotSupported,         // 0A000: the query cannot run so (a cursor over FOR UPDATE, …)
    IndeterminateType,    // 42P18: an untyped value (text or null) where nothing tells its type
    ReadOnlyTransaction,  // 25006: the query tried to change something in a read-only transaction
};

// The kind of error, from its SQLSTATE (Error::code()); Other for any other state or none.
inline PostgresFailure postgresFailureOf(const Error &error)
{
    const QString &state = error.code();
    if (state == u"42601")
        return PostgresFailure::SyntaxError;
    if (state == u"0A000")
        return PostgresFailure::NotSupported;
    if (state == u"42P18")
        return PostgresFailure::IndeterminateType;
    if (state == u"25006")
        return PostgresFailure::ReadOnlyTransaction;
    return PostgresFailure::Other;
}

// True when a statement that failed so still runs on its own, outside a subquery, a cursor or a
// pipeline, where it may succeed: its text cannot be wrapped, or it needs what the wrapping takes.
inline bool runsAloneAfter(PostgresFailure failure)
{
    return failure == PostgresFailure::SyntaxError || failure == PostgresFailure::NotSupported;
}

} // namespace db
