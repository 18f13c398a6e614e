#pragma once
#include "platform/db/Connection.h"
#include "server/sqlite/SqliteHandles.h"

#include <QString>
#include <memory>

namespace server {

// A connection to one SQLite database file that runs plain SQLite SQL through the connection
// layer: parameters are ":NAME" tokens bound by name without regard to case, numbers come back as
// doubles, dates (columns declared DATE/DATETIME/TIMESTAMP) as db::DateTime stored as REAL days
// since 30/12/1899.
class SqliteConnection : public db::Connection {
public:
    // Opens (creating when absent) the database file at path; throws db::Error when it cannot.
    explicit SqliteConnection(const QString &path, const QString &user = QString());

    std::unique_ptr<db::Statement> prepare(const QString &sql) override;
    QString sessionUser() const override { return user; }

    // Runs a script of statements separated by semicolons, without parameters or results.
    // Throws db::Error with SQLite's message on the first failure.
    void execute(const QString &script);
    sqlite3 *handle() const { return database.get(); }

private:
    SqliteDatabaseHandle database;
    QString user;
};

// Opens the SQLite file at path as a plain connection (created when absent).
std::unique_ptr<db::Connection> openSqliteFile(const QString &path);

// Runs a script of statements on database; throws db::Error with SQLite's message on the first
// failure.
void executeSqlite(sqlite3 *database, const QByteArray &script);

// Opens a SQLite database with the settings every connection of the server uses (busy timeout,
// foreign keys, case-sensitive LIKE off by default). Throws db::Error when it cannot.
SqliteDatabaseHandle openSqliteDatabase(const QString &path);

} // namespace server
