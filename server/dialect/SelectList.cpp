/*
 * Reads the column list of a SELECT from its tokens and works out which columns hold dates. The
 * FROM is read first: each bracketed subquery there is read by the same code, and the names of its
 * date columns form the scope in which the outer items are judged. Dates thus travel outward: in
 * "SELECT Q.D FROM (SELECT SYSDATE D FROM DUAL) Q", the inner read reports D, and the outer Q.D is
 * then a date. Nothing is evaluated; only the written form, known functions and column names
 * decide.
 */
#include "server/dialect/SelectList.h"

#include "platform/db/Error.h"
#include "server/Schema.h"

#include <QHash>

namespace server {

namespace {

using DateNames = QSet<QString>;

// What the FROM of a query says of dates: by the alias of each subquery, and for every subquery
// (a "*" over them, or a column named without an alias).
struct DateScope {
    // Holds subqueries only; an alias not found here is taken for a table's.
    QHash<QString, DateNames> byAlias;
    // Includes the subqueries that have no alias, which a bare column or "*" can still reach.
    QList<DateNames> subqueries;
};

// Keeps references to the caller's reader and tokens, so it must not outlive them.
class SelectReader {
public:
    explicit SelectReader(const TokenReader &reader) : reader(reader), tokens(reader.tokens) {}

    SelectList read(TokenRange range) const;
    bool isDate(TokenRange expression, const DateScope &scope) const;

private:
    const TokenReader &reader;
    const SqlTokens &tokens;

