#pragma once
#include <QString>
#include <sqlite3.h>

namespace server {

// Helpers for SQLite user functions: reading arguments the way the server converts them.

// The argument as a number: numbers as they are, text read with a point as decimal separator.
// False for text that is not a number and for blobs; a null argument is reported through isNull.
bool numberArgument(sqlite3_value *value, double &number);
QString textArgument(sqlite3_value *value);
bool isNullArgument(sqlite3_value *value);
void resultText(sqlite3_context *context, const QString &text);
// Fails the function with the server's message (an "ORA-nnnnn: text").
void resultError(sqlite3_context *context, const QString &message);
void resultInvalidNumber(sqlite3_context *context);

} // namespace server
