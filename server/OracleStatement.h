#pragma once
#include "platform/db/Connection.h"
#include "server/dialect/OracleDialect.h"
#include "server/SqliteStatement.h"

#include <memory>
#include <vector>

namespace server {

class OracleConnection;

// A statement of an Oracle session: a query or DML (one SQLite statement whose result columns
// are named and typed as the server reports them), an anonymous block (its steps run in order as
// one unit: a failing step undoes the block's changes), or SET ROLE.
class OracleStatement : public db::Statement {
public:
    OracleStatement(OracleConnection &connection, std::shared_ptr<const Translation> translation);

    void bind(const QString &name, const db::Variant &value) override;
    bool step() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    db::Variant::Kind columnKind(int column) const override;
    db::Variant value(int column) const override;
    int rowsAffected() const override { return changes; }

private:
    bool runBlock();

    OracleConnection &connection;
    std::shared_ptr<const Translation> translation;
    std::vector<std::unique_ptr<SqliteStatement>> steps;
    int changes = 0;
    bool done = false;
    bool running = false;
};

} // namespace server
