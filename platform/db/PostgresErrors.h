#pragma once
#include "platform/db/Export.h"

#include <QString>

namespace db {

// The Oracle error code ("ORA-00942") that means what a PostgreSQL SQLSTATE means, for the
// failures callers look for by code: a missing table or column, the constraints, division by
// zero, a bad number, a value too long, privileges, the password, a lost connection, syntax.
// message is the server's primary text: it tells a foreign key's two cases apart (a missing
// parent row, ORA-02291, or child rows still present, ORA-02292). Unmapped states give
// "ORA-00604".
NORVA_DB_EXPORT QString oracleCodeForSqlState(const QString &sqlState, const QString &message);

// The text of a db::Error for a server failure: "ORA-nnnnn: " and the server's own primary text.
// A text that already starts with an Oracle code (raised that way by a server routine) is kept
// as it is.
NORVA_DB_EXPORT QString oracleErrorText(const QString &sqlState, const QString &message);

// The text of a db::Error for a connection attempt that failed, from libpq's message (which never
// holds the password) given with the server's SQLSTATE (libpq's verbose form, "FATAL:  28P01:
// …", so that the server's language does not matter): ORA-01017 for a refused login (or when
// passwordNeeded: the server asked for a password and none was found), ORA-12154 for a missing
// database or an unknown host, ORA-01033 while the server starts or stops, ORA-00018 when it
// takes no more sessions, ORA-12170 when the attempt timed out, and ORA-12541 when nothing
// answered. libpq's text follows the code, without the SQLSTATE and source lines.
NORVA_DB_EXPORT QString oracleConnectErrorText(const QString &libpqMessage, bool passwordNeeded);

} // namespace db
