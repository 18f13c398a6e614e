#include "server/dialect/Parser.h"

#include "server/dialect/StatementParser.h"

#include "platform/db/Error.h"
#include "server/Schema.h"
#include "server/dialect/LikePrefix.h"
#include "server/dialect/SelectList.h"
#include "server/dialect/SqlLiteral.h"

namespace server {

namespace dialect {

// One past the last token of the term that starts at index: an operand with the operands that
// "*" and "/" join to it (they bind tighter than "||"); index when no operand starts there.
int Parser::termEnd(int index, int end) const
{
    int last = reader.operandEnd(index, end);
    if (last == index)
        return index;
    for (;;) {
        const int next = nextSolid(last, end);
        if (!(isSymbolAt(next, end, "*") || isSymbolAt(next, end, "/")))
            return last;
        const int following = reader.operandEnd(next + 1, end);
        if (following == next + 1)
            return last;
        last = following;
    }
}

// "a || b || c" starting at index: Oracle's concatenation, which skips nulls and answers null for an
// empty result. False when no concatenation starts there.
bool Parser::parseConcatenation(int index, int end, int &resume, Node &node)
{
    QList<Range> terms;
    int termStart = index;
    for (;;) {
        const int termStop = termEnd(termStart, end);
        if (termStop == termStart)
            return false; // an operand the chain cannot read (CASE …): || is left as written
        terms.append({termStart, termStop});
        const int next = nextSolid(termStop, end);
        if (!isSymbolAt(next, end, "||"))
            break;
        termStart = next + 1;
    }
    if (terms.size() < 2)
        return false;
    resume = terms.last().end;
    node = Node();
    node.kind = NodeKind::Concatenation;
    for (const Range &term : terms) {
        const Range solid = trimmed(term);
        node.children.push_back(parse(solid));
        const bool literal = solid.end - solid.begin == 1 && tokens[solid.begin].kind == SqlToken::String;
        node.terms.push_back(literal ? TermKind::Literal
                             : features.datesInConcatenation && isDateExpression(reader, solid) ? TermKind::Date
                                                                                               : TermKind::Plain);
    }
    return true;
}

// A bracketed query at open: its ROWNUM is read there; whether it is a row source, computes in its
// select list and has an alias is kept for the targets that need to know.
bool Parser::parseSubquery(int open, Range range, Node &node)
{
    const int first = nextSolid(open + 1, range.end);
    if (!isWordAt(first, range.end, "SELECT"))
        return false;
    const int close = closing(open, range.end);
    const bool fromItem = opensFromItem(open, range.begin);
    node = Node();
    node.kind = NodeKind::Subquery;
    node.index = open;
    node.fenced = fromItem && computesInSelectList({open + 1, close});
    node.children.push_back(parseQuery({open + 1, close}));
    const int after = nextSolid(close + 1, range.end);
    const bool aliased = after < range.end
                         && ((tokens[after].kind == SqlToken::Word && !tokens[after].hasRole(ClauseWord)
                              && !tokens[after].hasRole(JoinWord))
                             || tokens[after].kind == SqlToken::QuotedIdentifier);
    node.unnamed = !aliased && fromItem;
    node.range = {open, close + 1};
    return true;
}

// A word (or dotted name) at index that is not qualified by a name before it: a filter, a routine, a
// session table, a dialect word or function, ROWID, DUAL. Appends its node to out and moves index
// past what it read.
void Parser::parseWord(int &index, Range range, bool qualified, Node &out)
{
    const int end = qualified ? index + 1 : reader.dottedEnd(index, range.end);
    Node node;
    if (!qualified) {
        int resume = index;
        if ((features.filtersAsBounds && parseBoundsFilter({index, end}, range, resume, node))
            || (features.filtersByValue && parseValueFilter({index, end}, range, resume, node))) {
            out.append(std::move(node));
            index = resume;
            return;
        }
    }
    const QString name = reader.text({index, end}).toUpper();
    const int next = nextSolid(end, range.end);
    const bool bracket = isSymbolAt(next, range.end, "(");
    if (end - index > 1) {
        if (const ServerRoutine *routine = findServerRoutine(name)) {
            node.kind = NodeKind::RoutineCall;
            node.routine = routine;
            if (bracket) {
                const int close = closing(next, range.end);
                node.children = parseArguments(next, close);
                index = close + 1;
            } else {
                index = end;
            }
            out.append(std::move(node));
            return;
        }
        // A session table may be followed by a bracket: the column list of an INSERT.
        if (!sessionTableName(name).isEmpty()) {
            node.kind = NodeKind::SessionTable;
            node.text = name;
            out.append(std::move(node));
        } else {
            out.append(Node::tokens({index, end}));
        }
        index = end;
        return;
    }
    if (!qualified && !bracket && name == u"ROWNUM")
        invalid(rownumRefused()); // the WHERE forms that are taken never reach here
    const DialectFunction *word = qualified || bracket ? nullptr : findDialectFunction(name, Form::Word);
    if (word) {
        node.kind = NodeKind::DialectWord;
        node.function = word;
        out.append(std::move(node));
    } else if (!bracket && name == u"ROWID") {
        node.kind = NodeKind::RowId;
        node.range = {index, index + 1};
        out.append(std::move(node));
    } else if (!qualified && name == u"DUAL") {
        int resume = index + 1;
        if (!parseLevels(index, range, resume, node)) {
            node.kind = NodeKind::Dual;
            node.range = {index, index + 1};
        }
        out.append(std::move(node));
        index = resume;
        return;
    } else if (!qualified && bracket) {
        int resume = index;
        if (features.prefixSearchRanges && parsePrefixSearch(index, next, range, resume, node)) {
            out.append(std::move(node));
            index = resume;
            return;
        }
        int consumed = 0;
        const int close = closing(next, range.end);
        if (parseCall(name, next, close, consumed, node)) {
            out.append(std::move(node));
            index = consumed;
            return;
        }
        out.append(Node::tokens({index, index + 1}));
    } else {
        out.append(Node::tokens({index, index + 1}));
    }
    ++index;
    return;
}

Node Parser::parse(Range range)
{
    Node out;
    for (int index = range.begin; index < range.end;) {
        const SqlToken &token = tokens[index];
        if (token.kind == SqlToken::QuotedIdentifier)
            parsed.quotedNames.insert(token.identifier());
        const int before = previousSolid(index, range.begin);
        const bool qualified = before >= range.begin && tokens[before].isSymbol(".");
        Node node;
        // A concatenation starts at an operand: not at a symbol other than "(", not after a ".",
        // not at a clause word.
        if (!qualified && !token.isBlank() && (token.kind != SqlToken::Symbol || token.isSymbol("("))
            && !token.hasRole(ClauseWord)) {
            int resume = index;
            if (parseConcatenation(index, range.end, resume, node)) {
                out.append(std::move(node));
                index = resume;
                continue;
            }
        }
        if (token.isSymbol("(") && parseSubquery(index, range, node)) {
            index = node.range.end;
            out.append(std::move(node));
            continue;
        }
        if (token.kind == SqlToken::String && token.text == u"''") {
            out.append(Node::fixed(QStringLiteral("NULL"))); // Oracle's empty text is null
            ++index;
            continue;
        }
        if (token.kind != SqlToken::Word) {
            if (token.isSymbol("/")) {
                // Oracle divides numbers exactly and refuses a zero divisor. The divisor is the
                // one operand that follows: division binds tighter than everything but a sign.
                node.kind = NodeKind::Division;
                const int divisorEnd = reader.operandEnd(index + 1, range.end);
                if (features.checkedDivisor && divisorEnd > index + 1) {
                    node.children.push_back(parse({index + 1, divisorEnd}));
                    out.append(std::move(node));
                    index = divisorEnd;
                    continue;
                }
                out.append(std::move(node));
                ++index;
                continue;
            }
            out.append(Node::tokens({index, index + 1}));
            ++index;
            continue;
        }
        parseWord(index, range, qualified, out);
    }
    return out;
}

// A query (SELECT … up to the end of range, which holds no ";"), with "ROWNUM <= n",
// "ROWNUM < n" or "ROWNUM = 1" among the AND conditions of its WHERE turned into a limit.
Node Parser::parseQuery(Range range)
{
    const int select = reader.findWord(range, {"SELECT"});
    if (select >= range.end)
        return parse(range);
    const int from = reader.findWord({select, range.end}, {"FROM"});
    Node node;
    node.append(parse({range.begin, from}));
    node.append(parseTail({select, from}, {from, range.end}));
    return node;
}

Node Parser::parseTail(Range select, Range tail)
{
    const int where = reader.findWord(tail, {"WHERE"});
    const auto hasRole = [](WordRole role) { return [role](const SqlToken &token) { return token.hasRole(role); }; };
    // The WHERE ends at GROUP BY, HAVING or ORDER BY; a ROWNUM after it is refused where it is read.
    const int clauses = reader.findOutsideBrackets({where, tail.end}, hasRole(ReordersRows));
    if (where >= tail.end || reader.findWord({where, clauses}, {"ROWNUM"}) >= clauses)
        return parse(tail);
    // Oracle numbers the rows as the WHERE passes them, before grouping, aggregates, DISTINCT and
    // ORDER BY: a limit on the query gives the same rows only when none of these follows, else the
    // rows are limited in a subquery that the rest of the query reads. Rows merged from other
    // queries or drawn from a hierarchy are numbered otherwise.
    if (reader.findWord(tail, {"UNION", "MINUS", "INTERSECT", "CONNECT", "FOR"}) < tail.end
        || reader.findWord({where, clauses}, {"OR"}) < clauses)
        invalid(rownumRefused());
    Node limit;
    std::vector<Node> kept = readRowLimit({where + 1, clauses}, limit);
    Node rows = limitedRows({tail.begin, where}, std::move(kept), std::move(limit));
    if (clauses >= tail.end && reader.findWord(select, {"DISTINCT", "UNIQUE"}) >= select.end
        && reader.findOutsideBrackets(select, hasRole(Aggregate)) >= select.end)
        return rows;
    const QString name = limitedSourceName({tail.begin + 1, where}, {select, {clauses, tail.end}});
    Node limited;
    limited.kind = NodeKind::Subquery;
    limited.index = where;
    limited.unnamed = name.isEmpty();
    limited.children.emplace_back();
    limited.children.front().append(Node::fixed(QStringLiteral("SELECT * ")));
    limited.children.front().append(std::move(rows));
    Node node;
    node.append(Node::fixed(QStringLiteral("FROM ")));
    node.append(std::move(limited));
    if (!name.isEmpty())
        node.append(Node::fixed(u' ' + name));
    if (clauses < tail.end) {
        node.append(Node::fixed(QStringLiteral(" ")));
        node.append(parse({clauses, tail.end}));
    }
    return node;
}

// The AND conditions of a WHERE (the AND of a BETWEEN belongs to it): the one ROWNUM condition
// becomes limit, the others are parsed and returned. Refuses ROWNUM anywhere else in them, compared
// otherwise, or twice.
std::vector<Node> Parser::readRowLimit(Range conditionsRange, Node &limit)
{
    QList<Range> conditions;
    int start = conditionsRange.begin, pendingBetween = 0, depth = 0;
    for (int index = conditionsRange.begin; index <= conditionsRange.end; ++index) {
        if (index < conditionsRange.end) {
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
    limit = Node();
    limit.kind = NodeKind::RowLimit;
    bool limited = false;
    std::vector<Node> kept;
    for (const Range &condition : conditions) {
        const int first = nextSolid(condition.begin, condition.end);
        if (!isWordAt(first, condition.end, "ROWNUM")) {
            if (reader.findWord(condition, {"ROWNUM"}) < condition.end)
                invalid(rownumRefused());
            kept.push_back(parse(condition));
            continue;
        }
        const int comparison = nextSolid(first + 1, condition.end);
        const Range value = trimmed({comparison + 1, condition.end});
        if (limited || comparison >= condition.end || value.empty() || reader.findWord(value, {"ROWNUM"}) < value.end)
            invalid(rownumRefused());
        Node bound = parse(value);
        if (tokens[comparison].isSymbol("<=")) {
            limit.index = 0;
        } else if (tokens[comparison].isSymbol("<")) {
            limit.index = 1;
        } else if (tokens[comparison].isSymbol("=") && value.end - value.begin == 1
                   && tokens[value.begin].kind == SqlToken::Number) {
            // ROWNUM = 1 takes the first row; no row is ever numbered 2 while row 1 is refused.
            limit.index = 2;
            limit.text = tokens[value.begin].text.toDouble() == 1.0 ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            invalid(rownumRefused());
        }
        limit.children.push_back(std::move(bound));
        limited = true;
    }
    return kept;
}

// "FROM … WHERE kept LIMIT limit": the FROM list of fromList as written, the conditions kept.
Node Parser::limitedRows(Range fromList, std::vector<Node> kept, Node limit)
{
    Node node;
    node.append(parse(fromList));
    if (!kept.empty()) {
        node.append(Node::fixed(QStringLiteral("WHERE ")));
        for (size_t position = 0; position < kept.size(); ++position) {
            if (position > 0)
                node.append(Node::fixed(QStringLiteral(" AND ")));
            node.append(std::move(kept[position]));
        }
        node.append(Node::fixed(QStringLiteral(" ")));
    }
    node.append(Node::fixed(QStringLiteral(" LIMIT ")));
    node.append(std::move(limit));
    return node;
}

// The name by which the rest of a query reads the rows of its one row source once they are limited
// in a subquery: the source's alias, a table's own name (the last part as written), or empty for a
// subquery without an alias. Refuses, with the ROWNUM message, a FROM of more than one row source,
// and a select list or later clause (readers) that names what the subquery's rows do not have: their
// ROWID, or a column qualified by the table's schema.
QString Parser::limitedSourceName(Range fromList, const QList<Range> &readers) const
{
    // One row source is a (dotted) name or a bracketed query, and an alias: a comma or a join
    // after it is more.
    const Range source = trimmed(fromList);
    if (source.empty())
        invalid(rownumRefused());
    const SqlToken &first = tokens[source.begin];
    const bool subquery = first.isSymbol("(");
    if (!subquery && first.kind != SqlToken::Word && first.kind != SqlToken::QuotedIdentifier)
        invalid(rownumRefused());
    const int written = subquery ? closing(source.begin, source.end) + 1 : reader.dottedEnd(source.begin, source.end);
    const int alias = nextSolid(written, source.end);
    if (alias < source.end
        && (nextSolid(alias + 1, source.end) < source.end
            || (tokens[alias].kind != SqlToken::Word && tokens[alias].kind != SqlToken::QuotedIdentifier)))
        invalid(rownumRefused());
    const int nameLength = written - source.begin;
    for (const Range &range : readers) {
        for (int index = range.begin; index < range.end; ++index) {
            if (tokens[index].isWord("ROWID"))
                invalid(rownumRefused());
            const bool qualifiedBySchema = !subquery && alias >= source.end && nameLength > 1
                                           && reader.dottedEnd(index, range.end) - index > nameLength
                                           && reader.sameText({index, index + nameLength}, {source.begin, written});
            if (qualifiedBySchema)
                invalid(rownumRefused());
        }
    }
    if (alias < source.end)
        return reader.text({alias, alias + 1});
    return subquery ? QString() : reader.text({written - 1, written});
}

// A query whose result columns each get an explicit name, so the server reports the names Oracle
// would; its date columns go to the result.
Node Parser::parseSelect(Range range)
{
    const SelectList list = readSelectList(reader, range);
    parsed.dateColumns = list.dateNames;
    Node node;
    node.append(parse({range.begin, list.select + 1}));
    if (list.quantifier >= 0) {
        node.append(Node::tokens({list.select + 1, list.quantifier}));
        node.append(tokens[list.quantifier].isWord("UNIQUE") ? Node::fixed(QStringLiteral("DISTINCT"))
                                                             : Node::tokens({list.quantifier, list.quantifier + 1}));
    }
    for (int position = 0; position < list.items.size(); ++position) {
        const SelectItem &item = list.items[position];
        if (position > 0)
            node.append(Node::fixed(QStringLiteral(",")));
        node.append(parse({item.written.begin, item.expression.end}));
        if (item.allColumns)
            continue;
        if (item.quotedName)
            parsed.quotedNames.insert(item.name);
        node.append(Node::fixed(QStringLiteral(" AS \"") + QString(item.name).replace(u'"', QStringLiteral("\"\"")) + u'"'));
    }
    node.append(Node::fixed(QStringLiteral(" ")));
    Node narrowed;
    if (features.indexedContains && list.from < range.end && parseIndexedContains({list.from, range.end}, narrowed))
        node.append(std::move(narrowed));
    else
        node.append(parseTail({list.select + 1, list.from}, {list.from, range.end}));
    return node;
}

Node Parser::parseStatement(Range range, bool topLevel)
{
    const int first = nextSolid(range.begin, range.end);
    if (first >= range.end)
        invalid();
    const SqlToken &head = tokens[first];
    if (head.isWord("DELETE")) {
        const int next = nextSolid(first + 1, range.end);
        if (next < range.end && !tokens[next].isWord("FROM")) {
            Node node;
            node.append(parse({range.begin, first + 1}));
            node.append(Node::fixed(QStringLiteral(" FROM ")));
            node.append(parse({first + 1, range.end}));
            return node;
        }
        return parse(range);
    }
    if (head.isWord("SELECT") && topLevel)
        return parseSelect(range);
    if (head.isWord("SELECT") || head.isWord("INSERT") || head.isWord("UPDATE") || head.isWord("WITH")
        || head.isWord("CREATE") || head.isWord("DROP") || head.isWord("ALTER") || head.isSymbol("("))
        return parse(range);
    if (head.isWord("COMMIT") || head.isWord("ROLLBACK")) {
        Node nothing;
        nothing.kind = NodeKind::Nothing; // every statement is committed on its own
        return nothing;
    }
    invalid();
}

void Parser::parseBlock(Range body)
{
    parsed.kind = ParsedStatement::Kind::Block;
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
            parsed.statements.push_back(parseStatement(step, false));
            parsed.steps.append(BlockStep{});
            continue;
        }
        if (head.kind != SqlToken::Word)
            invalidBlock(reader.positionOf(step.begin), QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(head.text));
        const int end = reader.dottedEnd(step.begin, step.end);
        const QString name = reader.text({step.begin, end});
        const ServerRoutine *routine = findServerRoutine(name);
        if (!routine)
            invalidBlock(reader.positionOf(step.begin),
                         QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name.toUpper()));
        Node call;
        call.kind = NodeKind::StepCall;
        call.routine = routine;
        BlockStep written{QString::fromLatin1(routine->qualifiedName), {}};
        const int open = nextSolid(end, step.end);
        if (open < step.end) {
            if (!tokens[open].isSymbol("(") || closing(open, step.end) != step.end - 1)
                invalidBlock(reader.positionOf(open), QStringLiteral("PLS-00103: Encountered the symbol \"%1\"").arg(tokens[open].text));
            call.children = parseArguments(open, step.end - 1);
            if (step.end - 1 > open + 1)
                for (const Range &argument : reader.splitCommas({open + 1, step.end - 1}))
                    written.arguments.append(reader.text(trimmed(argument)));
        }
        parsed.statements.push_back(std::move(call));
        parsed.steps.append(written);
    }
}

ParsedStatement Parser::run()
{
    Range whole = trimmed({0, reader.count()});
    if (whole.empty())
        invalid();
    const SqlToken &head = tokens[whole.begin];
    if (head.isWord("BEGIN")) {
        int last = whole.end - 1;
        if (tokens[last].isSymbol(";"))
            last = previousSolid(last, whole.begin);
        if (last <= whole.begin || !tokens[last].isWord("END"))
            invalidBlock(reader.lastPositionOf(whole), QStringLiteral("PLS-00103: Encountered the symbol \"end-of-file\""));
        parseBlock({whole.begin + 1, last});
        return parsed;
    }
    if (head.isWord("SET")) {
        // SET ROLE role IDENTIFIED BY password (the password may start with a digit, so what
        // follows BY is taken whole), or SET ROLE NONE.
        QList<int> words;
        for (int index = whole.begin; index < whole.end; ++index)
            if (!tokens[index].isBlank() && !tokens[index].isSymbol(";"))
                words.append(index);
        if (words.size() == 3 && tokens[words[1]].isWord("ROLE") && tokens[words[2]].isWord("NONE")) {
            parsed.kind = ParsedStatement::Kind::SetRole; // no role: the enabled one is disabled
            return parsed;
        }
        if (words.size() < 6 || !tokens[words[1]].isWord("ROLE") || !tokens[words[3]].isWord("IDENTIFIED")
            || !tokens[words[4]].isWord("BY"))
            invalid(QStringLiteral("ORA-00922: missing or invalid option"));
        parsed.kind = ParsedStatement::Kind::SetRole;
        parsed.role = tokens[words[2]].identifier();
        if (words.size() == 6 && tokens[words[5]].kind == SqlToken::QuotedIdentifier) {
            parsed.rolePassword = tokens[words[5]].identifier();
        } else {
            const Range password = trimmed({words[5], whole.end});
            for (int index = password.begin; index < password.end; ++index) {
                if (tokens[index].isBlank())
                    invalid(QStringLiteral("ORA-00922: missing or invalid option"));
                if (!tokens[index].isSymbol(";"))
                    parsed.rolePassword += tokens[index].text.toUpper();
            }
        }
        return parsed;
    }
    if (tokens[whole.end - 1].isSymbol(";"))
        whole.end = previousSolid(whole.end - 1, whole.begin) + 1;
    parsed.statements.push_back(parseStatement(whole, true));
    if (head.isSymbol("(")) // a bracketed query: its list is not rewritten, only read for dates
        parsed.dateColumns = readSelectList(reader, whole).dateNames;
    return parsed;
}

} // namespace dialect

ParsedStatement parseOracle(const TokenReader &reader, const DialectFeatures &features)
{
    return dialect::Parser(reader, features).run();
}

} // namespace server
