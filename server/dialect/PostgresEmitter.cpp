#include "server/dialect/PostgresEmitter.h"

#include "server/Schema.h"
#include "server/postgres/RoutineExpressions.h"

namespace server {

QString PostgresEmitter::functionText(const DialectFunction &function) const
{
    return function.targetText(DialectTarget::Postgres);
}

QString PostgresEmitter::routineText(const ServerRoutine &routine) const
{
    return postgresRoutineName(QString::fromLatin1(routine.qualifiedName));
}

QString PostgresEmitter::sessionTableText(const QString &sharedName) const
{
    return sessionTableName(sharedName, DialectTarget::Postgres);
}

// A procedure step is a CALL, a function step a SELECT.
EmittedText PostgresEmitter::writeStep(const Node &node)
{
    EmittedText out;
    out.append(node.routine->procedure ? QStringLiteral("CALL ") : QStringLiteral("SELECT "));
    writeCallOf(routineText(*node.routine), node.children, out);
    return out;
}

// A call whose arguments read nothing but parameters, literals and other such calls is computed
// once per statement (a scalar subquery) rather than once per row: PostgreSQL may not fold the
// dialect's functions that read session settings.
void PostgresEmitter::writeCall(const Node &node, EmittedText &out)
{
    if (!node.flag || withinStatementConstant) {
        writeOwnCall(node, out);
        return;
    }
    withinStatementConstant = true;
    out.append(QStringLiteral("(SELECT "));
    writeOwnCall(node, out);
    out.append(QStringLiteral(")"));
    withinStatementConstant = false;
}

// The stock routines, which a statement calls once per row, are written as their expressions (a
// scalar subquery, each argument in it once), so that their queries are part of the statement's
// plan; the other routines are called by name.
void PostgresEmitter::writeRoutineCall(const Node &node, EmittedText &out)
{
    const RoutineExpression *expression = postgresRoutineExpression(routineText(*node.routine));
    if (!expression || expression->arguments() != int(node.children.size())) {
        Emitter::writeRoutineCall(node, out);
        return;
    }
    out.append(QStringLiteral("("));
    for (size_t index = 0; index < node.children.size(); ++index) {
        out.append(expression->pieces.at(qsizetype(index)));
        write(node.children[index], out);
    }
    out.append(expression->pieces.back());
    out.append(QStringLiteral(")"));
}

// PostgreSQL's GREATEST and LEAST skip nulls; Oracle's answer null when any argument is.
void PostgresEmitter::writeOwnCall(const Node &node, EmittedText &out)
{
    if ((node.text == u"GREATEST" || node.text == u"LEAST") && !node.children.empty()) {
        const QList<EmittedText> arguments = writeEach(node.children);
        out.append(QStringLiteral("(CASE WHEN "));
        for (qsizetype index = 0; index < arguments.size(); ++index) {
            out.append(index > 0 ? QStringLiteral(" OR (") : QStringLiteral("("));
            out.append(arguments[index]);
            out.append(QStringLiteral(") IS NULL"));
        }
        out.append(QStringLiteral(" THEN NULL ELSE ") + node.text + u'(');
        out.append(joined(arguments));
        out.append(QStringLiteral(") END)"));
        return;
    }
    Emitter::writeCall(node, out);
}

void PostgresEmitter::writeNullSafeEquality(const EmittedText &value, const EmittedText &search, EmittedText &out)
{
    out.append(QStringLiteral("("));
    out.append(value);
    out.append(QStringLiteral(") IS NOT DISTINCT FROM ("));
    out.append(search);
    out.append(QStringLiteral(")"));
}

// concat() skips nulls; numbers and dates become text as Oracle writes them; an empty result is null.
void PostgresEmitter::writeConcatenation(const Node &node, EmittedText &out)
{
    const QString toChar = dialectFunctionName("TO_CHAR", DialectFunction::Form::Call, DialectTarget::Postgres);
    out.append(QStringLiteral("NULLIF(") + dialectFunctionName("||", DialectFunction::Form::Helper, DialectTarget::Postgres)
               + u'(');
    for (size_t index = 0; index < node.children.size(); ++index) {
        if (index > 0)
            out.append(QStringLiteral(","));
        if (node.terms[index] == TermKind::Literal) {
            write(node.children[index], out);
            continue;
        }
        out.append(toChar + u'(');
        write(node.children[index], out);
        out.append(QStringLiteral(")"));
    }
    out.append(QStringLiteral("), '')"));
}

// PostgreSQL pulls a FROM subquery up into the query around it and then computes its expressions
// again at every place that reads them: a subquery that computes with functions (the report's
// months, balances and issues) is kept whole. A row source needs an alias.
void PostgresEmitter::writeSubquery(const Node &node, EmittedText &out)
{
    out.append(QStringLiteral("("));
    write(node.children.front(), out);
    out.append(node.fenced ? QStringLiteral(" OFFSET 0)") : QStringLiteral(")"));
    if (node.unnamed)
        out.append(QStringLiteral(" norva_subquery_%1 ").arg(node.index));
}

void PostgresEmitter::writeDialectWord(const Node &node, EmittedText &out)
{
    out.append(functionText(*node.function));
}

// A row's key for as long as it is not updated.
void PostgresEmitter::writeRowId(const Node &, EmittedText &out)
{
    out.append(QStringLiteral("ctid::text"));
}

void PostgresEmitter::writeDual(const Node &, EmittedText &out)
{
    out.append(QStringLiteral("oracle.dual"));
}

// LEVEL 1 always exists; LEVEL <= 2.5 gives 1 and 2, LEVEL < 3 also.
void PostgresEmitter::writeLevels(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::Levels && node.children.size() == 1); // the limit
    out.append(QStringLiteral("(SELECT generate_series(1, GREATEST(1, ")
               + (node.flag ? QStringLiteral("FLOOR(") : QStringLiteral("CEIL(")));
    write(node.children.front(), out);
    out.append((node.flag ? QStringLiteral(")") : QStringLiteral(") - 1"))
               + QStringLiteral(")::int) AS LEVEL) norva_levels "));
}

void PostgresEmitter::writeRowLimit(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::RowLimit && node.index >= 0 && node.index <= 2);
    out.append(QStringLiteral("("));
    if (node.index == 2) {
        out.append(node.text);
    } else {
        out.append(node.index == 0 ? QStringLiteral("GREATEST(0, FLOOR(") : QStringLiteral("GREATEST(0, CEIL("));
        write(node.children.front(), out);
        out.append(node.index == 0 ? QStringLiteral("))") : QStringLiteral(") - 1)"));
    }
    out.append(QStringLiteral(")::bigint"));
}

void PostgresEmitter::writeNothing(EmittedText &out)
{
    out.append(QStringLiteral("SELECT 0 WHERE false"));
}

// The filter as written fits any value, which keeps the server from using the column's index in a
// plan it keeps for every value; the statement picks "column = other" or "column = :P" by the
// bound value when it runs (statementForValues).
void PostgresEmitter::writeValueFilter(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::ValueFilter && node.children.size() == 4); // column, other, parameter, as written
    const QString column = write(node.children[0]).text();
    ValueFilter filter;
    filter.parameter = node.text;
    filter.everything = node.everything;
    filter.keepsAll = column + QStringLiteral(" = ") + write(node.children[1]).text();
    filter.keepsEqual = column + QStringLiteral(" = ") + write(node.children[2]).text();
    out.appendFilter(column + write(node.children[3]).text(), filter);
}

} // namespace server
