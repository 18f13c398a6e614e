#pragma once
#include "server/dialect/FunctionTable.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace server {

struct Session;

// A SQLite function's implementation.
using SqliteFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

// Registers on database every function of the table that SQLite does not have (norva_eq,
// norva_to_date, norva_to_char, norva_trunc, …), for each number of arguments it takes. They read
// the session's NLS settings, user and clock; session must outlive database. Throws db::Error
// ("ORA-01034: ORACLE not available (…)", naming the function and SQLite's reason) when SQLite
// refuses one, so that no connection opens without them.
void registerDialectFunctions(sqlite3 *database, Session *session);

// Registers on database the functions of the table that read nothing of a session (norva_upper,
// norva_lower, norva_eq, …; registerDialectFunctions registers them too): what the schemas' expression
// indexes call, so that any connection that opens the schema files can write their tables and read
// through those indexes. Throws db::Error as registerDialectFunctions does.
void registerDeterministicDialectFunctions(sqlite3 *database);

// Registers one function on database with SQLite's flags and user data; throws db::Error as
// registerDialectFunctions does when SQLite refuses it.
void createSqliteFunction(sqlite3 *database, const char *name, int arguments, int flags, void *userData,
                          SqliteFunction function);

} // namespace server
