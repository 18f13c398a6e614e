#pragma once
#include "server/dialect/Parser.h"

#include "platform/db/Error.h"

#include <QString>

namespace server::dialect {

using Range = TokenRange;
using Form = DialectFunction::Form;

// The message for a use of ROWNUM that no target can give exactly.
inline QString rownumRefused()
{
    return QStringLiteral(
        "ORA-03001: unimplemented feature (ROWNUM is taken only as \"ROWNUM <= n\", \"ROWNUM < n\" or "
        "\"ROWNUM = 1\" among the AND conditions of a query's WHERE, without set operators or CONNECT BY; with "
        "ORDER BY, GROUP BY, DISTINCT or aggregates, over one table or subquery)");
}

// Reads the statement left to right, each construct of Oracle's that a target must write in its
// own terms becoming a node of its kind, and every other token kept as written.
class Parser {
public:
    Parser(const TokenReader &reader, const DialectFeatures &features)
        : reader(reader), tokens(reader.tokens), features(features)
    {
    }

    ParsedStatement run();

private:
    const TokenReader &reader;
    const SqlTokens &tokens;
    const DialectFeatures features;
    ParsedStatement parsed;

    [[noreturn]] void invalid(const QString &message = QStringLiteral("ORA-00900: invalid SQL statement")) const
    {
        throw db::Error(message);
    }
    // ORA-06550 for a block, at the position of the token that fails there.
    [[noreturn]] void invalidBlock(TextPosition position, const QString &reason) const
    {
        invalid(QStringLiteral("ORA-06550: line %1, column %2:\n").arg(position.line).arg(position.column) + reason);
    }

    int nextSolid(int index, int end) const { return reader.nextSolid(index, end); }
    int previousSolid(int index, int begin) const { return reader.previousSolid(index, begin); }
    Range trimmed(Range range) const { return reader.trimmed(range); }
    int closing(int open, int end) const { return reader.closing(open, end); }
    bool isSymbolAt(int index, int end, const char *symbol) const { return index < end && tokens[index].isSymbol(symbol); }
    bool isWordAt(int index, int end, const char *word) const { return index < end && tokens[index].isWord(word); }

    Node parse(Range range);
    std::vector<Node> parseArguments(int open, int close);
    int termEnd(int index, int end) const;
    bool parseConcatenation(int index, int end, int &resume, Node &node);
    bool parseSubquery(int open, Range range, Node &node);
    Node parseQuery(Range range);
    // The FROM and what follows it (tail) of a query whose select list is select, with ROWNUM in its
    // WHERE as a limit on the rows the WHERE passes.
    Node parseTail(Range select, Range tail);
    std::vector<Node> readRowLimit(Range conditions, Node &limit);
    Node limitedRows(Range fromList, std::vector<Node> kept, Node limit);
    QString limitedSourceName(Range fromList, const QList<Range> &readers) const;
    bool opensFromItem(int open, int begin) const;
    bool computesInSelectList(Range query) const;
    bool parseCall(const QString &name, int open, int close, int &consumed, Node &node);
    bool readsParametersOnly(Range range) const;
    bool parseLevels(int dual, Range range, int &resume, Node &node);
    bool parseBoundsFilter(Range column, Range range, int &resume, Node &node);
    bool parseValueFilter(Range column, Range range, int &resume, Node &node);
    int comparedDecode(Range column, Range range) const;
    bool endsCondition(int index, int end) const;
    bool startsCondition(int index, int begin) const;
    bool parsePrefixSearch(int call, int open, Range range, int &resume, Node &node);
    bool parseIndexedContains(Range tail, Node &node);
    void parseWord(int &index, Range range, bool qualified, Node &out);
    Node parseStatement(Range range, bool topLevel);
    Node parseSelect(Range range);
    void parseBlock(Range body);
};

} // namespace server::dialect
