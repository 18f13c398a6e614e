#pragma once
#include "platform/db/Connection.h"
#include "server/OracleBackend.h"

#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace server {

// A statement of an Oracle session on any backend: a query or DML (one driver statement whose
// result columns are named and typed as the server reports them), an anonymous block (its steps
// run in order as one unit: a failing step undoes the block's changes), or SET ROLE. A bound
// empty text is null, as Oracle has it. A query with value filters runs the text its bound values
// ask for. Parameters a statement does not hold fail with ORA-01036; asking a block or SET ROLE for
// columns fails with ORA-01007.
class OracleStatement : public db::Statement {
public:
    // Prepares every step of translation on backend, which must outlive the statement.
    OracleStatement(OracleBackend &backend, std::shared_ptr<const Translation> translation);

    void bind(const QString &name, const db::Variant &value) override;
    bool step() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    db::Variant::Kind columnKind(int column) const override;
    db::Variant value(int column) const override;
    int rowsAffected() const override;

    // The driver statement the next run steps, bound with the statement's values (in the text they
    // ask for), for the backend to start it with others; nullptr for a block or SET ROLE.
    db::Statement *driverStatement();

private:
    db::Statement &single() const;
    void chooseText();
    void runBlock();
    // What the block's steps set of the session, when each of them only sets it.
    std::optional<SessionSettings> settingsOfBlock() const;

    OracleBackend &backend;
    std::shared_ptr<const Translation> translation;
    std::vector<std::unique_ptr<db::Statement>> steps;
    QHash<QString, db::Variant> values; // the bound values, names in upper case
    int changes = 0;
    bool done = false;
    bool running = false;
    bool choosing = false;                 // a value changed since the text was chosen
    std::unique_ptr<db::Statement> chosen; // the text for the values, when it is not the translation's
    QString chosenText;
    QStringList chosenParameters;
    bool chosenInUse = false;
};

} // namespace server
