#pragma once
#include <sqlite3.h>

#include <QString>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace server {

// The kept month rows (NORVA_MAT.SALDO_MENSAL) of the positions one statement reads. A statement
// asks of the same material month after month (a series: one row per month); each position's
// rows are read once, from the earliest month asked of it on, and every later question is
// answered from them. Valid while the kept rows do not change: forget() at every statement's
// start. Every answer equals the same search on the table, summed in the same order.
class KeptMonths {
public:
    // prepare gives a statement of the routines', prepared once and reset after each use (null
    // when it cannot be prepared).
    explicit KeptMonths(std::function<sqlite3_stmt *(const char *)> prepare);

    // The closing quantity of the position's latest kept month before month (a month's first
    // day, as a day number), 0 when it has none. False, with error set, when the search fails.
    bool balanceBefore(double material, double warehouse, double month, double &balance, QString &error);

    // The kept issues of the position's months from first to before last (months' first days),
    // summed in month order; 0 without any. False, with error set, when the search fails.
    bool issues(double material, double warehouse, double first, double last, double &total, QString &error);

    // The company's warehouses in which the material has any kept month, in the order the
    // warehouse table gives them. False, with error set, when the search fails.
    bool warehousesWithMonths(double material, double company, std::vector<double> &warehouses, QString &error);

    // Forgets every row read: the kept rows may have changed.
    void forget();

private:
    struct Month {
        double month;
        double closing;
        double issues;
    };
    // A position's rows from a month on, with the closing quantity of its latest month before.
    struct Position {
        double from = 0;
        double closingBefore = 0;
        std::vector<Month> months;
    };

    // Runs sql with values bound to ?1, ?2, … and hands row each row; false, with error set, when
    // it fails.
    bool readRows(const char *sql, std::initializer_list<double> values, const std::function<void(sqlite3_stmt *)> &row,
                  QString &error);
    // The position's rows from month on (read again from there when they start later); null, with
    // error set, when the search fails.
    const Position *rowsFrom(double material, double warehouse, double month, QString &error);

    std::function<sqlite3_stmt *(const char *)> prepare;
    std::map<std::pair<double, double>, Position> positions;
    std::map<std::pair<double, double>, std::vector<double>> companies; // (material, company)
};

} // namespace server
