#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace server {

// The server's SQL texts are resource files compiled into the server library, named by their path
// under server/sql ("postgres/routines.sql"). A file holds one or more statements, each ended by a
// blank line (or the end of the file), so a statement itself holds no blank line. The lines that
// start with "--" before a statement describe it and are not part of it; comments further in stay.
// A statement's text is its lines joined by line breaks, without the final one. Values reach the
// text only through placeholders: "@NAME@" (capitals, digits and "_") is replaced by the value
// named NAME, in one pass, so a value is never read again for placeholders. Values are put in as
// given: a caller passes only names and literals it has made safe for the place they go.

// The statements of the resource name, in file order, every placeholder filled from values.
// Throws db::Error naming the resource when it does not exist, when a placeholder of it has no
// value, or when a value names no placeholder of it.
QStringList sqlStatements(const QString &name, const QHash<QString, QString> &values = {});

// The one statement of the resource name, as sqlStatements gives it. Throws db::Error as
// sqlStatements does, and when the resource holds more or fewer than one statement.
QString sqlStatement(const QString &name, const QHash<QString, QString> &values = {});

} // namespace server
