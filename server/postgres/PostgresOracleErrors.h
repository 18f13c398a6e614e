#pragma once
#include "platform/db/postgres/PostgresErrorTexts.h"

#include <QString>

namespace server {

// The Oracle error code ("ORA-00942") that means what a PostgreSQL SQLSTATE means, for the
// failures callers look for by code: a missing table or column, the constraints, division by
// zero, a bad number, a value too long, privileges, the password, a lost connection, syntax.
// message is the server's primary text: it tells a foreign key's two cases apart (a missing
// parent row, ORA-02291, or child rows still present, ORA-02292). Unmapped states give
// "ORA-00604".
QString oracleCodeForSqlState(const QString &sqlState, const QString &message);

// The text of a db::Error for a server failure: "ORA-nnnnn: " and the server's own primary text.
// A text that already starts with an Oracle code (raised that way by a server routine) is kept
// as it is.
QString oracleErrorText(const QString &sqlState, const QString &message);

// The text of a db::Error for a connection attempt that failed, from libpq's message (which never
// holds the password) given with the server's SQLSTATE (libpq's verbose form, "FATAL:  28P01:
// …", so that the server's language does not matter): ORA-01017 for a refused login (or when
// passwordNeeded: the server asked for a password and none was found), ORA-12154 for a missing
// database or an unknown host, ORA-01033 while the server starts or stops, ORA-00018 when it
// takes no more sessions, ORA-12170 when the attempt timed out, and ORA-12541 when nothing
// answered. A refused TLS connection gives ORA-29024 and a Portuguese sentence saying why (the
// certificate names another server, comes from an authority the address does not trust, the
// trusted authorities' file is missing, or the server takes no TLS). libpq's text follows the
// code, without the SQLSTATE and source lines.
QString oracleConnectErrorText(const QString &libpqMessage, bool passwordNeeded);

// The text of the db::Error for a server session that serves other clients between this one's
// statements (a pooler in transaction mode): in Portuguese, saying the pooler must run in session
// mode. A failure that shows the same (a prepared statement of the session gone or already there,
// the session's private table gone) is worded this way by oracleErrorText, never as rows of another
// session.
QString sharedServerSessionText();

// The driver's wording for the suite's servers: every failure as Oracle's code and the server's text,
// as the module's error dialog and its callers expect.
db::PostgresErrorTexts postgresOracleWording();

} // namespace server
