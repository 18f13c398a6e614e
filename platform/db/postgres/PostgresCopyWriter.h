#pragma once
#include "platform/db/Export.h"
#include "platform/db/postgres/PostgresHandles.h"
#include "platform/db/Variant.h"

#include <QByteArray>
#include <functional>
#include <vector>

namespace db {

// Sends rows to the server with copySql ("COPY table (columns) FROM STDIN", text format) over
// connection: nextChunk appends the next rows' text to its buffer and returns false once none is
// left. Returns the copy's result: the failed start when the server would not begin the copy,
// else its end (a failure when the server refused a row: no row of the copy is then kept). The
// caller checks it. An exception from nextChunk cancels the copy (the server keeps none of its
// rows) and goes on; no other exception is thrown here.
NORVA_DB_EXPORT PostgresResult copyRowsIn(pg_conn *connection, const QByteArray &copySql,
                                          const std::function<bool(QByteArray &buffer)> &nextChunk);

// Appends one row to buffer in COPY's text format: fields separated by tabs, the row ended by a
// newline, a null as \N, backslash, tab, newline and carriage return escaped, a number as its
// shortest text, a date-time as an ISO timestamp and bytes in bytea's hex form.
NORVA_DB_EXPORT void appendPostgresCopyRow(QByteArray &buffer, const std::vector<Variant> &row);

} // namespace db