    DateScope scopeOf(TokenRange from) const;
    SelectItem readItem(TokenRange written, const DateScope &scope, DateNames &dates) const;
};

// Calls read() for each bracketed source, which calls this again for its own FROM; the recursion
// ends at a query without bracketed sources.
DateScope SelectReader::scopeOf(TokenRange from) const
{
    DateScope scope;
    for (const TokenRange &source : reader.splitCommas(from)) {
        const TokenRange item = reader.trimmed(source);
        if (item.empty() || !tokens[item.begin].isSymbol("("))
            continue;
        const int close = reader.closing(item.begin, item.end);
        const DateNames inner = read({item.begin + 1, close}).dateNames;
        const int alias = reader.nextSolid(close + 1, item.end);
        if (alias < item.end && (tokens[alias].kind == SqlToken::Word || tokens[alias].kind == SqlToken::QuotedIdentifier))
            scope.byAlias.insert(tokens[alias].identifier(), inner);
        scope.subqueries.append(inner);
    }
    return scope;
}

SelectList SelectReader::read(TokenRange range) const
{
    SelectList list;
    // A search that finds nothing gives the end of its range. Without a SELECT the list goes back
    // as constructed; without a FROM the items run to the end of the range.
    const int select = reader.findWord(range, {"SELECT"});
    if (select >= range.end)
        return list;
    list.select = select;
    list.from = reader.findWord({select + 1, range.end}, {"FROM"});
    DateScope scope;
    if (list.from < range.end) {
        const int fromEnd =
            reader.findOutsideBrackets({list.from + 1, range.end}, [](const SqlToken &token) { return token.hasRole(EndsFromList); });
        scope = scopeOf({list.from + 1, fromEnd});
    }
    const QList<TokenRange> parts = reader.splitCommas({select + 1, list.from});
    for (int position = 0; position < parts.size(); ++position) {
        TokenRange written = parts[position];
        const int first = reader.nextSolid(written.begin, written.end);
        // The quantifier belongs to the whole query, so it is looked for before the first item
        // only and cut from it: in "DISTINCT A, B" the first item is A.
        if (position == 0 && first < written.end
            && (tokens[first].isWord("DISTINCT") || tokens[first].isWord("UNIQUE") || tokens[first].isWord("ALL"))) {
            list.quantifier = first;
            written.begin = first + 1;
        }
        list.items.append(readItem(written, scope, list.dateNames));
    }
    return list;
}

// Splits an item into expression and name, and adds its date names to dates, the set an enclosing
// query will see.
SelectItem SelectReader::readItem(TokenRange written, const DateScope &scope, DateNames &dates) const
{
    const auto missing = [] { return db::Error(QStringLiteral("ORA-00936: missing expression")); };
    SelectItem item;
    item.written = written;
    item.expression = reader.trimmed(written);
    if (item.expression.empty())
        throw missing();
    const int lastIndex = item.expression.end - 1;
    const SqlToken &last = tokens[lastIndex];
    if (last.isSymbol("*")) { // * or Q.*
        item.allColumns = true;
        const int dot = reader.previousSolid(lastIndex, item.expression.begin);
        if (dot > item.expression.begin && tokens[dot].isSymbol(".")) {
            dates.unite(scope.byAlias.value(tokens[reader.previousSolid(dot, item.expression.begin)].identifier()));
        } else {
            // A bare "*" passes on the dates of every subquery in the FROM; columns of plain
            // tables add none.
            for (const DateNames &inner : scope.subqueries)
                dates.unite(inner);
        }
        return item;
    }
    // The last word names the column when it is an alias (after AS, or after a complete value) or
    // the column itself (alone, or after "Q.").
    const bool nameLike = last.kind == SqlToken::QuotedIdentifier
                          || (last.kind == SqlToken::Word && !last.isWord("END") && !last.isWord("NULL"));
    // END and NULL finish an expression and so are never taken as a name: "CASE … END TOTAL" is
    // named TOTAL, "CASE … END" falls to expressionName.
    const int before = reader.previousSolid(lastIndex, item.expression.begin);
    bool named = false;
    if (nameLike && before >= item.expression.begin) {
        const SqlToken &previous = tokens[before];
        if (previous.isWord("AS")) {
            named = true;
            item.expression = reader.trimmed({item.expression.begin, before});
        } else if (previous.kind == SqlToken::Word || previous.kind == SqlToken::QuotedIdentifier
                   || previous.kind == SqlToken::Number || previous.kind == SqlToken::String
                   || previous.kind == SqlToken::Parameter || previous.isSymbol(")")) {
            // A word right after a complete value is an alias: "Q.VALOR TOTAL" keeps Q.VALOR as
            // the expression and TOTAL as the name. After an operator, as in "A + B", it is part
            // of the expression.
            named = true;
            item.expression.end = before + 1;
        } else if (previous.isSymbol(".")) {
            named = true; // Q.COLUMN is named COLUMN
        }
    } else if (nameLike) {
        named = true; // a bare column
    }
    // Checked again because cutting off the alias can leave nothing, as in "SELECT AS X".
    if (item.expression.empty())
        throw missing();
    if (named) {
        item.name = last.identifier();
        item.quotedName = last.kind == SqlToken::QuotedIdentifier;
    } else {
        item.name = reader.expressionName(item.expression);
    }
    // Judged after the alias is cut off, since isDate expects the expression alone.
    item.isDate = isDate(item.expression, scope);
    if (item.isDate)
        dates.insert(item.name);
    return item;
}

// Tests the loosest binding form first: enclosing brackets, then + and - outside brackets, then
// CASE, calls and columns. Whatever fits none of them is no date.
bool SelectReader::isDate(TokenRange expression, const DateScope &scope) const
{
    const TokenRange range = reader.trimmed(expression);
    if (range.empty())
        return false;
    const SqlToken &head = tokens[range.begin];
    // The bracket must close at the last token; "(A) - (B)" goes on to the operators instead.
    if (head.isSymbol("(") && reader.closing(range.begin, range.end) == range.end - 1)
        return isDate({range.begin + 1, range.end - 1}, scope);
    // date ± number is a date, date - date a number
    {
        const auto plusOrMinus = [](const SqlToken &token) { return token.isSymbol("+") || token.isSymbol("-"); };
        QList<int> operators; // a sign in front of the whole expression is none
        for (int index = reader.findOutsideBrackets(range, plusOrMinus); index < range.end;
             index = reader.findOutsideBrackets({index + 1, range.end}, plusOrMinus))
            if (index > range.begin)
                operators.append(index);
        // The first term must be a date, and subtracting another date makes a number: "SYSDATE -
        // 1" is a date, "SYSDATE - TO_DATE(…)" is not, nor is "SYSDATE + 1 - TO_DATE(…)".
        if (!operators.isEmpty()) {
            if (!isDate({range.begin, operators[0]}, scope))
                return false;
            for (int position = 0; position < operators.size(); ++position) {
                const int end = position + 1 < operators.size() ? operators[position + 1] : range.end;
                if (tokens[operators[position]].isSymbol("-") && isDate({operators[position] + 1, end}, scope))
                    return false;
            }
            return true;
        }
    }
    if (head.kind != SqlToken::Word)
        return false;
    const QString name = head.text.toUpper();
    if (name == u"CASE") {
        const int then = reader.findWord({range.begin + 1, range.end}, {"THEN"});
        if (then >= range.end)
            return false;
        // The first THEN result stands for the whole CASE; later branches are not read.
        const int stop = reader.findWord({then + 1, range.end}, {"WHEN", "ELSE", "END"});
        return isDate({then + 1, stop}, scope);
    }
    const int next = reader.nextSolid(range.begin + 1, range.end);
    if (next < range.end && tokens[next].isSymbol("(")) {
        const int close = reader.closing(next, range.end);
        if (close != range.end - 1)
            return false; // a call followed by more (an OVER clause, an operator)
        // Empty brackets give an empty list, so that the first argument is read only where there
        // is one.
        const QList<TokenRange> arguments = close > next + 1 ? reader.splitCommas({next + 1, close}) : QList<TokenRange>{};
        static const QSet<QString> dateFunctions = {"TO_DATE", "LAST_DAY", "ADD_MONTHS", "SYSDATE"};
        static const QSet<QString> followFirst = {"TRUNC", "ROUND", "NVL", "COALESCE", "GREATEST", "LEAST", "MAX", "MIN"};
        if (dateFunctions.contains(name))
            return true;
        if (followFirst.contains(name) && !arguments.isEmpty())
            return isDate(arguments[0], scope);
        // DECODE takes value, search, result: the third argument is the first result, and its type
        // stands for the call.
        if (name == u"DECODE" && arguments.size() >= 3)
            return isDate(arguments[2], scope);
        return false;
    }
    // A column: a date when the subquery it comes from says so, or when it names a table's DATE
    // column.
    if (range.end - range.begin == 1) {
        if (name == u"SYSDATE")
            return true;
        // Without an alias the column may come from any source, so every subquery is asked before
        // the table columns.
        for (const DateNames &inner : scope.subqueries)
            if (inner.contains(head.identifier()))
                return true;
        return isDateColumnName(head.identifier());
    }
    if (range.end - range.begin == 3 && tokens[range.begin + 1].isSymbol(".")) {
        const QString column = tokens[range.begin + 2].identifier();
        const auto source = scope.byAlias.constFind(head.identifier());
        // A subquery's own answer is final: a column it does not list as a date is none, even if a
        // table has a DATE column of that name.
        return source != scope.byAlias.constEnd() ? source->contains(column) : isDateColumnName(column);
    }
    return false;
}

} // namespace

SelectList readSelectList(const TokenReader &reader, TokenRange range)
{
    return SelectReader(reader).read(range);
}

bool isDateExpression(const TokenReader &reader, TokenRange range)
{
    // With an empty scope, columns are judged by the schema's DATE column names alone.
    return SelectReader(reader).isDate(range, {});
}

} // namespace server
