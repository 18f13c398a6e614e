#pragma once
#include "platform/db/Connection.h"
#include "server/sqlite/SqliteHandles.h"

#include <QHash>
#include <memory>
#include <QStringList>
#include <functional>
#include <vector>

namespace server {

class StatementPool;

// Turns a failure of SQLite (its result code and message) into the text a caller is shown.
using SqliteErrorText = std::function<QString(int code, const QString &message)>;

// What a caller already knows about a statement's result columns, overriding what SQLite reports:
// an empty name keeps SQLite's name, Kind::Null keeps the declared kind.
struct ResultShape {
    QStringList names;
    std::vector<db::Variant::Kind> kinds;
};

// A prepared SQLite statement seen through the connection layer's Statement. Parameters are
// the ":NAME" tokens of the text, matched without regard to case; every numeric value comes back
// as a double; values of columns declared as dates (a type name holding DATE or TIME) or marked
// as dates in the ResultShape come back as db::DateTime. Dates are stored as REAL days since
// 30/12/1899; ISO texts in a date column are read as dates too.
class SqliteStatement : public db::Statement {
public:
    // Prepares the first statement of sql; throws db::Error (through errorText when given) on a
    // syntax error or when the text holds more than one statement.
    // With a pool, the prepared statement is taken from it when one of the same text is idle and
    // given back to it at destruction.
    SqliteStatement(sqlite3 *database, const QString &sql, ResultShape shape = {},
                    SqliteErrorText errorText = {}, std::weak_ptr<StatementPool> pool = {});
    ~SqliteStatement() override;

    void bind(const QString &name, const db::Variant &value) override;
    bool step() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    db::Variant::Kind columnKind(int column) const override;
    db::Variant value(int column) const override;
    int rowsAffected() const override { return changes; }

    // The names of the parameters, folded to upper case, in order of first occurrence.
    QStringList parameterNames() const { return parameterOrder; }
    bool hasParameter(const QString &name) const { return parameterIndexes.contains(name.toUpper()); }
    // Replaces what the caller knows about the result columns (see ResultShape).
    void setShape(ResultShape newShape)
    {
        shape = std::move(newShape);
        dateColumns.clear();
    }
    // SQLite's own name of a result column.
    QString sqliteColumnName(int column) const;

private:
    [[noreturn]] void fail(int code) const;
    void checkColumn(int column) const;
    db::Variant::Kind declaredKind(int column) const;

    sqlite3 *database;
    SqliteStatementHandle statement;
    QString preparedText;
    std::weak_ptr<StatementPool> pool;
    ResultShape shape;
    mutable std::vector<char> dateColumns; // per column: 1 when values come back as dates
    SqliteErrorText errorText;
    QHash<QString, int> parameterIndexes; // folded name -> SQLite index
    QStringList parameterOrder;
    bool started = false;
    bool finished = false;
    int changes = 0;
};

// Reads a value as stored in SQLite as a layer value; asDate marks a date column.
db::Variant variantFromSqlite(sqlite3_value *value, bool asDate);
// Binds a layer value to the SQLite parameter at index; dates bind as REAL days.
int bindToSqlite(sqlite3_stmt *statement, int index, const db::Variant &value);
// True when a declared column type names a date or a date-time.
bool isDateTypeName(const char *declaredType);

} // namespace server
