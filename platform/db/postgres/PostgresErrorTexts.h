#pragma once
#include "platform/db/Export.h"

#include <QString>
#include <functional>

namespace db {

// The text of a db::Error for a failure the server reported: from its SQLSTATE ("42P01") and its
// primary message. The driver puts the SQLSTATE in the error's code() whatever the text says.
using PostgresErrorText = std::function<QString(const QString &sqlState, const QString &message)>;

// The text of a db::Error for a connection attempt that failed: from libpq's message (in its
// verbose form, "FATAL:  28P01: …", which never holds the password) and whether the server asked
// for a password that none of libpq's places held.
using PostgresConnectErrorText = std::function<QString(const QString &libpqMessage, bool passwordNeeded)>;

// How the driver words its failures. A function left empty is the plain wording: the server's own
// text, or libpq's message without its source lines. A server that speaks for another dialect
// (the suite's Oracle codes, server/postgres) gives its own.
struct PostgresErrorTexts {
    PostgresErrorText server;
    PostgresConnectErrorText connect;
};

// errorTexts with every empty function replaced by the default wording; never throws.
NORVA_DB_EXPORT PostgresErrorTexts withDefaultWording(PostgresErrorTexts errorTexts);

} // namespace db
