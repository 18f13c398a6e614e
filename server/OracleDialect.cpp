#include "server/OracleDialect.h"

#include "platform/db/Error.h"
#include "server/DialectFunctions.h"
#include "server/LikePrefix.h"
#include "server/Schema.h"
#include "server/SelectList.h"
#include "server/ServerRoutines.h"
#include "server/SqlLiteral.h"

namespace server {

namespace {

using Range = TokenRange;
using Form = DialectFunction::Form;

// The message for a use of ROWNUM that no target can give exactly.
const QString rownumRefused = QStringLiteral(
    "ORA-03001: unimplemented feature (ROWNUM is taken only as \"ROWNUM <= n\", \"ROWNUM < n\" or "
    "\"ROWNUM = 1\" among the AND conditions of a query's WHERE, without ORDER BY, GROUP BY, DISTINCT, "
    "aggregates or set operators)");

// Words that end an operand rather than start one: a concatenation never begins at them.
bool isClauseWord(const SqlToken &token)
{
    for (const char *word : {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "WHEN", "THEN", "ELSE", "END", "IN",
                             "IS", "LIKE", "BETWEEN", "AS", "BY", "HAVING", "EXISTS", "DISTINCT", "UNIQUE", "ALL",
                             "UNION", "MINUS", "INTERSECT", "SET", "VALUES", "INTO", "ORDER", "GROUP", "CASE",
                             "CONNECT", "START", "JOIN", "ESCAPE", "RETURN", "PRIOR"})
        if (token.isWord(word))
            return true;
    return false;
}

// The rewriting for one target, over the parsing every target of the dialect shares.
class Translator : private TokenReader {
public:
    Translator(const QString &sql, DialectTarget target) : TokenReader(tokenize(sql)), target(target) {}

    Translation run();

private:
    const DialectTarget target;
    Translation translation;

    bool postgres() const { return target == DialectTarget::Postgres; }
    QString functionName(const char *oracleName, DialectFunction::Form form) const
    {
        return dialectFunctionName(oracleName, form, target);
    }
    QString routineName(const ServerRoutine &routine) const
    {
        return postgres() ? postgresRoutineName(QString::fromLatin1(routine.qualifiedName))
                          : QString::fromLatin1(routine.sqliteName);
    }

    [[noreturn]] void invalid(const QString &message = QStringLiteral("ORA-00900: invalid SQL statement")) const
    {
        throw db::Error(message);
    }
    // ORA-06550 for a block, at the position of the token that fails there.
    [[noreturn]] void invalidBlock(TextPosition position, const QString &reason) const
    {
        invalid(QStringLiteral("ORA-06550: line %1, column %2:\n").arg(position.line).arg(position.column) + reason);
    }

