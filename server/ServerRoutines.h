#pragma once
#include <QString>
#include <sqlite3.h>

namespace server {

// A function or procedure of the server's schemas as the dialect names it and as SQLite knows it
// (SQLite cannot call a dotted name, so each has a flat name).
struct ServerRoutine {
    const char *qualifiedName; // upper case, schema first: "NORVA_MAT.SAIDAS"
    const char *sqliteName;
    int arguments;
    void (*function)(sqlite3_context *, int, sqlite3_value **); // the implementation (ServerObjects.cpp)
};

// The routine a dotted name written in a statement calls: the full name, or the name without its
// schema, compared without regard to case; nullptr when none.
const ServerRoutine *findServerRoutine(const QString &dottedName);

// Every routine, for registration. Defined with the implementations in ServerObjects.cpp.
const ServerRoutine *serverRoutines(int &count);

} // namespace server
