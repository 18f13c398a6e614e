#include "server/OracleStatement.h"

#include "platform/db/Error.h"
#include "server/OracleConnection.h"
#include "server/OracleErrors.h"

namespace server {

OracleStatement::OracleStatement(OracleConnection &connection, std::shared_ptr<const Translation> translation)
    : connection(connection), translation(std::move(translation))
{
    for (const QString &sql : this->translation->statements)
        steps.push_back(std::make_unique<SqliteStatement>(connection.handle(), sql, ResultShape{}, oracleErrorText,
                                                          connection.statementPool()));
    if (this->translation->kind == Translation::Kind::Statement && !steps.empty()) {
        SqliteStatement &statement = *steps.front();
        ResultShape shape;
        for (int column = 0; column < statement.columnCount(); ++column) {
            const QString name = resultColumnName(statement.sqliteColumnName(column), *this->translation);
            shape.names.append(name);
            shape.kinds.push_back(this->translation->dateColumns.contains(name) ? db::Variant::Kind::DateTime
                                                                                : db::Variant::Kind::Null);
        }
        statement.setShape(std::move(shape));
    }
}

void OracleStatement::bind(const QString &name, const db::Variant &value)
{
    bool bound = false;
    for (auto &statement : steps) {
        if (statement->hasParameter(name)) {
            statement->bind(name, value);
            bound = true;
        }
    }
    if (!bound)
        throw db::Error(QStringLiteral("ORA-01036: illegal variable name/number"));
    done = false;
    running = false;
}

bool OracleStatement::step()
{
    if (!running) {
        running = true;
        connection.beginStatement();
    }
    switch (translation->kind) {
    case Translation::Kind::Statement: {
        const bool row = steps.front()->step();
        changes = steps.front()->rowsAffected();
        return row;
    }
    case Translation::Kind::SetRole:
        if (!done) {
            done = true;
            connection.setRole(translation->role, translation->rolePassword);
        }
        return false;
    case Translation::Kind::Block:
        if (!done) {
            done = true;
            return runBlock();
        }
        return false;
    }
    return false;
}

bool OracleStatement::runBlock()
{
    sqlite3 *database = connection.handle();
    sqlite3_exec(database, "SAVEPOINT norva_block", nullptr, nullptr, nullptr);
    changes = 0;
    try {
        for (auto &statement : steps) {
            while (statement->step()) {
            }
            changes += statement->rowsAffected();
        }
    } catch (...) {
        sqlite3_exec(database, "ROLLBACK TO norva_block; RELEASE norva_block", nullptr, nullptr, nullptr);
        throw;
    }
    sqlite3_exec(database, "RELEASE norva_block", nullptr, nullptr, nullptr);
    return false;
}

int OracleStatement::columnCount() const
{
    return translation->kind == Translation::Kind::Statement ? steps.front()->columnCount() : 0;
}

QString OracleStatement::columnName(int column) const
{
    if (translation->kind != Translation::Kind::Statement)
        throw db::Error(QStringLiteral("ORA-01007: variable not in select list"));
    return steps.front()->columnName(column);
}

db::Variant::Kind OracleStatement::columnKind(int column) const
{
    if (translation->kind != Translation::Kind::Statement)
        throw db::Error(QStringLiteral("ORA-01007: variable not in select list"));
    return steps.front()->columnKind(column);
}

db::Variant OracleStatement::value(int column) const
{
    if (translation->kind != Translation::Kind::Statement)
        throw db::Error(QStringLiteral("ORA-01007: variable not in select list"));
    return steps.front()->value(column);
}

} // namespace server