    QString render(Range range);
    int termEnd(int index, int end) const;
    QString emitConcatenation(int index, int end, int &resume);
    QString renderQuery(Range range);
    QString renderTail(Range select, Range tail);
    bool opensFromItem(int open, int begin) const;
    bool computesInSelectList(Range query) const;
    QString emitCall(const QString &name, int open, int close, int &consumed);
    QString emitDialectCall(const QString &name, int open, int close, int &consumed);
    bool readsParametersOnly(Range range) const;
    bool withinStatementConstant = false; // rendering the arguments of a call computed once
    QString emitConnectBy(int dual, Range range, int &resume);
    QString renderOptionalFilter(Range column, Range range, int &resume);
    QString renderValueFilter(Range column, Range range, int &resume);
    int comparedDecode(Range column, Range range) const;
    bool endsCondition(int index, int end) const;
    QList<ValueFilter> valueFilters;    // each one met, at the index its marker names
    QStringList valueFiltersAsWritten;  // the form of each that fits any value
    void settleValueFilters();
    bool startsCondition(int index, int begin) const;
    QString renderPrefixSearch(int call, int open, Range range, int &resume);
    QString emitStatement(Range range, bool topLevel);
    QString emitSelect(Range range);
    void translateBlock(Range body);
};

// A dialect function's call. On PostgreSQL a call whose arguments read nothing but parameters,
// literals and other such calls is computed once per statement (a scalar subquery) rather than
// once per row: PostgreSQL may not fold the dialect's functions that read session settings.
QString Translator::emitCall(const QString &name, int open, int close, int &consumed)
{
    const bool once = postgres() && !withinStatementConstant && readsParametersOnly({open + 1, close});
    if (!once)
        return emitDialectCall(name, open, close, consumed);
    withinStatementConstant = true;
    QString call;
    try {
        call = emitDialectCall(name, open, close, consumed);
    } catch (...) {
        withinStatementConstant = false;
        throw;
    }
    withinStatementConstant = false;
    return call.isEmpty() ? call : QStringLiteral("(SELECT ") + call + u')';
}

// True when range reads no column: only parameters, literals, operators, the dialect's words
// (SYSDATE, USER) and calls of functions over such arguments.
bool Translator::readsParametersOnly(Range range) const
{
    bool anything = false;
    for (int index = range.begin; index < range.end; ++index) {
        const SqlToken &token = tokens[index];
        if (token.isBlank())
            continue;
        anything = true;
        if (token.kind == SqlToken::QuotedIdentifier)
            return false;
        if (token.kind != SqlToken::Word)
            continue;
        const int next = nextSolid(index + 1, range.end);
        const bool call = next < range.end && tokens[next].isSymbol("(");
        if (call && findDialectFunction(token.text.toUpper(), Form::Call))
            continue;
        static const char *const operatorWords[] = {"NULL", "AND", "OR", "NOT", "IS", "CASE", "WHEN", "THEN", "ELSE", "END"};
        bool known = false;
        for (const char *word : operatorWords)
            known = known || token.isWord(word);
        if (!known && !(!call && findDialectFunction(token.text.toUpper(), Form::Word)))
            return false;
    }
    return anything;
}

QString Translator::emitDialectCall(const QString &name, int open, int close, int &consumed)
{
    if (name != u"DECODE" && name != u"NVL2" && !findDialectFunction(name, Form::Call))
        return QString(); // not a dialect function (nor a keyword before a bracket): the caller copies it
    const QList<Range> arguments = close > open + 1 ? splitCommas({open + 1, close}) : QList<Range>{};
    consumed = close + 1;
    QStringList emitted;
    for (const Range &argument : arguments)
        emitted.append(render(argument));
    auto call = [&](const QString &function) { return function + u'(' + emitted.join(u',') + u')'; };
    if (name == u"DECODE") {
        if (emitted.size() < 3)
            invalid(QStringLiteral("ORA-00938: not enough arguments for function"));
        const QString equal = functionName("DECODE", Form::Helper);
        QString result = QStringLiteral("(CASE");
        int index = 1;
        for (; index + 1 < emitted.size(); index += 2) {
            if (postgres())
                result += QStringLiteral(" WHEN (%1) IS NOT DISTINCT FROM (%2) THEN %3").arg(emitted[0], emitted[index], emitted[index + 1]);
            else
                result += QStringLiteral(" WHEN %1(%2,%3) THEN %4").arg(equal, emitted[0], emitted[index], emitted[index + 1]);
        }
        if (index < emitted.size())
            result += QStringLiteral(" ELSE ") + emitted[index];
        return result + QStringLiteral(" END)");
    }
    if (name == u"NVL" && emitted.size() != 2)
        invalid(QStringLiteral("ORA-00909: invalid number of arguments"));
    if (name == u"NVL2") {
        if (emitted.size() != 3)
            invalid(QStringLiteral("ORA-00909: invalid number of arguments"));
        return QStringLiteral("(CASE WHEN (%1) IS NOT NULL THEN %2 ELSE %3 END)").arg(emitted[0], emitted[1], emitted[2]);
    }
    if (name == u"TO_CHAR" && emitted.size() == 1 && isDateExpression(*this, arguments[0]))
        return call(functionName("TO_CHAR", Form::Helper));
    if (postgres() && (name == u"GREATEST" || name == u"LEAST") && !emitted.isEmpty()) {
        // PostgreSQL's GREATEST and LEAST skip nulls; Oracle's answer null when any argument is.
        QStringList nulls;
        for (const QString &argument : emitted)
            nulls.append(u'(' + argument + QStringLiteral(") IS NULL"));
        return QStringLiteral("(CASE WHEN %1 THEN NULL ELSE %2 END)").arg(nulls.join(QStringLiteral(" OR ")), call(name));
    }
    if (const DialectFunction *function = findDialectFunction(name, Form::Call))
        return call(function->targetText(target));
    return QString(); // not a dialect function: the caller copies it
}

QString Translator::emitConnectBy(int dual, Range range, int &resume)
{
    // FROM DUAL CONNECT BY LEVEL <= n  →  a recursive row source with the column LEVEL.
    int index = nextSolid(dual + 1, range.end);
    if (index >= range.end || !tokens[index].isWord("CONNECT"))
        return QString();
    index = nextSolid(index + 1, range.end);
    if (index >= range.end || !tokens[index].isWord("BY"))
        invalid();
    index = nextSolid(index + 1, range.end);
    if (index >= range.end || !tokens[index].isWord("LEVEL"))
        invalid(QStringLiteral("ORA-01436: CONNECT BY loop in user data"));
    index = nextSolid(index + 1, range.end);
    if (index >= range.end || !(tokens[index].isSymbol("<=") || tokens[index].isSymbol("<")))
        invalid(QStringLiteral("ORA-01436: CONNECT BY loop in user data"));
    const bool inclusive = tokens[index].isSymbol("<=");
    const int start = index + 1;
    int depth = 0, end = start;
    for (; end < range.end; ++end) {
        const SqlToken &token = tokens[end];
        if (token.isSymbol("("))
            ++depth;
        else if (token.isSymbol(")")) {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0 && (token.isSymbol(";") || token.isWord("ORDER") || token.isWord("GROUP")
                                  || token.isWord("UNION") || token.isWord("MINUS") || token.isWord("INTERSECT")))
            break;
    }
    resume = end;
    const QString limit = render({start, end});
    if (postgres()) // LEVEL 1 always exists; LEVEL <= 2.5 gives 1 and 2, LEVEL < 3 also
        return QStringLiteral("(SELECT generate_series(1, GREATEST(1, %1)::int) AS LEVEL) norva_levels ")
            .arg(inclusive ? QStringLiteral("FLOOR(%1)").arg(limit) : QStringLiteral("CEIL(%1) - 1").arg(limit));
    return QStringLiteral("(WITH RECURSIVE norva_levels(LEVEL) AS (SELECT 1 UNION ALL SELECT LEVEL + 1 FROM "
                          "norva_levels WHERE LEVEL < (%1)%2) SELECT LEVEL FROM norva_levels) ")
        .arg(limit, inclusive ? QString() : QStringLiteral(" - 1"));
}

// The "(" of "= DECODE(" right after column, or -1 when the text there is anything else.
int Translator::comparedDecode(Range column, Range range) const
{
    const int equals = nextSolid(column.end, range.end);
    if (equals >= range.end || !tokens[equals].isSymbol("="))
        return -1;
    const int function = nextSolid(equals + 1, range.end);
    if (function >= range.end || !tokens[function].isWord("DECODE"))
        return -1;
    const int open = nextSolid(function + 1, range.end);
    return open < range.end && tokens[open].isSymbol("(") ? open : -1;
}

// "C = DECODE(:P, 0, C, :P)" (C when P is 0, else P) as a range on C whose bounds do not depend on
// the row, so that an index on C serves it: every non-null C when P matches, C = P otherwise.
QString Translator::renderOptionalFilter(Range column, Range range, int &resume)
{
    if (postgres()) // SQLite's ordering of types makes the bounds; PostgreSQL gets a form per value
        return renderValueFilter(column, range, resume);
    const int open = comparedDecode(column, range);
    if (open < 0)
        return QString();
    const int close = closing(open, range.end);
    const QList<Range> arguments = splitCommas({open + 1, close});
    if (arguments.size() != 4 || !sameText(arguments[2], column) || !sameText(arguments[3], arguments[0]))
        return QString();
    resume = close + 1;
    const QString value = render(arguments[0]), all = render(arguments[1]);
    return QStringLiteral("%1 BETWEEN (CASE WHEN %4(%2,%3) THEN -9e999 ELSE %2 END) "
                          "AND (CASE WHEN %4(%2,%3) THEN x'' ELSE %2 END)")
        .arg(render(column), value, all, dialectFunctionName("DECODE", Form::Helper));
}

// The marks a value filter leaves in the text until the translation is complete.
constexpr char16_t valueFilterOpen = 0xE000, valueFilterClose = 0xE001;

// "column = DECODE(:P, n, other, :P)", n a number, other a column (most often the same one) and
// the comparison a whole condition: the DECODE as written, marked as a value filter whose form the
// bound value picks when the statement runs (see statementForValues). Empty when the text is
// anything else.
QString Translator::renderValueFilter(Range column, Range range, int &resume)
{
    if (!startsCondition(column.begin, range.begin))
        return QString();
    const int open = comparedDecode(column, range);
    if (open < 0)
        return QString();
    const int close = closing(open, range.end);
    if (close >= range.end || !endsCondition(nextSolid(close + 1, range.end), range.end))
        return QString();
    const QList<Range> arguments = splitCommas({open + 1, close});
    if (arguments.size() != 4 || !sameText(arguments[3], arguments[0]))
        return QString();
    const Range parameter = trimmed(arguments[0]), everything = trimmed(arguments[1]), other = trimmed(arguments[2]);
    if (parameter.end != parameter.begin + 1 || tokens[parameter.begin].kind != SqlToken::Parameter
        || everything.end != everything.begin + 1 || tokens[everything.begin].kind != SqlToken::Number
        || other.empty() || tokens[other.begin].kind != SqlToken::Word || dottedEnd(other.begin, other.end) != other.end)
        return QString();
    bool number = false;
    const double all = tokens[everything.begin].text.toDouble(&number);
    if (!number)
        return QString();
    const QString name = render(column);
    ValueFilter filter;
    filter.parameter = tokens[parameter.begin].text.mid(1).toUpper();
    filter.everything = all;
    filter.keepsAll = name + QStringLiteral(" = ") + render(other);
    filter.keepsEqual = name + QStringLiteral(" = ") + render(parameter);
    const QString asWritten = name + render({column.end, close + 1});
    resume = close + 1;
    valueFilters.append(filter);
    valueFiltersAsWritten.append(asWritten);
    return QChar(valueFilterOpen) + QString::number(valueFilters.size() - 1) + QChar(valueFilterClose);
}

// True when index (the next solid token) ends the condition before it: the end of the range, ")",
// ";", AND, OR, THEN or a clause that follows a WHERE.
bool Translator::endsCondition(int index, int end) const
{
    if (index >= end)
        return true;
    const SqlToken &token = tokens[index];
    if (token.isSymbol(")") || token.isSymbol(";"))
        return true;
    for (const char *word : {"AND", "OR", "THEN", "ORDER", "GROUP", "HAVING", "CONNECT", "START", "UNION", "MINUS",
                             "INTERSECT", "FOR"})
        if (token.isWord(word))
            return true;
    return false;
}

// Writes each marked value filter as written; a single statement also keeps its pieces around
// the filters, for statementForValues.
void Translator::settleValueFilters()
{
    if (valueFilters.isEmpty())
        return;
    const bool single = translation.kind == Translation::Kind::Statement && translation.statements.size() == 1;
    for (QString &statement : translation.statements) {
        QString asWritten;
        qsizetype done = 0;
        for (qsizetype mark = statement.indexOf(QChar(valueFilterOpen)); mark >= 0;
             mark = statement.indexOf(QChar(valueFilterOpen), done)) {
            const qsizetype markEnd = statement.indexOf(QChar(valueFilterClose), mark);
            const int index = QStringView(statement).mid(mark + 1, markEnd - mark - 1).toInt();
            const QString piece = statement.mid(done, mark - done);
            asWritten += piece + valueFiltersAsWritten[index];
            if (single) {
                translation.pieces.append(piece);
                translation.valueFilters.append(valueFilters[index]);
            }
            done = markEnd + 1;
        }
        asWritten += statement.mid(done);
        if (single)
            translation.pieces.append(statement.mid(done));
        statement = asWritten;
    }
}

// True when an operand at index opens a condition of its own, so that no operator before it takes
// part in what follows: nothing before it in the range, or "(", ",", WHERE, ON, WHEN, HAVING, OR, a
// NOT (but not IS NOT) or an AND that joins conditions (not the AND of "x BETWEEN a AND b").
bool Translator::startsCondition(int index, int begin) const
{
    const int before = previousSolid(index, begin);
    if (before < begin)
        return true;
    const SqlToken &token = tokens[before];
    if (token.isSymbol("(") || token.isSymbol(","))
        return true;
    for (const char *word : {"WHERE", "ON", "WHEN", "HAVING", "OR"})
        if (token.isWord(word))
            return true;
    if (token.isWord("NOT")) {
        const int earlier = previousSolid(before, begin);
        return earlier < begin || !tokens[earlier].isWord("IS");
    }
    if (!token.isWord("AND"))
        return false;
    // The nearest BETWEEN, AND, OR or clause word before this AND, outside brackets, tells whose it is.
    int depth = 0;
    for (int at = before - 1; at >= begin; --at) {
        const SqlToken &earlier = tokens[at];
        if (earlier.isSymbol(")")) {
            ++depth;
        } else if (earlier.isSymbol("(")) {
            if (depth == 0)
                return true;
            --depth;
        } else if (depth == 0 && earlier.isWord("BETWEEN")) {
            return false;
        } else if (depth == 0 && isClauseWord(earlier)) {
            return true;
        }
    }
    return true;
}

// "Upper(x) LIKE 'ABC%'" (or Lower) as "(unlikely(u >= 'ABC') AND unlikely(u < 'ABD') AND u LIKE
// 'ABC%')", u the call as SQLite writes it: the range lets an index on the call serve a search by the
// start of a text, and the LIKE, kept, answers exactly as before. SQLite draws such a range itself,
// but not for a start that reads as a number ('0765%'), since it cannot know that the call gives
// text; Upper and Lower always give text or null, so the range compares texts as the LIKE matches
// them (a bare column could hold numbers, which compare otherwise: it is left to SQLite). Without
// statistics SQLite rates this range no better than any other range of the caller's statement (the
// lookups' optional family filter covers every row): unlikely(), which changes no value, tells it
// that a typed start keeps few rows. The rewriting holds only where the call is the whole left
// operand of a LIKE whose pattern is one literal with a fixed start and no ESCAPE, and the LIKE a
// whole condition; empty otherwise, and on PostgreSQL, whose pattern indexes serve the LIKE as
// written.
QString Translator::renderPrefixSearch(int call, int open, Range range, int &resume)
{
    if (postgres() || !(tokens[call].isWord("UPPER") || tokens[call].isWord("LOWER")) || !startsCondition(call, range.begin))
        return QString();
    const int close = closing(open, range.end);
    const int like = nextSolid(close + 1, range.end);
    if (like >= range.end || !tokens[like].isWord("LIKE"))
        return QString();
    const int pattern = nextSolid(like + 1, range.end);
    if (pattern >= range.end || tokens[pattern].kind != SqlToken::String)
        return QString();
    const int after = nextSolid(pattern + 1, range.end);
    if (after < range.end) {
        const SqlToken &next = tokens[after];
        bool ends = next.isSymbol(")") || next.isSymbol(",") || next.isSymbol(";");
        for (const char *word : {"AND", "OR", "THEN", "ELSE", "END", "WHEN", "ORDER", "GROUP", "HAVING", "UNION", "MINUS",
                                 "INTERSECT", "CONNECT", "START", "FROM"})
            ends = ends || next.isWord(word);
        if (!ends)
            return QString(); // ESCAPE, COLLATE, an operator that takes the pattern into a longer operand
    }
    const std::optional<QString> value = stringLiteralValue(tokens[pattern].text);
    const std::optional<PrefixRange> bounds = value ? likePrefixRange(*value) : std::nullopt;
    if (!bounds)
        return QString();
    int consumed = 0;
    const QString operand = emitCall(tokens[call].text.toUpper(), open, close, consumed);
    if (operand.isEmpty())
        return QString();
    resume = pattern + 1;
    QString out = QStringLiteral("(unlikely(%1 >= %2)").arg(operand, stringLiteral(bounds->lower));
    if (!bounds->upper.isEmpty())
        out += QStringLiteral(" AND unlikely(%1 < %2)").arg(operand, stringLiteral(bounds->upper));
    return out + QStringLiteral(" AND ") + operand + QStringLiteral(" LIKE ") + tokens[pattern].text + u')';
}

// One past the last token of the term that starts at index: an operand with the operands that
// "*" and "/" join to it (they bind tighter than "||"); index when no operand starts there.
int Translator::termEnd(int index, int end) const
{
    int last = operandEnd(index, end);
    if (last == index)
        return index;
    for (;;) {
        const int next = nextSolid(last, end);
        if (next >= end || !(tokens[next].isSymbol("*") || tokens[next].isSymbol("/")))
            return last;
        const int following = operandEnd(next + 1, end);
        if (following == next + 1)
            return last;
        last = following;
    }
}

// "a || b || c" starting at index as one call that skips nulls and answers null for an empty
// result, as Oracle's concatenation does; empty when no concatenation starts there.
QString Translator::emitConcatenation(int index, int end, int &resume)
{
    QList<Range> terms;
    int termStart = index;
    for (;;) {
        const int termStop = termEnd(termStart, end);
        if (termStop == termStart)
            return QString(); // an operand the chain cannot read (CASE …): || is left as written
        terms.append({termStart, termStop});
        const int next = nextSolid(termStop, end);
        if (next >= end || !tokens[next].isSymbol("||"))
            break;
        termStart = next + 1;
    }
    if (terms.size() < 2)
        return QString();
    resume = terms.last().end;
    QStringList parts;
    for (const Range &term : terms) {
        const Range solid = trimmed(term);
        const QString rendered = render(solid);
        const bool literal = solid.end - solid.begin == 1 && tokens[solid.begin].kind == SqlToken::String;
        if (literal)
            parts.append(rendered);
        else if (postgres()) // numbers and dates become text as Oracle writes them
            parts.append(functionName("TO_CHAR", Form::Call) + u'(' + rendered + u')');
        else if (isDateExpression(*this, solid))
            parts.append(functionName("TO_CHAR", Form::Helper) + u'(' + rendered + u')');
        else
            parts.append(rendered);
    }
    const QString joined = functionName("||", Form::Helper) + u'(' + parts.join(u',') + u')';
    return postgres() ? QStringLiteral("NULLIF(%1, '')").arg(joined) : joined;
}

// True when query (a SELECT without ROWNUM, LIMIT, OFFSET or FETCH of its own) computes in its
// select list with CASE, a server routine or a dialect function: evaluating it once per row of
// the subquery is worth more to PostgreSQL than merging it into the query around it.
bool Translator::computesInSelectList(Range query) const
{
    const int select = findWord(query, {"SELECT"});
    if (select >= query.end || findWord(query, {"ROWNUM", "LIMIT", "OFFSET", "FETCH"}) < query.end)
        return false;
    const int from = findWord({select, query.end}, {"FROM"});
    for (int index = select + 1; index < from; ++index) {
        const SqlToken &token = tokens[index];
        if (token.kind != SqlToken::Word)
            continue;
        if (token.isWord("CASE"))
            return true;
        const int end = dottedEnd(index, from);
        const int next = nextSolid(end, from);
        const QString name = text({index, end}).toUpper();
        if ((end - index > 1 && findServerRoutine(name))
            || (next < from && tokens[next].isSymbol("(") && findDialectFunction(name, Form::Call)))
            return true;
        index = end - 1;
    }
    return false;
}

// True when the bracket at open starts a row source of a FROM list (so PostgreSQL needs an alias
// for it): the nearest clause word before it, outside brackets, is FROM or JOIN.
bool Translator::opensFromItem(int open, int begin) const
{
    int depth = 0;
    for (int index = open - 1; index >= begin; --index) {
        const SqlToken &token = tokens[index];
        if (token.isSymbol(")"))
            ++depth;
        else if (token.isSymbol("("))
            --depth;
        if (depth < 0)
            return false;
        if (depth > 0 || token.kind != SqlToken::Word)
            continue;
        if (token.isWord("FROM") || token.isWord("JOIN"))
            return true;
        if (isClauseWord(token))
            return false;
    }
    return false;
}

QString Translator::render(Range range)
{
    QString out;
    for (int index = range.begin; index < range.end;) {
        const SqlToken &token = tokens[index];
        if (token.kind == SqlToken::QuotedIdentifier)
            translation.quotedNames.insert(token.identifier());
        const int before = previousSolid(index, range.begin);
        const bool qualified = before >= range.begin && tokens[before].isSymbol(".");
        // A concatenation starts at an operand: not at a symbol other than "(", not after a ".",
        // not at a clause word.
        if (!qualified && !token.isBlank() && (token.kind != SqlToken::Symbol || token.isSymbol("("))
            && !isClauseWord(token)) {
            int resume = index;
            const QString concatenation = emitConcatenation(index, range.end, resume);
            if (!concatenation.isEmpty()) {
                out += concatenation;
                index = resume;
                continue;
            }
        }
        if (token.isSymbol("(")) {
            // A subquery: its ROWNUM is read there, and PostgreSQL wants an alias for one in a FROM.
            const int first = nextSolid(index + 1, range.end);
            if (first < range.end && tokens[first].isWord("SELECT")) {
                const int close = closing(index, range.end);
                // PostgreSQL pulls a FROM subquery up into the query around it and then computes
                // its expressions again at every place that reads them: a subquery that computes
                // with functions (the report's months, balances and issues) is kept whole.
                const bool fenced = postgres() && opensFromItem(index, range.begin)
                                    && computesInSelectList({index + 1, close});
                out += u'(' + renderQuery({index + 1, close}) + (fenced ? QStringLiteral(" OFFSET 0") : QString()) + u')';
                const int after = nextSolid(close + 1, range.end);
                const bool aliased = after < range.end
                                     && ((tokens[after].kind == SqlToken::Word && !isClauseWord(tokens[after])
                                          && !tokens[after].isWord("LEFT") && !tokens[after].isWord("RIGHT")
                                          && !tokens[after].isWord("INNER") && !tokens[after].isWord("FULL")
                                          && !tokens[after].isWord("CROSS"))
                                         || tokens[after].kind == SqlToken::QuotedIdentifier);
                if (postgres() && !aliased && opensFromItem(index, range.begin))
                    out += QStringLiteral(" norva_subquery_%1 ").arg(index);
                index = close + 1;
                continue;
            }
        }
        if (token.kind == SqlToken::String && token.text == u"''") {
            out += QStringLiteral("NULL"); // Oracle's empty text is null
            ++index;
            continue;
        }
        if (token.kind != SqlToken::Word) {
            if (token.isSymbol("/")) {
                // Oracle divides numbers exactly (SQLite and PostgreSQL divide two integers as
                // integers) and refuses a zero divisor (SQLite gives null; PostgreSQL refuses it
                // itself). The divisor is the one operand that follows: division binds tighter than
                // everything but a sign.
                out += QStringLiteral(" * 1.0 /");
                const int divisorEnd = operandEnd(index + 1, range.end);
                if (!postgres() && divisorEnd > index + 1) {
                    out += u' ' + functionName("/", Form::Helper) + u'(' + render({index + 1, divisorEnd}) + u')';
                    index = divisorEnd;
                    continue;
                }
                ++index;
                continue;
            }
            out += token.text;
            ++index;
            continue;
        }
        const int end = qualified ? index + 1 : dottedEnd(index, range.end);
        if (!qualified) {
            int resume = index;
            const QString filter = renderOptionalFilter({index, end}, range, resume);
            if (!filter.isEmpty()) {
                out += filter;
                index = resume;
                continue;
            }
        }
        const QString name = text({index, end}).toUpper();
        const int next = nextSolid(end, range.end);
        const bool bracket = next < range.end && tokens[next].isSymbol("(");
        if (end - index > 1) {
            if (const ServerRoutine *routine = findServerRoutine(name)) {
                if (bracket) {
                    const int close = closing(next, range.end);
                    QStringList arguments;
                    if (close > next + 1)
                        for (const Range &argument : splitCommas({next + 1, close}))
                            arguments.append(render(argument));
                    out += routineName(*routine) + u'(' + arguments.join(u',') + u')';
                    index = close + 1;
                } else {
                    out += routineName(*routine) + QStringLiteral("()");
                    index = end;
                }
                continue;
            }
            // A session table may be followed by a bracket: the column list of an INSERT.
            const QString sessionTable = sessionTableName(name, target);
            out += sessionTable.isEmpty() ? text({index, end}) : sessionTable;
            index = end;
            continue;
        }
        if (!qualified && !bracket && name == u"ROWNUM")
            invalid(rownumRefused); // the WHERE forms that are taken never reach here
        const DialectFunction *word = qualified || bracket ? nullptr : findDialectFunction(name, Form::Word);
        if (word) {
            out += postgres() ? word->targetText(target) : word->targetText(target) + QStringLiteral("()");
        } else if (postgres() && !bracket && name == u"ROWID") {
            out += QStringLiteral("ctid::text"); // a row's key for as long as it is not updated
        } else if (!qualified && name == u"DUAL") {
            int resume = index + 1;
            const QString levels = emitConnectBy(index, range, resume);
            out += !levels.isEmpty() ? levels : postgres() ? QStringLiteral("oracle.dual") : token.text;
            index = resume;
            continue;
        } else if (!qualified && bracket) {
            int resume = index;
            const QString search = renderPrefixSearch(index, next, range, resume);
            if (!search.isEmpty()) {
                out += search;
                index = resume;
                continue;
            }
            int consumed = 0;
            const int close = closing(next, range.end);
            const QString call = emitCall(name, next, close, consumed);
            if (!call.isEmpty()) {
                out += call;
                index = consumed;
                continue;
            }
            out += token.text;
        } else {
            out += token.text;
        }
        ++index;
    }
    return out;
}

// A query (SELECT … up to the end of range, which holds no ";"), with "ROWNUM <= n",
// "ROWNUM < n" or "ROWNUM = 1" among the AND conditions of its WHERE turned into a LIMIT.
QString Translator::renderQuery(Range range)
{
    const int select = findWord(range, {"SELECT"});
    if (select >= range.end)
        return render(range);
    const int from = findWord({select, range.end}, {"FROM"});
    return render({range.begin, from}) + renderTail({select, from}, {from, range.end});
}

QString Translator::renderTail(Range select, Range tail)
{
    const int where = findWord(tail, {"WHERE"});
    const int rownum = findWord({where, tail.end}, {"ROWNUM"});
    if (where >= tail.end || rownum >= tail.end)
        return render(tail);
    // Oracle numbers the rows as the WHERE passes them, before grouping, DISTINCT and ORDER BY:
    // a LIMIT gives the same rows only when none of these follows.
    if (findWord(tail, {"ORDER", "GROUP", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT", "FOR"}) < tail.end
        || findWord(select, {"DISTINCT", "UNIQUE"}) < select.end
        || findOutsideBrackets(select, [&](const SqlToken &token) {
               for (const char *aggregate : {"COUNT", "SUM", "AVG", "MIN", "MAX", "STDDEV", "VARIANCE"})
                   if (token.isWord(aggregate))
                       return true;
               return false;
           }) < select.end
        || findWord({where, tail.end}, {"OR"}) < tail.end)
        invalid(rownumRefused);
    // The AND conditions; the AND of a BETWEEN belongs to it.
    QList<Range> conditions;
    int start = where + 1, pendingBetween = 0, depth = 0;
    for (int index = where + 1; index <= tail.end; ++index) {
        if (index < tail.end) {
            const SqlToken &token = tokens[index];
            if (token.isSymbol("("))
                ++depth;
            else if (token.isSymbol(")"))
                --depth;
            if (depth > 0)
                continue;
            if (token.isWord("BETWEEN"))
                ++pendingBetween;
            if (!token.isWord("AND"))
                continue;
            if (pendingBetween > 0) {
                --pendingBetween;
                continue;
            }
        }
        conditions.append(trimmed({start, index}));
        start = index + 1;
    }
    QString limit;
    QStringList kept;
    for (const Range &condition : conditions) {
        const int first = nextSolid(condition.begin, condition.end);
        if (first >= condition.end || !tokens[first].isWord("ROWNUM")) {
            if (findWord(condition, {"ROWNUM"}) < condition.end)
                invalid(rownumRefused);
            kept.append(render(condition));
            continue;
        }
        const int comparison = nextSolid(first + 1, condition.end);
        const Range value = trimmed({comparison + 1, condition.end});
        if (!limit.isEmpty() || comparison >= condition.end || value.empty()
            || findWord(value, {"ROWNUM"}) < value.end)
            invalid(rownumRefused);
        const QString bound = render(value);
        const QString greatest = postgres() ? QStringLiteral("GREATEST") : QStringLiteral("MAX");
        if (tokens[comparison].isSymbol("<="))
            limit = QStringLiteral("%1(0, FLOOR(%2))").arg(greatest, bound);
        else if (tokens[comparison].isSymbol("<"))
            limit = QStringLiteral("%1(0, CEIL(%2) - 1)").arg(greatest, bound);
        else if (tokens[comparison].isSymbol("=") && value.end - value.begin == 1
                 && tokens[value.begin].kind == SqlToken::Number)
            // ROWNUM = 1 takes the first row; no row is ever numbered 2 while row 1 is refused.
            limit = tokens[value.begin].text.toDouble() == 1.0 ? QStringLiteral("1") : QStringLiteral("0");
        else
            invalid(rownumRefused);
    }
    if (postgres())
        limit = u'(' + limit + QStringLiteral(")::bigint");
    QString out = render({tail.begin, where});
    if (!kept.isEmpty())
        out += QStringLiteral("WHERE ") + kept.join(QStringLiteral(" AND ")) + u' ';
    return out + QStringLiteral(" LIMIT ") + limit;
}

// A query whose result columns each get an explicit name, so SQLite reports the names the server
// would; its date columns go to the translation.
QString Translator::emitSelect(Range range)
{
    const SelectList list = readSelectList(*this, range);
    translation.dateColumns = list.dateNames;
    QString out = render({range.begin, list.select + 1});
    if (list.quantifier >= 0)
        out += text({list.select + 1, list.quantifier})
               + (tokens[list.quantifier].isWord("UNIQUE") ? QStringLiteral("DISTINCT") : tokens[list.quantifier].text);
    for (int position = 0; position < list.items.size(); ++position) {
        const SelectItem &item = list.items[position];
        if (position > 0)
            out += u',';
        out += render({item.written.begin, item.expression.end});
        if (item.allColumns)
            continue;
        if (item.quotedName)
            translation.quotedNames.insert(item.name);
        out += QStringLiteral(" AS \"") + QString(item.name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    return out + u' ' + renderTail({list.select + 1, list.from}, {list.from, range.end});
}

QString Translator::emitStatement(Range range, bool topLevel)
{
    const int first = nextSolid(range.begin, range.end);
    if (first >= range.end)
        invalid();
    const SqlToken &head = tokens[first];
    if (head.isWord("DELETE")) {
        const int next = nextSolid(first + 1, range.end);
        if (next < range.end && !tokens[next].isWord("FROM"))
            return render({range.begin, first + 1}) + QStringLiteral(" FROM ") + render({first + 1, range.end});
        return render(range);
    }
    if (head.isWord("SELECT") && topLevel)
        return emitSelect(range);
    if (head.isWord("SELECT") || head.isWord("INSERT") || head.isWord("UPDATE") || head.isWord("WITH")
        || head.isWord("CREATE") || head.isWord("DROP") || head.isWord("ALTER") || head.isSymbol("("))
        return render(range);
    if (head.isWord("COMMIT") || head.isWord("ROLLBACK"))
        return postgres() ? QStringLiteral("SELECT 0 WHERE false") : QStringLiteral("SELECT 0 WHERE 0");
    invalid();
}

void Translator::translateBlock(Range body)
{
    translation.kind = Translation::Kind::Block;
    int start = body.begin;
    int depth = 0;
    for (int index = body.begin; index <= body.end; ++index) {
        if (index < body.end) {
            if (tokens[index].isSymbol("("))
                ++depth;
            else if (tokens[index].isSymbol(")"))
                --depth;
            if (!(depth == 0 && tokens[index].isSymbol(";")))
                continue;
        }
        const Range step = trimmed({start, index});
        start = index + 1;
        if (step.empty() || (step.end - step.begin == 1 && tokens[step.begin].isWord("NULL")))
            continue;
        const SqlToken &head = tokens[step.begin];
        if (head.isWord("INSERT") || head.isWord("UPDATE") || head.isWord("DELETE")) {
            translation.statements.append(emitStatement(step, false));
            continue;
        }
        if (head.kind != SqlToken::Word)
            invalidBlock(positionOf(step.begin), QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(head.text));
        const int end = dottedEnd(step.begin, step.end);
        const QString name = text({step.begin, end});
        const ServerRoutine *routine = findServerRoutine(name);
        if (!routine)
            invalidBlock(positionOf(step.begin), QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
        QString call = routineName(*routine) + u'(';
        const int open = nextSolid(end, step.end);
        if (open < step.end) {
            if (!tokens[open].isSymbol("(") || closing(open, step.end) != step.end - 1)
                invalidBlock(positionOf(open), QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(tokens[open].text));
            QStringList arguments;
            if (step.end - 1 > open + 1)
                for (const Range &argument : splitCommas({open + 1, step.end - 1}))
                    arguments.append(render(argument));
            call += arguments.join(u',');
        }
        const bool procedureCall = postgres() && routine->procedure;
        translation.statements.append((procedureCall ? QStringLiteral("CALL ") : QStringLiteral("SELECT ")) + call + u')');
    }
}

Translation Translator::run()
{
    Range whole = trimmed({0, count()});
    if (whole.empty())
        invalid();
    const SqlToken &head = tokens[whole.begin];
    if (head.isWord("BEGIN")) {
        int last = whole.end - 1;
        if (tokens[last].isSymbol(";"))
            last = previousSolid(last, whole.begin);
        if (last <= whole.begin || !tokens[last].isWord("END"))
            invalidBlock(lastPositionOf(whole), QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\""));
        translateBlock({whole.begin + 1, last});
        settleValueFilters();
        return translation;
    }
    if (head.isWord("SET")) {
        // SET ROLE role IDENTIFIED BY password; the password may start with a digit, so what
        // follows BY is taken whole.
        QList<int> words;
        for (int index = whole.begin; index < whole.end; ++index)
            if (!tokens[index].isBlank() && !tokens[index].isSymbol(";"))
                words.append(index);
        if (words.size() < 6 || !tokens[words[1]].isWord("ROLE") || !tokens[words[3]].isWord("IDENTIFIED")
            || !tokens[words[4]].isWord("BY"))
            invalid(QStringLiteral("ORA-00922: missing or invalid option"));
        translation.kind = Translation::Kind::SetRole;
        translation.role = tokens[words[2]].identifier();
        if (words.size() == 6 && tokens[words[5]].kind == SqlToken::QuotedIdentifier) {
            translation.rolePassword = tokens[words[5]].identifier();
        } else {
            const Range password = trimmed({words[5], whole.end});
            for (int index = password.begin; index < password.end; ++index) {
                if (tokens[index].isBlank())
                    invalid(QStringLiteral("ORA-00922: missing or invalid option"));
                if (!tokens[index].isSymbol(";"))
                    translation.rolePassword += tokens[index].text.toUpper();
            }
        }
        return translation;
    }
    if (tokens[whole.end - 1].isSymbol(";"))
        whole.end = previousSolid(whole.end - 1, whole.begin) + 1;
    translation.statements.append(emitStatement(whole, true));
    if (head.isSymbol("(")) // a bracketed query: its list is not rewritten, only read for dates
        translation.dateColumns = readSelectList(*this, whole).dateNames;
    settleValueFilters();
    return translation;
}

} // namespace

Translation translateOracle(const QString &sql, DialectTarget target)
{
    return Translator(sql, target).run();
}

QString statementForValues(const Translation &translation, const QHash<QString, db::Variant> &values)
{
    if (translation.valueFilters.isEmpty())
        return translation.statements.value(0);
    QString text = translation.pieces.front();
    for (qsizetype index = 0; index < translation.valueFilters.size(); ++index) {
        const ValueFilter &filter = translation.valueFilters[index];
        const auto found = values.constFind(filter.parameter);
        if (found == values.cend())
            return translation.statements.front();
        if (found->kind() == db::Variant::Kind::Number && found->toNumber() == filter.everything)
            text += filter.keepsAll;
        else if (found->kind() == db::Variant::Kind::Number || found->kind() == db::Variant::Kind::Null)
            text += filter.keepsEqual;
        else
            return translation.statements.front();
        text += translation.pieces[index + 1];
    }
    return text;
}

QString resultColumnName(const QString &sqliteName, const Translation &translation)
{
    if (translation.quotedNames.contains(sqliteName))
        return sqliteName;
    return sqliteName.toUpper();
}

} // namespace server
