/*
 * Runs one SQLite statement behind the connection layer's interface, from its text to typed
 * values. The constructor numbers the parameters, then takes an idle statement from the pool or
 * prepares a new one; bind, step and value follow in that order, and the destructor hands the
 * statement back. Two flags carry the state: started means a run has begun, finished means it has
 * no more rows, and a bind after a run clears both. Failures reported by SQLite go through fail,
 * which words them with errorText when one is given.
 */
#include "server/sqlite/SqliteStatement.h"

#include "platform/db/Error.h"
#include "platform/db/ParameterScanner.h"
#include "server/DateArithmetic.h"
#include "server/sqlite/StatementPool.h"

#include <QDateTime>
#include <cstring>

namespace server {

namespace {

bool onlyBlanksOrComments(const char *tail)
{
    // sqlite3_prepare stops after the first statement; what follows must be empty.
    while (*tail) {
        if (*tail == ' ' || *tail == '\t' || *tail == '\r' || *tail == '\n' || *tail == ';') {
            ++tail;
        } else if (tail[0] == '-' && tail[1] == '-') {
            while (*tail && *tail != '\n')
                ++tail;
        } else if (tail[0] == '/' && tail[1] == '*') {
            const char *end = std::strstr(tail + 2, "*/");
            // SQLite lets an unclosed block comment run to the end of the text, so nothing can
            // follow it.
            if (!end)
                return true;
            tail = end + 2;
        } else {
            return false;
        }
    }
    return true;
}

// Turns "2024-03-05 10:30:00" into "2024-03-05T10:30:00" before parsing. Text that is no ISO date
// comes back untrimmed as text, so a date column can still deliver a Text value.
db::Variant dateFromText(const QString &text)
{
    QString iso = text.trimmed();
    iso.replace(QLatin1Char(' '), QLatin1Char('T'));
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODate);
    if (parsed.isValid())
        return db::Variant(db::DateTime::fromQDateTime(parsed));
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (date.isValid())
        return db::Variant(db::DateTime::fromQDate(date));
    return db::Variant(text);
}

} // namespace

bool isDateTypeName(const char *declaredType)
{
    if (!declaredType)
        return false;
    const QByteArray type = QByteArray(declaredType).toUpper();
    return type.contains("DATE") || type.contains("TIME");
}

// The stored type of each value decides, not the column's declaration. Integers become doubles
// too, exact up to 2^53, and null stays null even in a date column.
db::Variant variantFromSqlite(sqlite3_value *value, bool asDate)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        return asDate ? db::Variant(db::DateTime(number)) : db::Variant(number);
    }
    case SQLITE_TEXT: {
        // The text is fetched before its size: the fetch may convert the encoding, and the size
        // must be that of the UTF-8 form.
        const char *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        return asDate ? dateFromText(QString::fromUtf8(text, size)) : db::Variant::fromUtf8(text, size);
    }
    case SQLITE_BLOB:
        return db::Variant::fromBytes(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)),
                                                 sqlite3_value_bytes(value)));
    default:
        return db::Variant();
    }
}

