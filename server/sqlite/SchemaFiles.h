#pragma once
#include "server/sqlite/SqliteHandles.h"

#include <QString>

namespace server {

// How a server's schema files are attached: those of a server that exists must be there already
// (a missing file is never made empty); only the creation of a server makes them.
enum class SchemaAttach { Existing, Creating };

// Why the schema file fileName of the server in directory cannot be used, as the sentence a user
// reads: missing, empty or unreadable, each with what to do. Empty when the file is there with
// something to read (whether that is a sound database, SQLite tells: ORA-01578 when it is not).
QString schemaFileProblem(const QString &directory, const QString &fileName);

// Attaches every schema file of directory to database under its schema's name. With Existing,
// each file is first checked (schemaFileProblem) and opened without the right to create it, so a
// file removed in between is not made either. Throws db::Error with the problem's sentence, or
// with the storage's reason in the server's style when SQLite refuses the file.
void attachSchemaFiles(sqlite3 *database, const QString &directory, SchemaAttach mode);

} // namespace server
