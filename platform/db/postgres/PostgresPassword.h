#pragma once
#include "platform/db/Export.h"

#include <QByteArray>
#include <QString>

struct pg_conn;

namespace db {

// The server's verifier (SCRAM-SHA-256) of password for user, computed on this side of
// connection so that the clear password never travels in a statement text; the copy of the
// password made for libpq is wiped. Empty when libpq cannot compute it (its message then says
// why); never throws.
NORVA_DB_EXPORT QByteArray postgresPasswordVerifier(pg_conn *connection, const QString &password, const QString &user);

} // namespace db
