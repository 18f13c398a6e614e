/*
 * Reads the arguments of SQLite user functions into Qt types and writes their results and errors
 * back.
 */
#include "server/sqlite/SqliteValues.h"

namespace server {

// Text " 12.5 " gives 12.5, while "12,5" gives false. Null and blobs also give false and leave
// number untouched, so ask isNullArgument first to tell null from bad text.
bool numberArgument(sqlite3_value *value, double &number)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        number = sqlite3_value_double(value);
        return true;
    case SQLITE_TEXT: {
        bool ok = false;
        number = textArgument(value).trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

// Null reads as an empty string here.
QString textArgument(sqlite3_value *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

bool isNullArgument(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

void resultText(sqlite3_context *context, const QString &text)
{
    if (text.isEmpty()) { // the server keeps no empty texts: '' is null
        sqlite3_result_null(context);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    // SQLite copies the bytes, which go when this function returns.
    sqlite3_result_text(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *context, const QString &message)
{
    const QByteArray bytes = message.toUtf8();
    sqlite3_result_error(context, bytes.constData(), int(bytes.size()));
}

void resultInvalidNumber(sqlite3_context *context)
{
    resultError(context, QStringLiteral("ORA-01722: invalid number"));
}

} // namespace server
