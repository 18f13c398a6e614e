#include "server/demo/PostgresDemoData.h"

#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/demo/DemoData.h"
#include "server/Schema.h"
#include "server/Server.h"
#include "server/sqlite/SqliteHandles.h"
#include "server/postgres/AdminStatements.h"

#include <QTemporaryDir>
#include <vector>

namespace server {

namespace {

// The share of the work (in percent) that making the rows takes; the copy takes the rest.
constexpr int generationShare = 60;

struct SourceTable {
    QString name; // "NORVA_MAT.MATERIAL"
    qint64 rows = 0;
};

SqliteStatementHandle prepareSqlite(sqlite3 *database, const QString &sql)
{
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(database, sql.toUtf8().constData(), -1, &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        throw db::Error(QString::fromUtf8(sqlite3_errmsg(database)));
    }
    return SqliteStatementHandle(prepared);
}

// The tables of the embedded server that PostgreSQL holds too, with their row counts: every
// table but the users' password digests (PostgreSQL's login roles hold them), the
// session-private ones, the kept month-end balances (PostgreSQL's triggers keep its own as the
// movements arrive) and the embedded server's own search indexes (virtual tables and the tables
// that hold them).
std::vector<SourceTable> sourceTables(sqlite3 *database)
{
    std::vector<SourceTable> found;
    int count = 0;
    const SchemaFile *schemas = schemaFiles(count);
    for (int index = 0; index < count; ++index) {
        const QString schema = QString::fromLatin1(schemas[index].name);
        SqliteStatementHandle names = prepareSqlite(
            database, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT IN (SELECT name FROM"
                                     " pragma_table_list WHERE schema = '%1' AND type <> 'table') ORDER BY name")
                          .arg(schema));
        while (sqlite3_step(names.get()) == SQLITE_ROW) {
            const QString table = schema + u'.'
                                  + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(names.get(), 0))).toUpper();
            if (table == u"NORVA.USUARIO" || table == u"NORVA_MAT.SALDO_MENSAL" || !sessionTableName(table).isEmpty())
                continue;
            SqliteStatementHandle rows = prepareSqlite(database, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
            sqlite3_step(rows.get());
            found.push_back({table, sqlite3_column_int64(rows.get(), 0)});
        }
    }
    return found;
}

// The value of a column of the current row: dates (REAL days in the embedded server) as
// date-times, so that PostgreSQL receives timestamps.
db::Variant columnValue(sqlite3_stmt *rows, int column, bool isDate)
{
    switch (sqlite3_column_type(rows, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const double number = sqlite3_column_double(rows, column);
        return isDate ? db::Variant(db::DateTime(number)) : db::Variant(number);
    }
    case SQLITE_BLOB:
        return db::Variant::fromBytes(QByteArray(static_cast<const char *>(sqlite3_column_blob(rows, column)),
                                                 sqlite3_column_bytes(rows, column)));
    default:
        return db::Variant::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, column)),
                                     sqlite3_column_bytes(rows, column));
    }
}

} // namespace

void addPostgresDemoData(db::PostgresConnection &admin, quint32 seed, const QString &user, const QDate &lastDay,
                         const std::function<void(int)> &progress, int materials, int years)
{
    int shown = -1;
    auto report = [&](int percent) {
        if (progress && percent > shown) {
            shown = percent;
            progress(percent);
        }
    };
    QTemporaryDir folder;
    if (!folder.isValid())
        throw db::Error(QStringLiteral("Não foi possível criar uma pasta temporária para os dados de demonstração: %1")
                            .arg(folder.errorString()));
    const QString directory = folder.filePath(QStringLiteral("servidor"));
    const Credentials credentials = Server::create(directory, user);
    const auto source = Server::open(directory).connectAsOwner(credentials.user);
    sqlite3 *database = source->handle();
    addDemoData(database, seed, user, lastDay, [&](int percent) { report(percent * generationShare / 100); }, materials, years);

    const std::vector<SourceTable> tables = sourceTables(database);
    qint64 total = 0;
    for (const SourceTable &table : tables)
        total += table.rows;
    qint64 copied = 0;
    inTransaction(admin, [&] {
        for (const SourceTable &table : tables) {
            SqliteStatementHandle rows = prepareSqlite(database, QStringLiteral("SELECT * FROM %1").arg(table.name));
            QStringList columns;
            std::vector<bool> dates;
            for (int column = 0; column < sqlite3_column_count(rows.get()); ++column) {
                const QString name = QString::fromUtf8(sqlite3_column_name(rows.get(), column)).toUpper();
                columns << name.toLower();
                dates.push_back(isDateColumnName(name));
            }
            admin.copyRows(table.name.toLower(), columns, [&](std::vector<db::Variant> &row) {
                const int code = sqlite3_step(rows.get());
                if (code == SQLITE_DONE)
                    return false;
                if (code != SQLITE_ROW)
                    throw db::Error(QString::fromUtf8(sqlite3_errmsg(database)));
                for (int column = 0; column < int(columns.size()); ++column)
                    row.push_back(columnValue(rows.get(), column, dates[size_t(column)]));
                if (++copied % 5000 == 0)
                    report(generationShare + int(copied * (99 - generationShare) / std::max<qint64>(total, 1)));
                return true;
            });
        }
    });
    // Fresh statistics, so that the first queries already find the indexes worth their while; and
    // the new rows vacuumed now rather than by the server's own vacuum during the first reports.
    for (const SourceTable &table : tables)
        runStatement(admin, QStringLiteral("VACUUM (ANALYZE) %1").arg(table.name.toLower()));
    // The kept balances the triggers wrote as the movements arrived, likewise.
    runStatement(admin, QStringLiteral("VACUUM (ANALYZE) norva_mat.saldo_mensal"));
    runStatement(admin, QStringLiteral("VACUUM (ANALYZE) norva_mat.saldo_mensal_posicao"));
    report(100);
}

} // namespace server
