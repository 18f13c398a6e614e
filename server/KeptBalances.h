#pragma once
#include "platform/db/Connection.h"

#include <QString>
#include <optional>
#include <vector>

namespace server {

// One month of a stock position whose kept month-end figures (NORVA_MAT.SALDO_MENSAL) differ from
// the ones its movements give.
struct KeptBalanceDifference {
    double material = 0;
    double warehouse = 0;
    double month = 0;                   // the month's first day, as days since 30/12/1899
    std::optional<double> keptBalance;  // absent when the server keeps no row for the month
    std::optional<double> keptIssues;
    double balance = 0;                 // recomputed from the movements
    double issues = 0;
};

// What a recount of the kept balances found: the months compared and the ones that differ, in
// material, warehouse and month order.
struct KeptBalanceRecount {
    qint64 monthsCompared = 0;
    std::vector<KeptBalanceDifference> differences;
};

// Recomputes every kept month-end balance and month's issues from the movements, through session
// (a session of either server that reads NORVA_MAT), and compares: a kept row must exist for each
// month with movements and hold the balance at its end and its issues; a kept row of a month left
// without movements must hold the balance carried over and no issues. Figures agree when they
// differ by no more than the rounding of a sum of doubles (a billionth of their size). Throws
// db::Error with the server's text.
KeptBalanceRecount recountKeptBalances(db::Connection &session);

// The line norvadb check prints for a difference: "Material 12, almoxarifado 11, 03/2026: guardado
// 150 (saídas 20), recalculado 140 (saídas 20)"; a missing row reads "guardado: nenhum".
QString keptBalanceDifferenceText(const KeptBalanceDifference &difference);

} // namespace server
