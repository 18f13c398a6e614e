#pragma once
#include "server/DialectTarget.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace server {

struct Session;

// A SQLite function's implementation.
using SqliteFunction = void (*)(sqlite3_context *, int, sqlite3_value **);

// An Oracle function of the dialect as the translation into SQLite writes it, and what a
// connection registers for it. One table of these serves both, so the translation never calls a
// function that no connection has.
struct DialectFunction {
    enum class Form {
        Call,    // NAME(…) in a statement becomes sqliteName(…)
        Word,    // NAME without brackets (SYSDATE, USER) becomes sqliteName()
        Helper,  // written by the translation of NAME's own form: DECODE's comparisons, TO_CHAR of one date
    };
    const char *oracleName; // upper case
    Form form;
    const char *sqliteName;
    // On PostgreSQL: the function called in its place (Call, Helper), or the whole expression
    // (Word); nullptr where the translation writes PostgreSQL's own syntax instead (DECODE's
    // comparisons as IS NOT DISTINCT FROM; division, which PostgreSQL already refuses by zero).
    const char *postgresText;
    int fewestArguments; // the numbers of arguments the function takes
    int mostArguments;   // -1: any number
    SqliteFunction implementation; // nullptr: one of SQLite's own functions, nothing to register
    bool deterministic;            // same arguments, same result: it reads no session setting

    // sqliteName or postgresText, as target needs.
    QString targetText(DialectTarget target) const;
};

// The function the translation writes for oracleName (upper case) in that form; nullptr when the
// dialect has none (the text is copied as written).
const DialectFunction *findDialectFunction(const QString &oracleName, DialectFunction::Form form);

// The SQLite name of a function of the table; the empty text when the table has none (the
// translation asks only for names the table holds, which its tests check).
QString dialectFunctionName(const char *oracleName, DialectFunction::Form form);
// The name (or, for a Word, the expression) a target writes for a function of the table; empty when
// the table has none or the target writes its own syntax for it.
QString dialectFunctionName(const char *oracleName, DialectFunction::Form form, DialectTarget target);

// Every PostgreSQL function name the table makes the translation call ("norva_dialect.to_char",
// "coalesce", …), once each: what a database must have for the translation's statements.
QStringList postgresDialectFunctionNames();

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
