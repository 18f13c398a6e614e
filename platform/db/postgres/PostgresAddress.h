#pragma once
#include "platform/db/Export.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db {

// Where a PostgreSQL server is and how to connect to it, read by libpq from an address of the form
// "postgresql://USER@HOST:PORT,HOST2:PORT2/DATABASE?KEYWORD=VALUE&…" ("postgres://" too): every
// libpq connection keyword (sslmode, sslrootcert, target_session_attrs, connect_timeout, hostaddr,
// …) and several hosts, as libpq takes them. Every part may be left out: libpq fills it from its
// usual defaults (PGUSER, PGHOST, …) when it connects. The address never holds a password: the
// password comes from libpq's usual places (PGPASSWORD, ~/.pgpass) or from the driver's PASSWORD
// parameter.
struct NORVA_DB_EXPORT PostgresAddress {
    // Every connection keyword the address gives, in libpq's order, with its value as libpq read
    // it (percent-decoded): "host" and "port" hold comma-separated lists when there are several
    // hosts. Never "password" nor "sslpassword".
    QList<QPair<QString, QString>> keywords;

    // For naming the server (files, messages): the user, the first host, the first port (0:
    // libpq's default) and the database; empty where the address leaves it to libpq.
    QString user;
    QString host;
    int port = 0;
    QString database;

    // The value of keyword, empty when the address does not give it.
    QString value(const QString &keyword) const;
    // Gives keyword value, in place of the address's own value when it has one.
    void set(const QString &keyword, const QString &value);
    // The hosts the address names, in the order libpq tries them; one empty entry for an address
    // that leaves the host to libpq's default.
    QStringList hosts() const;

    // The address in its canonical form ("postgresql://USER@HOST:PORT,…/DATABASE?KEYWORD=VALUE…"),
    // with nothing secret in it (there never is).
    QString toString() const;
};

// True when text names a PostgreSQL server ("postgresql://…" or "postgres://…", any case)
// rather than a folder of the embedded server.
NORVA_DB_EXPORT bool isPostgresAddress(const QString &text);

// Reads an address with libpq (PQconninfoParse). Throws db::Error ("ORA-12154: …", with the reason
// in Portuguese) when the text is not such an address, when libpq does not read it (an unknown
// keyword, say), when a port is not a number from 1 to 65535, or when it carries a password (in
// the user part, or as a "password" or "sslpassword" keyword): the error text never repeats it.
NORVA_DB_EXPORT PostgresAddress parsePostgresAddress(const QString &text);

// A server as messages name it: an address in its canonical form (nothing secret in it; an
// address that does not read, which might hold a password, is not repeated), a folder as given.
NORVA_DB_EXPORT QString shownServerName(const QString &serverName);

} // namespace db
