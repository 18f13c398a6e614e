#pragma once
#include "server/dialect/DialectTarget.h"

#include <QString>

namespace server {

// The schemas of a server: each is one SQLite file in the server directory, attached under its
// name.
struct SchemaFile {
    const char *name;     // NORVA, NORVA_MAT, NORVA_FIS
    const char *fileName; // norva.db, …
    const char *tables;   // the DDL of its tables and indexes (all IF NOT EXISTS), run inside the
                          // attached schema on a connection with the deterministic dialect functions
                          // (the resource server/sql/sqlite/<file>.sql)
};

// The three schemas with their tables, in attachment order.
const SchemaFile *schemaFiles(int &count);

// The table a session reads and writes for sharedName ("NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
// "NORVA.NORVA_SESSION", any case) when its rows are private to each session: on SQLite
// "main.<private name>", on PostgreSQL the session's temporary table
// ("pg_temp.inconsistencia_contabilizacao"); empty for a table that all sessions share.
QString sessionTableName(const QString &sharedName, DialectTarget target = DialectTarget::Sqlite);
// Creates every session-private table in a new session's main database.
QByteArray sessionTablesDdl();

// True when some table of the schemas has a DATE column of that name (upper case), so that an
// expression over it (MAX(DATA)) is known to give a date.
bool isDateColumnName(const QString &name);

} // namespace server
