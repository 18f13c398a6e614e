#include "server/dialect/StatementParser.h"

#include "server/dialect/LikePrefix.h"
#include "server/dialect/SelectList.h"
#include "server/dialect/SqlLiteral.h"

namespace server::dialect {

namespace {

// The FTS5 query that matches every text holding each run in column: the runs as phrases, each
// double quotation mark doubled, joined by AND.
QString trigramQuery(const QString &column, const QStringList &runs)
{
    QStringList phrases;
    for (QString run : runs)
        phrases.append(column + QStringLiteral(" : \"") + run.replace(u'"', QStringLiteral("\"\"")) + u'"');
    return phrases.join(QStringLiteral(" AND "));
}

} // namespace

// "SELECT … FROM ( inner ) [alias] WHERE [UPPER|LOWER](column) LIKE '%…%' [ORDER BY …]", the
// lookups' search for a text inside a name, where column is the inner query's Q.NOME and Q is
// NORVA_MAT.MATERIAL: the inner query gets "AND +Q.ROWID IN (the rows whose trigram column for the
// case mode holds every fixed run of the pattern)", and the outer LIKE, kept, decides as before.
// It holds only where the pattern starts with a wildcard and has a fixed run of three or more
// characters, the LIKE is the whole WHERE without ESCAPE, and the inner query reads its rows once
// each (no grouping, aggregate, set operator, hierarchy, ROWNUM or JOIN), so that narrowing its
// rows to those the LIKE can keep changes nothing else. False otherwise; tail starts at the FROM.
bool Parser::parseIndexedContains(Range tail, Node &node)
{
    const int open = nextSolid(tail.begin + 1, tail.end);
    if (!isSymbolAt(open, tail.end, "("))
        return false;
    const int close = closing(open, tail.end);
    const Range inner = {open + 1, close};
    if (!isWordAt(nextSolid(inner.begin, inner.end), inner.end, "SELECT"))
        return false;
    int where = nextSolid(close + 1, tail.end);
    if (where < tail.end && (tokens[where].kind == SqlToken::QuotedIdentifier
                             || (tokens[where].kind == SqlToken::Word && !tokens[where].hasRole(ClauseWord))))
        where = nextSolid(where + 1, tail.end);
    if (!isWordAt(where, tail.end, "WHERE"))
        return false;
    const auto reordersRows = [](const SqlToken &token) { return token.hasRole(ReordersRows); };
    const int conditionEnd = reader.findOutsideBrackets({where + 1, tail.end}, reordersRows);
    if (conditionEnd < tail.end && !tokens[conditionEnd].isWord("ORDER"))
        return false;

    // The condition: [UPPER|LOWER] ( column ) LIKE 'pattern', or column LIKE 'pattern'.
    int at = nextSolid(where + 1, conditionEnd);
    QString trigramColumn = QStringLiteral("NOME");
    int column = at;
    if (isWordAt(at, conditionEnd, "UPPER") || isWordAt(at, conditionEnd, "LOWER")) {
        trigramColumn = tokens[at].isWord("UPPER") ? QStringLiteral("MAIUSCULAS") : QStringLiteral("MINUSCULAS");
        const int bracket = nextSolid(at + 1, conditionEnd);
        if (!isSymbolAt(bracket, conditionEnd, "("))
            return false;
        column = nextSolid(bracket + 1, conditionEnd);
        at = nextSolid(column + 1, conditionEnd);
        if (!isSymbolAt(at, conditionEnd, ")"))
            return false;
        at = nextSolid(at + 1, conditionEnd);
    } else {
        at = nextSolid(column + 1, conditionEnd);
    }
    if (column >= conditionEnd
        || !(tokens[column].kind == SqlToken::QuotedIdentifier || tokens[column].kind == SqlToken::Word)
        || tokens[column].hasRole(ClauseWord) || !isWordAt(at, conditionEnd, "LIKE"))
        return false;
    const int pattern = nextSolid(at + 1, conditionEnd);
    if (pattern >= conditionEnd || tokens[pattern].kind != SqlToken::String || nextSolid(pattern + 1, conditionEnd) < conditionEnd)
        return false;
    const std::optional<QString> value = stringLiteralValue(tokens[pattern].text);
    if (!value || !value->startsWith(u'%'))
        return false;
    const QStringList runs = likeFixedRuns(*value, 3);
    if (runs.isEmpty())
        return false;

    // The inner query: its rows read once each from plain row sources, the column Q.NOME of
    // NORVA_MAT.MATERIAL Q.
    if (reader.findWord(inner, {"GROUP", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT", "START", "JOIN",
                                "ROWNUM", "DISTINCT", "UNIQUE"})
        < inner.end)
        return false;
    const SelectList list = readSelectList(reader, inner);
    if (list.select < 0 || list.from >= inner.end
        || reader.findOutsideBrackets({list.select + 1, list.from}, [](const SqlToken &token) { return token.hasRole(Aggregate); })
               < list.from)
        return false;
    const QString name = tokens[column].identifier();
    const SelectItem *source = nullptr;
    for (const SelectItem &item : list.items) {
        if (item.allColumns)
            return false; // a column of the same name may come from "*"
        if (item.name == name) {
            if (source)
                return false;
            source = &item;
        }
    }
    if (!source)
        return false;
    const Range expression = source->expression;
    if (expression.end - expression.begin != 3 || tokens[expression.begin].kind != SqlToken::Word
        || !tokens[expression.begin + 1].isSymbol(".") || !tokens[expression.begin + 2].isWord("NOME"))
        return false;
    const int innerWhere = reader.findWord({list.from, inner.end}, {"WHERE"});
    const int innerEnd = reader.findOutsideBrackets({list.from, inner.end}, reordersRows);
    const int fromEnd = std::min(innerWhere, innerEnd);
    bool material = false;
    for (const Range &item : reader.splitCommas({list.from + 1, fromEnd})) {
        const Range written = trimmed(item);
        const int nameEnd = reader.dottedEnd(written.begin, written.end);
        const int alias = nextSolid(nameEnd, written.end);
        const bool named = alias < written.end && reader.sameText({alias, alias + 1}, {expression.begin, expression.begin + 1});
        if (!named)
            continue;
        if (material || nextSolid(alias + 1, written.end) < written.end
            || reader.text({written.begin, nameEnd}).remove(u' ').toUpper() != u"NORVA_MAT.MATERIAL")
            return false;
        material = true;
    }
    if (!material)
        return false;

    // The unary plus keeps the ROWID out of the planner's choice of index: the query reads its rows
    // through the same loops as without the narrowing, so that they come in the same order, and
    // only tests each row against the matches, which the index gives once.
    const QString narrowing = QStringLiteral("+%1.ROWID IN (SELECT ROWID FROM NORVA_MAT.MATERIAL_NOME_TRECHOS WHERE "
                                             "MATERIAL_NOME_TRECHOS MATCH %2)")
                                  .arg(reader.text({expression.begin, expression.begin + 1}),
                                       stringLiteral(trigramQuery(trigramColumn, runs)));
    Node query;
    if (innerWhere < innerEnd) {
        query.append(parse({inner.begin, innerWhere + 1}));
        query.append(Node::fixed(QStringLiteral(" (")));
        query.append(parse({innerWhere + 1, innerEnd}));
        query.append(Node::fixed(QStringLiteral(") AND ") + narrowing + u' '));
    } else {
        query.append(parse({inner.begin, innerEnd}));
        query.append(Node::fixed(QStringLiteral(" WHERE ") + narrowing + u' '));
    }
    query.append(parse({innerEnd, inner.end}));
    Node subquery;
    subquery.kind = NodeKind::Subquery;
    subquery.index = open;
    subquery.range = {open, close + 1};
    subquery.children.push_back(std::move(query));
    node = Node();
    node.append(parse({tail.begin, open}));
    node.append(std::move(subquery));
    node.append(parse({close + 1, tail.end}));
    return true;
}

} // namespace server::dialect
