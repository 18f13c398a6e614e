#include "server/dialect/StatementParser.h"

#include "platform/db/Error.h"
#include "server/dialect/LikePrefix.h"
#include "server/dialect/SqlLiteral.h"

namespace server::dialect {

// The "(" of "= DECODE(" right after column, or -1 when the text there is anything else.
int Parser::comparedDecode(Range column, Range range) const
{
    const int equals = nextSolid(column.end, range.end);
    if (!isSymbolAt(equals, range.end, "="))
        return -1;
    const int function = nextSolid(equals + 1, range.end);
    if (!isWordAt(function, range.end, "DECODE"))
        return -1;
    const int open = nextSolid(function + 1, range.end);
    return isSymbolAt(open, range.end, "(") ? open : -1;
}

// "C = DECODE(:P, 0, C, :P)" (C when P is 0, else P) as a range on C whose bounds do not depend on
// the row, so that an index on C serves it.
bool Parser::parseBoundsFilter(Range column, Range range, int &resume, Node &node)
{
    const int open = comparedDecode(column, range);
    if (open < 0)
        return false;
    const int close = closing(open, range.end);
    const QList<Range> arguments = reader.splitCommas({open + 1, close});
    if (arguments.size() != 4 || !reader.sameText(arguments[2], column) || !reader.sameText(arguments[3], arguments[0]))
        return false;
    resume = close + 1;
    node = Node();
    node.kind = NodeKind::BoundsFilter;
    Node value = parse(arguments[0]), all = parse(arguments[1]);
    node.children.push_back(parse(column));
    node.children.push_back(std::move(value));
    node.children.push_back(std::move(all));
    return true;
}

// "column = DECODE(:P, n, other, :P)", n a number, other a column (most often the same one) and
// the comparison a whole condition: a filter whose form the bound value picks when the statement
// runs. False when the text is anything else.
bool Parser::parseValueFilter(Range column, Range range, int &resume, Node &node)
{
    if (!startsCondition(column.begin, range.begin))
        return false;
    const int open = comparedDecode(column, range);
    if (open < 0)
        return false;
    const int close = closing(open, range.end);
    if (close >= range.end || !endsCondition(nextSolid(close + 1, range.end), range.end))
        return false;
    const QList<Range> arguments = reader.splitCommas({open + 1, close});
    if (arguments.size() != 4 || !reader.sameText(arguments[3], arguments[0]))
        return false;
    const Range parameter = trimmed(arguments[0]), everything = trimmed(arguments[1]), other = trimmed(arguments[2]);
    if (parameter.end != parameter.begin + 1 || tokens[parameter.begin].kind != SqlToken::Parameter
        || everything.end != everything.begin + 1 || tokens[everything.begin].kind != SqlToken::Number
        || other.empty() || tokens[other.begin].kind != SqlToken::Word || reader.dottedEnd(other.begin, other.end) != other.end)
        return false;
    bool number = false;
    const double all = tokens[everything.begin].text.toDouble(&number);
    if (!number)
        return false;
    node = Node();
    node.kind = NodeKind::ValueFilter;
    node.text = tokens[parameter.begin].text.mid(1).toUpper();
    node.everything = all;
    node.children.push_back(parse(column));
    node.children.push_back(parse(other));
    node.children.push_back(parse(parameter));
    node.children.push_back(parse({column.end, close + 1}));
    resume = close + 1;
    return true;
}

// True when index (the next solid token) ends the condition before it: the end of the range, ")",
// ";", AND, OR, THEN or a clause that follows a WHERE.
bool Parser::endsCondition(int index, int end) const
{
    if (index >= end)
        return true;
    const SqlToken &token = tokens[index];
    return token.isSymbol(")") || token.isSymbol(";") || token.hasRole(EndsCondition);
}

// True when an operand at index opens a condition of its own, so that no operator before it takes
// part in what follows: nothing before it in the range, or "(", ",", WHERE, ON, WHEN, HAVING, OR, a
// NOT (but not IS NOT) or an AND that joins conditions (not the AND of "x BETWEEN a AND b").
bool Parser::startsCondition(int index, int begin) const
{
    const int before = previousSolid(index, begin);
    if (before < begin)
        return true;
    const SqlToken &token = tokens[before];
    if (token.isSymbol("(") || token.isSymbol(",") || token.hasRole(OpensCondition))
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
        } else if (depth == 0 && earlier.hasRole(ClauseWord)) {
            return true;
        }
    }
    return true;
}

// "Upper(x) LIKE 'ABC%'" (or Lower) as a range on the call, which an index on the call serves,
// beside the LIKE, which answers exactly as before. SQLite draws such a range itself, but not for a
// start that reads as a number ('0765%'), since it cannot know that the call gives text; Upper and
// Lower always give text or null, so the range compares texts as the LIKE matches them. It holds
// only where the call is the whole left operand of a LIKE whose pattern is one literal with a fixed
// start and no ESCAPE, and the LIKE a whole condition; false otherwise.
bool Parser::parsePrefixSearch(int call, int open, Range range, int &resume, Node &node)
{
    if (!(tokens[call].isWord("UPPER") || tokens[call].isWord("LOWER")) || !startsCondition(call, range.begin))
        return false;
    const int close = closing(open, range.end);
    const int like = nextSolid(close + 1, range.end);
    if (!isWordAt(like, range.end, "LIKE"))
        return false;
    const int pattern = nextSolid(like + 1, range.end);
    if (pattern >= range.end || tokens[pattern].kind != SqlToken::String)
        return false;
    const int after = nextSolid(pattern + 1, range.end);
    if (after < range.end) {
        const SqlToken &next = tokens[after];
        if (!(next.isSymbol(")") || next.isSymbol(",") || next.isSymbol(";") || next.hasRole(EndsOperand)))
            return false; // ESCAPE, COLLATE, an operator that takes the pattern into a longer operand
    }
    const std::optional<QString> value = stringLiteralValue(tokens[pattern].text);
    const std::optional<PrefixRange> bounds = value ? likePrefixRange(*value) : std::nullopt;
    if (!bounds)
        return false;
    int consumed = 0;
    Node operand;
    if (!parseCall(tokens[call].text.toUpper(), open, close, consumed, operand))
        return false;
    resume = pattern + 1;
    node = Node();
    node.kind = NodeKind::PrefixSearch;
    node.text = tokens[pattern].text;
    node.children.push_back(std::move(operand));
    node.children.push_back(Node::fixed(stringLiteral(bounds->lower)));
    node.children.push_back(Node::fixed(bounds->upper.isEmpty() ? QString() : stringLiteral(bounds->upper)));
    return true;
}

} // namespace server::dialect
