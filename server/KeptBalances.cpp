/*
 * Rebuilds running stock balances from the movements and sets them against the stored monthly
 * rows. Two queries each give rows sorted by material, warehouse and month, and a merge walk takes
 * the lower key next, or both rows when the keys match. The running balance passes from month to
 * month within a position, so the result depends on both lists having the same order. Differences
 * are collected as data, and a separate function turns one into a Portuguese line.
 */
#include "server/KeptBalances.h"

#include "server/ConsoleText.h"
#include "server/DateArithmetic.h"

#include <cmath>
#include <tuple>

namespace server {

namespace {

// One month of a position: its key and its figures (the kept ones, or the movements' sums).
struct MonthRow {
    double material = 0;
    double warehouse = 0;
    double month = 0;
    double first = 0;  // kept: the balance at the month's end; movements: the month's change
    double second = 0; // the month's issues
};

auto positionOf(const MonthRow &row) { return std::make_tuple(row.material, row.warehouse); }
auto keyOf(const MonthRow &row) { return std::make_tuple(row.material, row.warehouse, row.month); }

// Every row of sql, read whole before the next statement runs (a PostgreSQL session runs one
// statement at a time).
std::vector<MonthRow> monthRows(db::Connection &session, const QString &sql)
{
    std::vector<MonthRow> rows;
    auto statement = session.prepare(sql);
    while (statement->step()) {
        // The month can arrive as a date or as a plain number; both become a day count, so that
        // keys from the two queries can compare equal.
        auto date = statement->value(2);
        rows.push_back({statement->value(0).toNumber(), statement->value(1).toNumber(),
                        date.kind() == db::Variant::Kind::DateTime ? date.toDateTime().days() : date.toNumber(),
                        statement->value(3).toNumber(), statement->value(4).toNumber()});
    }
    return rows;
}

bool agrees(double kept, double recomputed)
{
    // The floor of 1.0 keeps an absolute tolerance of 1e-9 near zero, where a purely relative one
    // would demand exact equality. For a recomputed 2,000,000 the allowance is 0.002.
    return std::fabs(kept - recomputed) <= 1e-9 * std::max(1.0, std::fabs(recomputed));
}

QString number(double value)
{
    return consoleText(db::Variant(value));
}

} // namespace

KeptBalanceRecount recountKeptBalances(db::Connection &session)
{
    // The same Oracle text on both servers; each translates it for itself.
    const std::vector<MonthRow> kept = monthRows(
        session, QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, MES, QUANTIDADE_FINAL, SAIDAS "
                                "FROM NORVA_MAT.SALDO_MENSAL ORDER BY CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, MES"));
    // Type 'E' adds to the balance and every other type subtracts, but only 'S' counts as issues:
    // an 'E' of 50 and an 'S' of 20 give a change of 30 and issues of 20.
    const std::vector<MonthRow> moved = monthRows(
        session, QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, TRUNC(DATA, 'MM') AS MES, "
                                "SUM(DECODE(TIPO_MOVIMENTO, 'E', QUANTIDADE, -QUANTIDADE)) AS VARIACAO, "
                                "SUM(DECODE(TIPO_MOVIMENTO, 'S', QUANTIDADE, 0)) AS SAIDAS "
                                "FROM NORVA_MAT.MOVIMENTO_ESTOQUE "
                                "GROUP BY CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, TRUNC(DATA, 'MM') "
                                "ORDER BY 1, 2, 3"));
    KeptBalanceRecount recount;
    // Both lists in key order: walk them together, carrying each position's balance.
    size_t keptIndex = 0, movedIndex = 0;
    double balance = 0;
    // NaN equals nothing, so the first row always starts a new position.
    std::tuple<double, double> position{std::nan(""), std::nan("")};
    while (keptIndex < kept.size() || movedIndex < moved.size()) {
        // Equal keys make both flags true, and an exhausted list leaves the other to be taken, so
        // each pass advances at least one index and the loop ends.
        const bool takeKept = movedIndex == moved.size()
                              || (keptIndex < kept.size() && keyOf(kept[keptIndex]) <= keyOf(moved[movedIndex]));
        const bool takeMoved = keptIndex == kept.size()
                               || (movedIndex < moved.size() && keyOf(moved[movedIndex]) <= keyOf(kept[keptIndex]));
        const MonthRow &row = takeKept ? kept[keptIndex] : moved[movedIndex];
        if (positionOf(row) != position) {
            position = positionOf(row);
            balance = 0;
        }
        // A month with only a kept row keeps the carried balance and zero issues. With changes of
        // +80 in January and -30 in March, a kept February row must hold 80 and 0.
        double issues = 0;
        if (takeMoved) {
            balance += moved[movedIndex].first;
            issues = moved[movedIndex].second;
        }
        ++recount.monthsCompared;
        KeptBalanceDifference difference{row.material, row.warehouse, row.month, {}, {}, balance, issues};
        if (takeKept) {
            difference.keptBalance = kept[keptIndex].first;
            difference.keptIssues = kept[keptIndex].second;
        }
        // The test of takeKept comes first because the optionals are empty without a kept row and
        // must not be dereferenced.
        if (!takeKept || !agrees(*difference.keptBalance, balance) || !agrees(*difference.keptIssues, issues))
            recount.differences.push_back(difference);
        if (takeKept)
            ++keptIndex;
        if (takeMoved)
            ++movedIndex;
    }
    return recount;
}

QString keptBalanceDifferenceText(const KeptBalanceDifference &difference)
{
    const QDate month = dates::calendarDate(difference.month);
    // Only keptBalance is tested, so keptIssues must be set whenever it is, as the recount does.
    const QString kept = difference.keptBalance
                             ? QStringLiteral("guardado %1 (saídas %2)").arg(number(*difference.keptBalance), number(*difference.keptIssues))
                             : QStringLiteral("guardado: nenhum");
    return QStringLiteral("Material %1, almoxarifado %2, %3: %4, recalculado %5 (saídas %6)")
        .arg(number(difference.material), number(difference.warehouse), month.toString(QStringLiteral("MM/yyyy")), kept,
             number(difference.balance), number(difference.issues));
}

} // namespace server
