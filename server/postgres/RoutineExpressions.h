#pragma once
#include <QString>
#include <QStringList>

namespace server {

// A server routine that PostgreSQL gets as a scalar subquery written into the statement that
// calls it, rather than as a call: the stock routines, which a report calls in every statement,
// on every row. A call runs the routine's queries each with an executor of its own (about 15 µs
// a call); the subquery is planned with the statement and only scans again for the next row. The
// routine by name runs the same expression over its parameters, so both answer alike.
struct RoutineExpression {
    // The expression's text around its arguments: argument i (from 0) goes between pieces[i] and
    // pieces[i + 1]. Each argument is written once and computed once per call.
    QStringList pieces;
    // The names of the routine's parameters, in order.
    QStringList parameters;

    int arguments() const { return int(pieces.size()) - 1; }

    // The expression with the given texts as its arguments, in order (as many as it takes).
    QString withArguments(const QStringList &texts) const;
    // The expression over the routine's own parameters: the body of the routine by name.
    QString overParameters() const { return withArguments(parameters); }
};

// The expression of the routine PostgreSQL names postgresName ("norva_mat.saidas"); nullptr
// for a routine that is called by name. Read once from the server's SQL resources.
const RoutineExpression *postgresRoutineExpression(const QString &postgresName);

} // namespace server
