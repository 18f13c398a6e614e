#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Variant.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace server {

// Parameters by name, for the functions below.
using StatementParameters = QList<std::pair<QString, db::Variant>>;

// Runs sql to its end on session (any connection: a driver's or the suite's), each parameter
// bound by name first. Throws db::Error with the server's text.
void runStatement(db::Connection &session, const QString &sql, const StatementParameters &parameters = {});

// The first column of the first row of sql (null when it gives no row). Throws db::Error.
db::Variant singleValue(db::Connection &session, const QString &sql, const StatementParameters &parameters = {});

// The schema an installed extension lives in, as an SQL identifier (quoted when it must be);
// empty when the extension is not installed. Throws db::Error.
QString extensionSchema(db::Connection &session, const QString &extension);

// Runs work inside one transaction of session: committed when work returns, rolled back when it
// throws (the exception goes on). All or nothing.
void inTransaction(db::Connection &session, const std::function<void()> &work);

} // namespace server
