/*
 * Maps a SQLite failure to an Oracle-style text, looking at the message first and at the result
 * code only when no message test fits. The first match wins, so the order of the tests is part of
 * the result. A failure that matches nothing still keeps SQLite's own words inside the general
 * error at the end.
 */
#include "server/sqlite/OracleErrors.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace server {

QString oracleErrorText(int sqliteCode, const QString &message)
{
    // Errors raised by the server's own routines, such as the ORA-20100 of a refused posting,
    // reach the caller in their own words this way.
    if (message.startsWith(u"ORA-"))
        return message;
    // Gives what follows the prefix, in upper case: "no such column: saldo" yields SALDO.
    auto after = [&](const QString &prefix) { return message.mid(prefix.size()).trimmed().toUpper(); };
    if (message.startsWith(u"no such table:"))
        return QStringLiteral("ORA-00942: table or view does not exist");
    if (message.startsWith(u"no such column:"))
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(after(QStringLiteral("no such column:")));
    if (message.startsWith(u"no such function:")) {
        QString name = after(QStringLiteral("no such function:"));
        // Drops the NORVA_ prefix unless MAT__, FIS__ or another underscore follows: NORVA_ABC
        // becomes ABC, while NORVA__ABC and NORVA_MAT__ABC stay whole. The pattern is in upper
        // case and relies on after() having converted the name.
        name.remove(QRegularExpression(QStringLiteral("^NORVA_(?!MAT__|FIS__|_)")));
        return QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(name);
    }
    if (message.startsWith(u"wrong number of arguments"))
        return QStringLiteral("ORA-00909: invalid number of arguments");
    // Everything after the first colon goes into the parentheses. SQLite lists columns there, so
    // the text shows T.A, T.B rather than a constraint's name.
    if (message.startsWith(u"UNIQUE constraint failed:") || message.startsWith(u"PRIMARY KEY constraint failed"))
        return QStringLiteral("ORA-00001: unique constraint (%1) violated").arg(message.section(u':', 1).trimmed().toUpper());
    if (message.startsWith(u"NOT NULL constraint failed:"))
        return QStringLiteral("ORA-01400: cannot insert NULL into (%1)").arg(after(QStringLiteral("NOT NULL constraint failed:")));
    if (message.startsWith(u"CHECK constraint failed"))
        return QStringLiteral("ORA-02290: check constraint violated");
    if (message.startsWith(u"no parameter named"))
        return QStringLiteral("ORA-01036: illegal variable name/number");
    if (message.startsWith(u"more than one statement"))
        return QStringLiteral("ORA-00911: invalid character");
    if (message.startsWith(u"misuse of aggregate") || message.startsWith(u"misuse of window"))
        return QStringLiteral("ORA-00934: group function is not allowed here");
    // Searched anywhere in the message because SQLite puts the offending word first, as in: near
    // "FORM": syntax error.
    if (message.contains(u"syntax error") || message.startsWith(u"incomplete input") || message == u"empty statement"
        || message.startsWith(u"unrecognized token"))
        return QStringLiteral("ORA-00900: invalid SQL statement");
    if (message.contains(u"ambiguous column name"))
        return QStringLiteral("ORA-00918: column ambiguously defined");
    // The low byte of an extended result code is its primary code: 267 & 0xff is 11,
    // SQLITE_CORRUPT. The mask lets the detailed variants match too.
    if ((sqliteCode & 0xff) == SQLITE_INTERRUPT)
        return QStringLiteral("ORA-01013: user requested cancel of current operation");
    if ((sqliteCode & 0xff) == SQLITE_CORRUPT || (sqliteCode & 0xff) == SQLITE_NOTADB)
        return QStringLiteral("ORA-01578: ORACLE data block corrupted (%1)").arg(message);
    if ((sqliteCode & 0xff) == SQLITE_FULL)
        return QStringLiteral("ORA-01653: unable to extend table (%1)").arg(message);
    if (sqliteCode == SQLITE_BUSY || sqliteCode == SQLITE_LOCKED)
        return QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    if (sqliteCode == SQLITE_READONLY || sqliteCode == SQLITE_PERM || sqliteCode == SQLITE_AUTH)
        return QStringLiteral("ORA-01031: insufficient privileges");
    return QStringLiteral("ORA-00604: error occurred at recursive SQL level 1\nORA-00600: internal error code, arguments: [%1]").arg(message);
}

} // namespace server
