#pragma once
#include <QString>

namespace server {

// A function or procedure of the server's schemas as the dialect names it and as SQLite knows it
// (SQLite cannot call a dotted name, so each has a flat name).
struct ServerRoutine {
    const char *qualifiedName; // upper case, schema first: "NORVA_MAT.SAIDAS"
    const char *sqliteName;
    int arguments;
    // A procedure: a block calls it as a statement of its own (CALL on PostgreSQL); the others
    // are functions, called inside expressions.
    bool procedure = false;
};

// The name PostgreSQL knows a routine by: the qualified name in lower case with its first dot
// kept and every later dot turned into "__" ("NORVA.PKG_NORVA.GET_EMPRESA" →
// "norva.pkg_norva__get_empresa"), as the PostgreSQL schemas create them.
QString postgresRoutineName(const QString &qualifiedName);

// The routine a dotted name written in a statement calls: the full name, or the name without its
// schema, compared without regard to case; nullptr when none.
const ServerRoutine *findServerRoutine(const QString &dottedName);

// Every routine, in the table's order.
const ServerRoutine *serverRoutines(int &count);

} // namespace server
