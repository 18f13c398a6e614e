#pragma once
#include <sqlite3.h>

namespace server {

struct Session;

// Registers on database the SQLite functions that the Oracle dialect's translation calls
// (norva_eq, norva_to_date, norva_to_char, norva_trunc, …). They read the session's NLS settings,
// user and clock; session must outlive database.
void registerDialectFunctions(sqlite3 *database, Session *session);

} // namespace server
