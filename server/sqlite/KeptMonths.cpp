/*
 * Answers questions about month-end balances, issues and warehouses from rows kept in memory,
 * going to SQLite only for what is not yet held. The balance and issue questions share one cache
 * of month rows per material and warehouse, filled by rowsFrom; the warehouse question has its own
 * cache per material and company. Both fill through readRows, and a failed read stores nothing, so
 * the next question tries again. Answers stay correct only if forget runs whenever the table may
 * have changed.
 */
#include "server/sqlite/KeptMonths.h"

#include "server/DateArithmetic.h"

namespace server {

namespace {

// A null statement has no connection to ask for a message, so that case gets a fixed text.
QString failure(sqlite3_stmt *statement)
{
    if (!statement)
        return QStringLiteral("ORA-00942: table or view does not exist");
    return QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
}

} // namespace

KeptMonths::KeptMonths(std::function<sqlite3_stmt *(const char *)> prepare) : prepare(std::move(prepare)) {}

void KeptMonths::forget()
{
    positions.clear();
    companies.clear();
}

bool KeptMonths::readRows(const char *sql, std::initializer_list<double> values,
                          const std::function<void(sqlite3_stmt *)> &row, QString &error)
{
    // The statement is shared between calls, so each call binds its values again and resets it on
    // the way out, after a failure too. A failure can come after some rows were already handed
    // over; callers discard what they collected.
    sqlite3_stmt *statement = prepare(sql);
    if (!statement) {
        error = failure(statement);
        return false;
    }
    int place = 0;
    for (const double value : values)
        sqlite3_bind_double(statement, ++place, value);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    if (code != SQLITE_DONE)
        error = failure(statement);
    sqlite3_reset(statement);
    return code == SQLITE_DONE;
}

const KeptMonths::Position *KeptMonths::rowsFrom(double material, double warehouse, double month, QString &error)
{
    const std::pair key{material, warehouse};
    // Held rows have no upper limit, so a hit needs only an early enough start: rows held from
    // March answer a question from May, while one from January reads everything again and replaces
    // the entry.
    if (const auto known = positions.find(key); known != positions.end() && known->second.from <= month)
        return &known->second;
    Position position;
    position.from = month;
    // The second search may find no row, which leaves closingBefore at 0.
    const bool read =
        readRows("SELECT MES, QUANTIDADE_FINAL, SAIDAS FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = ?1 "
                 "AND CODIGO_ALMOXARIFADO = ?2 AND MES >= ?3 ORDER BY MES",
                 {material, warehouse, month},
                 [&](sqlite3_stmt *rows) {
                     position.months.push_back({sqlite3_column_double(rows, 0), sqlite3_column_double(rows, 1),
                                                sqlite3_column_double(rows, 2)});
                 },
                 error)
        && readRows("SELECT QUANTIDADE_FINAL FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = ?1 "
                    "AND CODIGO_ALMOXARIFADO = ?2 AND MES < ?3 ORDER BY MES DESC LIMIT 1",
                    {material, warehouse, month},
                    [&](sqlite3_stmt *before) { position.closingBefore = sqlite3_column_double(before, 0); }, error);
    if (!read)
        return nullptr;
    return &(positions[key] = std::move(position));
}

bool KeptMonths::balanceBefore(double material, double warehouse, double month, double &balance, QString &error)
{
    // Read from the month before on, so that the issues of that month (a series asks for both)
    // come from the same rows.
    const Position *position = rowsFrom(material, warehouse, dates::addMonths(month, -1), error);
    if (!position)
        return false;
    // Held rows may start well before month, so the walk keeps the last closing below it. With
    // closings of 10 in January and 7 in March, the balance before March is 10 and before April 7.
    balance = position->closingBefore;
    for (const Month &row : position->months) {
        if (row.month >= month)
            break;
        balance = row.closing;
    }
    return true;
}

bool KeptMonths::issues(double material, double warehouse, double first, double last, double &total, QString &error)
{
    const Position *position = rowsFrom(material, warehouse, first, error);
    if (!position)
        return false;
    total = 0;
    // Rows are in month order, so the first one at last ends the sum; those before first are there
    // when an earlier question reached further back.
    for (const Month &row : position->months) {
        if (row.month >= last)
            break;
        if (row.month >= first)
            total += row.issues;
    }
    return true;
}

bool KeptMonths::warehousesWithMonths(double material, double company, std::vector<double> &warehouses,
                                      QString &error)
{
    const std::pair key{material, company};
    if (const auto known = companies.find(key); known != companies.end()) {
        warehouses = known->second;
        return true;
    }
    std::vector<double> found;
    if (!readRows("SELECT A.CODIGO_ALMOXARIFADO FROM NORVA_MAT.ALMOXARIFADO A WHERE A.CODIGO_EMPRESA = ?2 "
                  "AND EXISTS (SELECT 1 FROM NORVA_MAT.SALDO_MENSAL K WHERE K.CODIGO_MATERIAL = ?1 "
                  "AND K.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO)",
                  {material, company}, [&](sqlite3_stmt *row) { found.push_back(sqlite3_column_double(row, 0)); },
                  error))
        return false;
    // Copied out before the move empties found. An empty list is kept too, so a material without
    // months is not searched again.
    warehouses = found;
    companies.emplace(key, std::move(found));
    return true;
}

} // namespace server
