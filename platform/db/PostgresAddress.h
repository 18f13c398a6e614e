#pragma once
#include "platform/db/Export.h"

#include <QList>
#include <QPair>
#include <QString>

namespace db {

// Where a PostgreSQL server is and whom to connect as, read from an address of the form
// "postgresql://USER@HOST:PORT/DATABASE" ("postgres://" too). Every part may be left out: libpq
// fills it from its usual defaults (PGUSER, PGHOST, …). The address never holds a password: the
// password comes from libpq's usual places (PGPASSWORD, ~/.pgpass) or from the driver's
// PASSWORD parameter.
struct NORVA_DB_EXPORT PostgresAddress {
    QString user;     // percent-decoded; empty: libpq's default
    QString host;     // a name, an IPv4 address or an IPv6 address without brackets; empty: default
    int port = 0;     // 0: libpq's default
    QString database; // percent-decoded; empty: libpq's default
    // Further libpq connection keywords given after "?" (sslmode=require, …), in order.
    QList<QPair<QString, QString>> options;

    // The address in its canonical form, with nothing secret in it (there never is).
    QString toString() const;
};

// True when text names a PostgreSQL server ("postgresql://…" or "postgres://…", any case)
// rather than a folder of the embedded server.
NORVA_DB_EXPORT bool isPostgresAddress(const QString &text);

// Reads an address. Throws db::Error ("ORA-12154: …", with the reason in Portuguese) when the text
// is not such an address, when its port is not a number from 1 to 65535, or when it carries a
// password (in the user part or as a "password" option): the error text never repeats it.
NORVA_DB_EXPORT PostgresAddress parsePostgresAddress(const QString &text);

// A server as messages name it: an address in its canonical form (nothing secret in it; an
// address that does not read, which might hold a password, is not repeated), a folder as given.
NORVA_DB_EXPORT QString shownServerName(const QString &serverName);

} // namespace db
