#include "server/postgres/RoutineExpressions.h"

#include "server/SqlResource.h"

#include <QHash>
#include <vector>

namespace server {

namespace {

// The routines written as expressions, with the names of their parameters in order (as the
// routines by name declare them).
struct ExpressionRoutine {
    const char *postgresName;
    std::vector<const char *> parameters;
};

const ExpressionRoutine expressionRoutines[] = {
    {"norva_mat.estoque_atual_almoxarifado", {"material", "almoxarifado", "dia"}},
    {"norva_mat.saidas", {"material", "inicio", "fim", "empresa"}},
    {"norva_mat.consumo_medio_desvio_padrao", {"material", "inicio", "fim", "almoxarifado"}},
};

// The resource's text cut at its argument placeholders (@ARGUMENT_1@ onwards). Each placeholder
// is filled with a character of Unicode's private use area, which no SQL text of ours holds, and
// the text is cut there.
RoutineExpression readExpression(const ExpressionRoutine &routine)
{
    const int arguments = int(routine.parameters.size());
    QHash<QString, QString> marks;
    for (int index = 0; index < arguments; ++index)
        marks.insert(QStringLiteral("ARGUMENT_%1").arg(index + 1), QString(QChar(0xE000 + index)));
    const QString text = sqlStatement(
        QStringLiteral("postgres/expressions/%1.sql").arg(QString::fromLatin1(routine.postgresName)), marks);
    RoutineExpression expression;
    for (const char *parameter : routine.parameters)
        expression.parameters << QString::fromLatin1(parameter);
    qsizetype start = 0;
    for (int index = 0; index < arguments; ++index) {
        const qsizetype mark = text.indexOf(QChar(0xE000 + index), start);
        expression.pieces << text.mid(start, mark - start);
        start = mark + 1;
    }
    expression.pieces << text.mid(start);
    return expression;
}

} // namespace

QString RoutineExpression::withArguments(const QStringList &texts) const
{
    QString text = pieces.front();
    for (qsizetype index = 1; index < pieces.size(); ++index)
        text += texts.at(index - 1) + pieces.at(index);
    return text;
}

const RoutineExpression *postgresRoutineExpression(const QString &postgresName)
{
    static const QHash<QString, RoutineExpression> expressions = [] {
        QHash<QString, RoutineExpression> read;
        for (const ExpressionRoutine &routine : expressionRoutines)
            read.insert(QString::fromLatin1(routine.postgresName), readExpression(routine));
        return read;
    }();
    const auto found = expressions.constFind(postgresName);
    return found == expressions.constEnd() ? nullptr : &found.value();
}

} // namespace server
