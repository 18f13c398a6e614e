#include "server/sqlite/KeptMonths.h"

#include "server/DateArithmetic.h"

namespace server {

namespace {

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

const KeptMonths::Position *KeptMonths::rowsFrom(double material, double warehouse, double month, QString &error)
{
    const std::pair key{material, warehouse};
    if (const auto known = positions.find(key); known != positions.end() && known->second.from <= month)
        return &known->second;
    Position position;
    position.from = month;
    sqlite3_stmt *rows = prepare(
        "SELECT MES, QUANTIDADE_FINAL, SAIDAS FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = ?1 "
        "AND CODIGO_ALMOXARIFADO = ?2 AND MES >= ?3 ORDER BY MES");
    if (!rows) {
        error = failure(rows);
        return nullptr;
    }
    sqlite3_bind_double(rows, 1, material);
    sqlite3_bind_double(rows, 2, warehouse);
    sqlite3_bind_double(rows, 3, month);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(rows)) == SQLITE_ROW)
        position.months.push_back(
            {sqlite3_column_double(rows, 0), sqlite3_column_double(rows, 1), sqlite3_column_double(rows, 2)});
    if (code != SQLITE_DONE)
        error = failure(rows);
    sqlite3_reset(rows);
    if (code != SQLITE_DONE)
        return nullptr;

    sqlite3_stmt *before = prepare(
        "SELECT QUANTIDADE_FINAL FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = ?1 "
        "AND CODIGO_ALMOXARIFADO = ?2 AND MES < ?3 ORDER BY MES DESC LIMIT 1");
    if (!before) {
        error = failure(before);
        return nullptr;
    }
    sqlite3_bind_double(before, 1, material);
    sqlite3_bind_double(before, 2, warehouse);
    sqlite3_bind_double(before, 3, month);
    code = sqlite3_step(before);
    if (code == SQLITE_ROW)
        position.closingBefore = sqlite3_column_double(before, 0);
    else if (code != SQLITE_DONE)
        error = failure(before);
    sqlite3_reset(before);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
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
    sqlite3_stmt *statement = prepare(
        "SELECT A.CODIGO_ALMOXARIFADO FROM NORVA_MAT.ALMOXARIFADO A WHERE A.CODIGO_EMPRESA = ?2 "
        "AND EXISTS (SELECT 1 FROM NORVA_MAT.SALDO_MENSAL K WHERE K.CODIGO_MATERIAL = ?1 "
        "AND K.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO)");
    if (!statement) {
        error = failure(statement);
        return false;
    }
    sqlite3_bind_double(statement, 1, material);
    sqlite3_bind_double(statement, 2, company);
    std::vector<double> found;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        found.push_back(sqlite3_column_double(statement, 0));
    if (code != SQLITE_DONE)
        error = failure(statement);
    sqlite3_reset(statement);
    if (code != SQLITE_DONE)
        return false;
    warehouses = found;
    companies.emplace(key, std::move(found));
    return true;
}

} // namespace server
