#include "server/dialect/SqliteEmitter.h"

#include "server/Schema.h"

namespace server {

namespace {

QString helperName(const char *oracleName)
{
    return dialectFunctionName(oracleName, DialectFunction::Form::Helper, DialectTarget::Sqlite);
}

} // namespace

QString SqliteEmitter::functionText(const DialectFunction &function) const
{
    return function.targetText(DialectTarget::Sqlite);
}

QString SqliteEmitter::routineText(const ServerRoutine &routine) const
{
    return QString::fromLatin1(routine.sqliteName);
}

QString SqliteEmitter::sessionTableText(const QString &sharedName) const
{
    return sessionTableName(sharedName, DialectTarget::Sqlite);
}

EmittedText SqliteEmitter::writeStep(const Node &node)
{
    EmittedText out;
    out.append(QStringLiteral("SELECT "));
    writeCallOf(routineText(*node.routine), node.children, out);
    return out;
}

// Oracle's comparison through a helper.
void SqliteEmitter::writeNullSafeEquality(const EmittedText &value, const EmittedText &search, EmittedText &out)
{
    out.append(helperName("DECODE") + u'(');
    out.append(value);
    out.append(QStringLiteral(","));
    out.append(search);
    out.append(QStringLiteral(")"));
}

// One helper call for the chain, which skips nulls; a date term in the session's format.
void SqliteEmitter::writeConcatenation(const Node &node, EmittedText &out)
{
    out.append(helperName("||") + u'(');
    for (size_t index = 0; index < node.children.size(); ++index) {
        if (index > 0)
            out.append(QStringLiteral(","));
        if (node.terms[index] == TermKind::Date) {
            out.append(helperName("TO_CHAR") + u'(');
            write(node.children[index], out);
            out.append(QStringLiteral(")"));
        } else {
            write(node.children[index], out);
        }
    }
    out.append(QStringLiteral(")"));
}

void SqliteEmitter::writeSubquery(const Node &node, EmittedText &out)
{
    out.append(QStringLiteral("("));
    write(node.children.front(), out);
    out.append(QStringLiteral(")"));
}

void SqliteEmitter::writeDialectWord(const Node &node, EmittedText &out)
{
    out.append(functionText(*node.function) + QStringLiteral("()"));
}

void SqliteEmitter::writeRowId(const Node &node, EmittedText &out)
{
    out.append(reader.text(node.range));
}

void SqliteEmitter::writeDual(const Node &node, EmittedText &out)
{
    out.append(reader.text(node.range));
}

// LEVEL 1 always exists; LEVEL <= 2.5 gives 1 and 2, LEVEL < 3 also.
void SqliteEmitter::writeLevels(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::Levels && node.children.size() == 1); // the limit
    out.append(QStringLiteral("(WITH RECURSIVE norva_levels(LEVEL) AS (SELECT 1 UNION ALL SELECT LEVEL + 1 FROM "
                              "norva_levels WHERE LEVEL < ("));
    write(node.children.front(), out);
    out.append(QStringLiteral(")") + (node.flag ? QString() : QStringLiteral(" - 1"))
               + QStringLiteral(") SELECT LEVEL FROM norva_levels) "));
}

// Oracle numbers the rows in the order their source gives them (an ordered subquery gives its top
// rows). SQLite merges a subquery with a LIMIT into the query around it, whose ORDER BY then picks
// which rows the limit keeps; an OFFSET keeps the limited rows a query of their own.
void SqliteEmitter::writeRowLimit(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::RowLimit && node.index >= 0 && node.index <= 2);
    if (node.index == 2) {
        out.append(node.text);
    } else {
        out.append(node.index == 0 ? QStringLiteral("MAX(0, FLOOR(") : QStringLiteral("MAX(0, CEIL("));
        write(node.children.front(), out);
        out.append(node.index == 0 ? QStringLiteral("))") : QStringLiteral(") - 1)"));
    }
    out.append(QStringLiteral(" OFFSET 0"));
}

void SqliteEmitter::writeNothing(EmittedText &out)
{
    out.append(QStringLiteral("SELECT 0 WHERE 0"));
}

// "C = DECODE(:P, 0, C, :P)" (C when P is 0, else P) as a range on C whose bounds do not depend on
// the row, so that an index on C serves it: every non-null C when P matches, C = P otherwise.
// SQLite's ordering of types makes the bounds (every number is above -9e999, every text below x'').
void SqliteEmitter::writeBoundsFilter(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::BoundsFilter && node.children.size() == 3); // column, value, n
    const EmittedText value = write(node.children[1]), all = write(node.children[2]);
    // One bound: beyond every value when value is all, else value itself.
    const auto bound = [&](const QString &beyond) {
        out.append(QStringLiteral("(CASE WHEN "));
        writeNullSafeEquality(value, all, out);
        out.append(QStringLiteral(" THEN ") + beyond + QStringLiteral(" ELSE "));
        out.append(value);
        out.append(QStringLiteral(" END)"));
    };
    write(node.children[0], out);
    out.append(QStringLiteral(" BETWEEN "));
    bound(QStringLiteral("-9e999"));
    out.append(QStringLiteral(" AND "));
    bound(QStringLiteral("x''"));
}

// "(unlikely(u >= 'ABC') AND unlikely(u < 'ABD') AND u LIKE 'ABC%')", u the call: the range lets an
// index on the call serve a search by the start of a text, and the LIKE, kept, answers exactly as
// before. Without statistics SQLite rates this range no better than any other range of the
// statement (the lookups' optional family filter covers every row): unlikely(), which changes no
// value, tells it that a typed start keeps few rows.
void SqliteEmitter::writePrefixSearch(const Node &node, EmittedText &out)
{
    Q_ASSERT(node.kind == NodeKind::PrefixSearch && node.children.size() == 3); // the call, the two bounds
    const QString operand = write(node.children.front()).text();
    const QString &lower = node.children[1].text, &upper = node.children[2].text;
    out.append(QStringLiteral("(unlikely(%1 >= %2)").arg(operand, lower));
    if (!upper.isEmpty())
        out.append(QStringLiteral(" AND unlikely(%1 < %2)").arg(operand, upper));
    out.append(QStringLiteral(" AND ") + operand + QStringLiteral(" LIKE ") + node.text + u')');
}

} // namespace server
