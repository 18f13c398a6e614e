/*
 * Runs a bulk insert as one SQLite transaction: the constructor takes the write lock and drops the
 * balance trigger, add inserts rows and notes each position's earliest month, and finish rebuilds
 * balances from those months, recreates the trigger and commits. The open flag tells whether the
 * transaction is still this object's to end, so each failure path rolls back once. SQLite's schema
 * changes are transactional, so a rollback also restores the dropped trigger.
 */
#include "server/sqlite/MovementLoad.h"

#include "platform/db/Error.h"
#include "server/DateArithmetic.h"
#include "server/Schema.h"
#include "server/SqlResource.h"
#include "server/sqlite/OracleErrors.h"
#include "server/sqlite/SqliteConnection.h"

#include <QStringList>
#include <cmath>
#include <cstring>

namespace server {

namespace {

// The DDL of the schema NORVA_MAT, which makes the trigger a load leaves out (and nothing else
// that exists).
const char *materialsSchema()
{
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    for (int index = 0; index < count; ++index)
        if (std::strcmp(schemas[index].name, "NORVA_MAT") == 0)
            return schemas[index].tables;
    throw db::Error(QStringLiteral("ORA-00942: table or view does not exist"));
}

// The size passed is that of the UTF-8 bytes, not of the QString, which differ when the text has
// accents.
SqliteStatementHandle prepared(sqlite3 *database, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(database, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw db::Error(oracleErrorText(sqlite3_errcode(database), QString::fromUtf8(sqlite3_errmsg(database))));
    return SqliteStatementHandle(statement);
}

} // namespace

MovementLoad::MovementLoad(sqlite3 *handle) : database(handle)
{
    // IMMEDIATE takes the write lock here, so a competing writer is met before any row is loaded.
    executeSqlite(database, "BEGIN IMMEDIATE");
    open = true;
    try {
        executeSqlite(database, "DROP TRIGGER NORVA_MAT.MOVIMENTO_ESTOQUE_SALDO_INCLUI");
        insert = prepared(database, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE"
                                                   "(CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, DATA, TIPO_MOVIMENTO, QUANTIDADE) "
                                                   "VALUES (?1, ?2, ?3, ?4, ?5)"));
    } catch (...) {
        insert.reset();
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        open = false;
        throw;
    }
}

MovementLoad::~MovementLoad()
{
    // Uses sqlite3_exec and ignores its result, since a destructor must not throw.
    insert.reset();
    if (open)
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
}

void MovementLoad::fail()
{
    // The message is read first because the ROLLBACK below would overwrite the connection's last
    // error.
    const QString message = oracleErrorText(sqlite3_errcode(database), QString::fromUtf8(sqlite3_errmsg(database)));
    insert.reset();
    if (open)
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
    open = false;
    throw db::Error(message);
}

void MovementLoad::add(double material, double warehouse, double given, char type, double quantity)
{
    const double date = dates::wholeSeconds(given);
    // After a failure or a finished load the insert statement is gone, so this check must come
    // before its use.
    if (!open)
        throw db::Error(QStringLiteral("ORA-01002: fetch out of sequence"));
    sqlite3_stmt *statement = insert.get();
    sqlite3_bind_double(statement, 1, material);
    sqlite3_bind_double(statement, 2, warehouse);
    sqlite3_bind_double(statement, 3, date);
    // The length of 1 is needed because type is a single char with no terminating zero.
    sqlite3_bind_text(statement, 4, &type, 1, SQLITE_TRANSIENT);
    sqlite3_bind_double(statement, 5, quantity);
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (code != SQLITE_DONE)
        fail();
    // The month comes from the stored date, not from given, so it matches the row. Movements in
    // March, January and February leave January as the position's month; a refused row never gets
    // this far.
    const double month = dates::monthStart(date);
    auto [position, added] = firstMonths.try_emplace({material, warehouse}, month);
    if (!added && month < position->second)
        position->second = month;
}

void MovementLoad::refillKeptBalances()
{
    const QStringList statements = sqlStatements(QStringLiteral("sqlite/saldo_mensal_recalcula.sql"));
    SqliteStatementHandle remove = prepared(database, statements.at(0));
    SqliteStatementHandle fill = prepared(database, statements.at(1));
    // Both statements take the same three values and run in the resource's order for one position
    // before the next. They are compiled once and reset after each run so that they can be bound
    // again.
    for (const auto &[position, month] : firstMonths) {
        for (sqlite3_stmt *statement : {remove.get(), fill.get()}) {
            sqlite3_bind_double(statement, 1, position.first);
            sqlite3_bind_double(statement, 2, position.second);
            sqlite3_bind_double(statement, 3, month);
            const int code = sqlite3_step(statement);
            sqlite3_reset(statement);
            if (code != SQLITE_DONE)
                fail();
        }
    }
}

void MovementLoad::finish()
{
    if (!open)
        throw db::Error(QStringLiteral("ORA-01002: fetch out of sequence"));
    // From here the load cannot take more rows, whether or not the rest succeeds.
    insert.reset();
    try {
        refillKeptBalances();
        executeSqlite(database, materialsSchema());
        executeSqlite(database, "COMMIT");
    } catch (const db::Error &) {
        // When a refill step failed, fail() has already rolled back and cleared open; the check
        // avoids a second ROLLBACK.
        if (open)
            sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        open = false;
        throw;
    }
    open = false;
}

} // namespace server
