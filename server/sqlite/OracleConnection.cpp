/*
 * Runs a session on an in-memory SQLite database with the schema files of a folder attached to it.
 * Text given to prepare is translated and wrapped in an OracleStatement, which receives this
 * object as its OracleBackend; prepareText then makes the SQLite statement and runAsUnit puts a
 * transaction around a group of steps. The registered functions, the routines and this class share
 * one Session by address or reference. The constructor's order matters: attached files and private
 * tables come before the functions and rights that work on the same handle.
 */
#include "server/sqlite/OracleConnection.h"

#include "platform/db/Error.h"
#include "server/sqlite/DialectFunctions.h"
#include "server/dialect/TranslationCache.h"
#include "server/sqlite/OracleErrors.h"
#include "server/sqlite/SchemaFiles.h"
#include "server/OracleStatement.h"
#include "server/sqlite/SqliteStatement.h"
#include "server/Schema.h"
#include "server/sqlite/SqliteConnection.h"
#include "server/sqlite/StatementPool.h"

#include <QDir>

namespace server {

OracleConnection::OracleConnection(const QString &directory, const QString &user, double clockOffsetHours,
                                   RoleCheck roleCheck, Rights access)
    : folder(directory), database(openSqliteDatabase(QStringLiteral(":memory:"))), pool(std::make_shared<StatementPool>()),
      roleCheck(std::move(roleCheck))
{
    session.user = user.toUpper();
    session.clockOffsetHours = clockOffsetHours;
    sqlite3 *handle = database.get();
    // Oracle's rules: double quotes name identifiers only; LIKE is case-sensitive.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    executeSqlite(handle, "PRAGMA case_sensitive_like = ON");
    // Throws when a file is missing or refused. The destructor does not run then; the members
    // built so far, the database handle included, are released by their own destructors.
    attachSchemaFiles(handle, directory, SchemaAttach::Existing);
    // main is the in-memory database, so DUAL belongs to this session alone and no schema file is
    // written.
    executeSqlite(handle, "CREATE TABLE main.DUAL(DUMMY VARCHAR2(1)); INSERT INTO main.DUAL VALUES ('X')");
    executeSqlite(handle, sessionTablesDdl().constData());
    registerDialectFunctions(handle, &session);
    // ServerObjects keeps a reference to session and gives SQLite its own address as the
    // functions' user data, so both must stay in place while SQL can still call them.
    objects = std::make_unique<ServerObjects>(handle, session);
    objects->registerFunctions();
    rights = std::make_unique<SessionRights>(handle, access == Rights::Owner);
}

OracleConnection::~OracleConnection()
{
    objects.reset(); // its statements go before the database closes
    pool.reset();
    rights.reset();
}

std::unique_ptr<db::Statement> OracleConnection::prepare(const QString &sql)
{
    // The cast has to happen inside the class because OracleBackend is a private base.
    return std::make_unique<OracleStatement>(static_cast<OracleBackend &>(*this), cachedTranslation(sql));
}

std::unique_ptr<db::Statement> OracleConnection::prepareText(const QString &text, const Translation *result)
{
    // A step of a block comes without a translation of its own.
    const bool block = result == nullptr;
    // The lambda holds a plain pointer to the rights, so a statement must not report an error
    // after its session is gone.
    const SessionRights *access = rights.get();
    auto errorText = [access, block](int code, const QString &message) { return access->errorText(code, message, block); };
    auto statement = std::make_unique<SqliteStatement>(database.get(), text, ResultShape{}, errorText, pool);
    if (!result)
        return statement;
    // Column names are known once SQLite has prepared the text, so the statement starts with an
    // empty shape and gets the real one here. Names and kinds grow together: entry n of both
    // describes column n.
    ResultShape shape;
    for (int column = 0; column < statement->columnCount(); ++column) {
        const QString name = resultColumnName(statement->sqliteColumnName(column), *result);
        shape.names.append(name);
        shape.kinds.push_back(result->dateColumns.contains(name) ? db::Variant::Kind::DateTime : db::Variant::Kind::Null);
    }
    statement->setShape(std::move(shape));
    return statement;
}

namespace {

// Runs a transaction statement; throws db::Error in the server's style when SQLite refuses it.
void runTransactionStatement(sqlite3 *handle, const char *sql)
{
    // Code and message are read at once, before another call on the handle replaces them. A BEGIN
    // IMMEDIATE that waits in vain gives SQLITE_BUSY, which becomes ORA-00054.
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw db::Error(oracleErrorText(sqlite3_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle))));
}

} // namespace

void OracleConnection::runAsUnit(int, const std::function<void()> &run)
{
    sqlite3 *handle = database.get();
    // Outside a transaction the unit takes the write lock first, waiting its turn behind other
    // writers (the busy timeout): a unit that read first would be refused at its first write
    // whenever another session wrote in between, and Oracle makes a writer wait, never refuse.
    const bool own = sqlite3_get_autocommit(handle) != 0;
    // Stands outside the try: when the start itself fails there is nothing of this unit to undo.
    runTransactionStatement(handle, own ? "BEGIN IMMEDIATE" : "SAVEPOINT norva_block");
    try {
        run();
        // Inside the try, so a COMMIT that SQLite refuses is rolled back as well.
        runTransactionStatement(handle, own ? "COMMIT" : "RELEASE norva_block");
    } catch (...) {
        // Some failures make SQLite roll back by itself, which leaves no transaction to end.
        // ROLLBACK TO undoes the work but keeps the savepoint open, hence the RELEASE after it.
        // Results are ignored so that the first error is the one rethrown.
        if (!sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, own ? "ROLLBACK" : "ROLLBACK TO norva_block; RELEASE norva_block", nullptr, nullptr, nullptr);
        throw;
    }
}

std::unique_ptr<db::Connection> OracleConnection::openSibling()
{
    auto sibling = std::make_unique<OracleConnection>(folder, session.user, session.clockOffsetHours, roleCheck,
                                                      rights->owner() ? Rights::Owner : Rights::ThroughRole);
    Session &copy = sibling->session;
    copy.company = session.company;
    copy.nls = session.nls;
    copy.enabledRole = session.enabledRole;
    // The constructor made these rights before the role was copied, so they must be told of it.
    // The role is taken over without asking roleCheck for the password again.
    sibling->rights->roleChanged(!copy.enabledRole.isEmpty());
    return sibling;
}

void OracleConnection::setRole(const QString &role, const QString &password)
{
    if (role.isEmpty()) {
        session.enabledRole.clear();
        rights->roleChanged(false);
        return;
    }
    QString error;
    // Without a roleCheck each named role is refused. The throw comes before any change, so a
    // failed attempt leaves the earlier role enabled.
    if (!roleCheck || !roleCheck(role, password, error))
        throw db::Error(error.isEmpty() ? QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(role) : error);
    session.enabledRole = role;
    rights->roleChanged(true);
}

} // namespace server