int bindToSqlite(sqlite3_stmt *statement, int index, const db::Variant &value)
{
    switch (value.kind()) {
    case db::Variant::Kind::Null:
        return sqlite3_bind_null(statement, index);
    case db::Variant::Kind::Number:
        return sqlite3_bind_double(statement, index, value.toNumber());
    case db::Variant::Kind::DateTime:
        return sqlite3_bind_double(statement, index, dates::wholeSeconds(value.toDateTime().days()));
    case db::Variant::Kind::Text: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes now; the local array is gone before the
        // statement runs.
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    case db::Variant::Kind::Bytes: {
        const QByteArray bytes = value.toBytes();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    }
    return SQLITE_MISUSE;
}

SqliteStatement::SqliteStatement(sqlite3 *database, const QString &sql, ResultShape shape,
                                 SqliteErrorText errorText, std::weak_ptr<StatementPool> pool)
    : database(database), pool(std::move(pool)), shape(std::move(shape)), errorText(std::move(errorText))
{
    // "?N", one number per name, so that a name used several times binds once and ":1" stays a name.
    db::NumberedParameters numbered = db::numberParameters(sql, u'?');
    preparedText = std::move(numbered.sql);
    parameterOrder = std::move(numbered.names);
    // SQLite counts parameters from 1, which leaves 0 free to mean "unknown name" in bind. Names A
    // and B get the indexes 1 and 2.
    for (qsizetype index = 0; index < parameterOrder.size(); ++index)
        parameterIndexes.insert(parameterOrder[index], int(index + 1));
    // A statement reaches the pool through the destructor, which does not run when this
    // constructor throws, so a pooled one has already passed the checks below.
    if (auto owner = this->pool.lock()) {
        statement = owner->take(preparedText);
        if (statement)
            return;
    }
    const QByteArray text = preparedText.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    const char *tail = nullptr;
    // The length includes the closing zero byte, which spares SQLite a copy of the text.
    const int code = sqlite3_prepare_v2(database, text.constData(), int(text.size()) + 1, &prepared, &tail);
    statement.reset(prepared);
    if (code != SQLITE_OK)
        fail(code);
    if (!statement)
        fail(SQLITE_MISUSE); // an empty text or only comments
    if (tail && !onlyBlanksOrComments(tail)) {
        const QString message = QStringLiteral("more than one statement in one text");
        throw db::Error(this->errorText ? this->errorText(SQLITE_MISUSE, message) : message,
                        QString::number(SQLITE_MISUSE));
    }
}

SqliteStatement::~SqliteStatement()
{
    // When the pool is already gone, the handle simply finalizes the statement. The key is the
    // numbered text, the same one the constructor looks up.
    if (auto owner = pool.lock())
        owner->give(preparedText, std::move(statement));
}

void SqliteStatement::fail(int code) const
{
    QString message = QString::fromUtf8(sqlite3_errmsg(database));
    if (code == SQLITE_MISUSE && !statement)
        message = QStringLiteral("empty statement");
    // The extended code tells the constraint or I/O failure apart; a failure SQLite did not record
    // on the connection (a misuse found here) keeps the code given.
    const int recorded = sqlite3_extended_errcode(database);
    // The low byte of an extended code is its primary code: 2067 (unique constraint) & 0xff is 19,
    // so a failure with code 19 is reported as 2067.
    const int reported = (recorded & 0xff) == code ? recorded : code;
    throw db::Error(errorText ? errorText(code, message) : message, QString::number(reported));
}

void SqliteStatement::bind(const QString &name, const db::Variant &value)
{
    const int index = parameterIndexes.value(name.toUpper(), 0);
    if (index == 0) {
        const QString message = QStringLiteral("no parameter named %1").arg(name);
        throw db::Error(errorText ? errorText(SQLITE_RANGE, message) : message, QString::number(SQLITE_RANGE));
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset. The reset keeps
    // the other parameters' values, so a new run needs just the changed ones bound.
    if (started) {
        sqlite3_reset(statement.get());
        started = false;
        finished = false;
    }
    const int code = bindToSqlite(statement.get(), index, value);
    if (code != SQLITE_OK)
        fail(code);
}

bool SqliteStatement::step()
{
    // Without this, another sqlite3_step would run the statement again from the start. Only a bind
    // clears the flag, so a statement without parameters runs once per object.
    if (finished)
        return false;
    if (!started) {
        started = true;
        changes = 0;
    }
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW)
        return true;
    finished = true;
    if (code == SQLITE_DONE) {
        // sqlite3_changes keeps the count of the last data change on the connection, so a query
        // would otherwise report the rows of an earlier statement.
        changes = sqlite3_stmt_readonly(statement.get()) ? 0 : sqlite3_changes(database);
        return false;
    }
    // The statement's own code is kept; reset it so the next run starts clean.
    sqlite3_reset(statement.get());
    fail(code);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(statement.get());
}

void SqliteStatement::checkColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        throw db::Error(QStringLiteral("column %1 out of range").arg(column));
}

QString SqliteStatement::sqliteColumnName(int column) const
{
    checkColumn(column);
    return QString::fromUtf8(sqlite3_column_name(statement.get(), column));
}

QString SqliteStatement::columnName(int column) const
{
    checkColumn(column);
    // The shape may list fewer columns than the result has; the rest keep SQLite's names.
    if (column < shape.names.size() && !shape.names[column].isEmpty())
        return shape.names[column];
    return QString::fromUtf8(sqlite3_column_name(statement.get(), column));
}

db::Variant::Kind SqliteStatement::columnKind(int column) const
{
    checkColumn(column);
    if (column < int(shape.kinds.size()) && shape.kinds[column] != db::Variant::Kind::Null)
        return shape.kinds[column];
    return declaredKind(column);
}

db::Variant::Kind SqliteStatement::declaredKind(int column) const
{
    // An expression has no declared type and gives Null here, so its dates come back as plain
    // numbers unless the shape marks the column.
    const char *declared = sqlite3_column_decltype(statement.get(), column);
    if (!declared)
        return db::Variant::Kind::Null;
    if (isDateTypeName(declared))
        return db::Variant::Kind::DateTime;
    const QByteArray type = QByteArray(declared).toUpper();
    // Parts of the type name are enough: VARCHAR2(30) holds CHAR and is Text, while NUMBER(12,2)
    // matches nothing and falls through to Number.
    if (type.contains("CHAR") || type.contains("TEXT") || type.contains("CLOB"))
        return db::Variant::Kind::Text;
    if (type.contains("BLOB") || type.contains("RAW"))
        return db::Variant::Kind::Bytes;
    return db::Variant::Kind::Number; // INTEGER, REAL, NUMBER, NUMERIC, FLOAT, DOUBLE, DECIMAL
}

db::Variant SqliteStatement::value(int column) const
{
    // A row exists only between a step that returned true and the next bind or the step that ends
    // the run.
    if (!started || finished)
        throw db::Error(QStringLiteral("no current row"));
    // Every row of a result has the same column kinds: work them out once per statement.
    if (dateColumns.empty()) {
        const int count = columnCount();
        dateColumns.assign(size_t(count), 0);
        for (int each = 0; each < count; ++each)
            dateColumns[size_t(each)] = columnKind(each) == db::Variant::Kind::DateTime ? 1 : 0;
    }
    // The cached size stands in for a call to SQLite per value; checkColumn is reached just to
    // throw its error.
    if (column < 0 || column >= int(dateColumns.size()))
        checkColumn(column); // throws
    return variantFromSqlite(sqlite3_column_value(statement.get(), column), dateColumns[size_t(column)] != 0);
}

} // namespace server
