#include "server/sqlite/SqliteConnection.h"

#include "platform/db/Error.h"
#include "server/sqlite/SqliteStatement.h"

namespace server {

SqliteDatabaseHandle openSqliteDatabase(const QString &path)
{
    sqlite3 *opened = nullptr;
    // A session belongs to one thread at a time (the user-interface thread): SQLite's own locking
    // per call would only cost time. A name that starts with "file:" is read as a URI, so that the
    // schema files of a server are attached with mode=rw: never created where they are missing.
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &opened,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                                     nullptr);
    SqliteDatabaseHandle database(opened);
    if (code != SQLITE_OK) {
        const QString message = opened ? QString::fromUtf8(sqlite3_errmsg(opened))
                                       : QStringLiteral("out of memory");
        throw db::Error(QStringLiteral("cannot open %1: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(opened, 0);
    sqlite3_busy_timeout(opened, 5000);
    return database;
}

SqliteConnection::SqliteConnection(const QString &path, const QString &user)
    : database(openSqliteDatabase(path)), user(user)
{
}

std::unique_ptr<db::Statement> SqliteConnection::prepare(const QString &sql)
{
    return std::make_unique<SqliteStatement>(database.get(), sql);
}

void executeSqlite(sqlite3 *database, const QByteArray &script)
{
    char *message = nullptr;
    const int code = sqlite3_exec(database, script.constData(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_free(message);
        throw db::Error(text);
    }
}

void SqliteConnection::execute(const QString &script)
{
    executeSqlite(database.get(), script.toUtf8());
}

std::unique_ptr<db::Connection> openSqliteFile(const QString &path)
{
    return std::make_unique<SqliteConnection>(path);
}

} // namespace server
