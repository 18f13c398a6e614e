#include "server/dialect/StatementParser.h"

#include "platform/db/Error.h"
#include "server/dialect/SelectList.h"

namespace server::dialect {

std::vector<Node> Parser::parseArguments(int open, int close)
{
    std::vector<Node> arguments;
    if (close > open + 1)
        for (const Range &argument : reader.splitCommas({open + 1, close}))
            arguments.push_back(parse(argument));
    return arguments;
}

// A dialect function's call, its arguments read; false (nothing read) when name is no dialect
// function, nor DECODE or NVL2. Throws for a wrong number of arguments.
bool Parser::parseCall(const QString &name, int open, int close, int &consumed, Node &node)
{
    const bool decode = name == u"DECODE", nvl2 = name == u"NVL2";
    const DialectFunction *function = findDialectFunction(name, Form::Call);
    if (!decode && !nvl2 && !function)
        return false;
    const bool once = readsParametersOnly({open + 1, close});
    const QList<Range> arguments = close > open + 1 ? reader.splitCommas({open + 1, close}) : QList<Range>{};
    consumed = close + 1;
    node = Node();
    node.kind = NodeKind::Call;
    node.text = name;
    node.function = function;
    node.flag = once;
    for (const Range &argument : arguments)
        node.children.push_back(parse(argument));
    const size_t count = node.children.size();
    if (decode && count < 3)
        invalid(QStringLiteral("ORA-00938: not enough arguments for function"));
    if ((name == u"NVL" && count != 2) || (nvl2 && count != 3))
        invalid(QStringLiteral("ORA-00909: invalid number of arguments"));
    if (name == u"TO_CHAR" && count == 1 && isDateExpression(reader, arguments[0]))
        node.function = findDialectFunction(name, Form::Helper);
    return true;
}

// True when range reads no column: only parameters, literals, operators, the dialect's words
// (SYSDATE, USER) and calls of functions over such arguments.
bool Parser::readsParametersOnly(Range range) const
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
        const bool call = isSymbolAt(next, range.end, "(");
        if (call && findDialectFunction(token.text.toUpper(), Form::Call))
            continue;
        if (!token.hasRole(LogicWord) && !(!call && findDialectFunction(token.text.toUpper(), Form::Word)))
            return false;
    }
    return anything;
}

// "FROM DUAL CONNECT BY LEVEL <= n" (or "< n"): a row source with the column LEVEL. False when no
// CONNECT follows DUAL.
bool Parser::parseLevels(int dual, Range range, int &resume, Node &node)
{
    int index = nextSolid(dual + 1, range.end);
    if (!isWordAt(index, range.end, "CONNECT"))
        return false;
    index = nextSolid(index + 1, range.end);
    if (!isWordAt(index, range.end, "BY"))
        invalid();
    index = nextSolid(index + 1, range.end);
    if (!isWordAt(index, range.end, "LEVEL"))
        invalid(QStringLiteral("ORA-01436: CONNECT BY loop in user data"));
    index = nextSolid(index + 1, range.end);
    if (!(isSymbolAt(index, range.end, "<=") || isSymbolAt(index, range.end, "<")))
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
    node = Node();
    node.kind = NodeKind::Levels;
    node.flag = inclusive;
    node.children.push_back(parse({start, end}));
    return true;
}

// True when query (a SELECT without ROWNUM, LIMIT, OFFSET or FETCH of its own) computes in its
// select list with CASE, a server routine or a dialect function.
bool Parser::computesInSelectList(Range query) const
{
    const int select = reader.findWord(query, {"SELECT"});
    if (select >= query.end || reader.findWord(query, {"ROWNUM", "LIMIT", "OFFSET", "FETCH"}) < query.end)
        return false;
    const int from = reader.findWord({select, query.end}, {"FROM"});
    for (int index = select + 1; index < from; ++index) {
        const SqlToken &token = tokens[index];
        if (token.kind != SqlToken::Word)
            continue;
        if (token.isWord("CASE"))
            return true;
        const int end = reader.dottedEnd(index, from);
        const int next = nextSolid(end, from);
        const QString name = reader.text({index, end}).toUpper();
        if ((end - index > 1 && findServerRoutine(name))
            || (isSymbolAt(next, from, "(") && findDialectFunction(name, Form::Call)))
            return true;
        index = end - 1;
    }
    return false;
}

// True when the bracket at open starts a row source of a FROM list: the nearest clause word before
// it, outside brackets, is FROM or JOIN.
bool Parser::opensFromItem(int open, int begin) const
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
        if (token.hasRole(ClauseWord))
            return false;
    }
    return false;
}

} // namespace server::dialect
