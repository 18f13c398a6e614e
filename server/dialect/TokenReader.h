#pragma once
#include "server/dialect/SqlTokens.h"

#include <QList>
#include <QString>
#include <initializer_list>

namespace server {

// A run of tokens of one statement: from begin up to, not including, end.
struct TokenRange {
    int begin = 0;
    int end = 0;
    bool empty() const { return begin >= end; }
};

// A place in a statement's text: line and column counted from 1.
struct TextPosition {
    int line = 1;
    int column = 1;
};

// Reads a tokenized Oracle statement by ranges: the navigation that the dialect's parsing shares
// with every target it is rewritten for. Indexes are token indexes; a search that finds nothing
// answers the end of the range it searched.
class TokenReader {
public:
    explicit TokenReader(SqlTokens statementTokens) : tokens(std::move(statementTokens)) {}

    const SqlTokens tokens;

    int count() const { return int(tokens.size()); }
    // The first token from index on, before end, that is neither blank nor a comment; end when none.
    int nextSolid(int index, int end) const;
    // The last token before index, at or after begin, that is neither blank nor a comment; begin - 1
    // when none.
    int previousSolid(int index, int begin) const;
    // range without the blanks and comments at either end (empty when it holds nothing else).
    TokenRange trimmed(TokenRange range) const;
    // The index of the bracket closing the one at open, searching before end. Throws db::Error
    // ORA-00907 when it is not closed there.
    int closing(int open, int end) const;
    // range split at its commas outside brackets; one part when it has none.
    QList<TokenRange> splitCommas(TokenRange range) const;
    // The first token in range, outside brackets, for which match(token) holds; range.end when none.
    // Brackets are "(" and ")"; a ")" without its "(" leaves the tokens after it inside.
    template <typename Match>
    int findOutsideBrackets(TokenRange range, Match match) const
    {
        int depth = 0;
        for (int index = range.begin; index < range.end; ++index) {
            const SqlToken &token = tokens[index];
            if (token.isSymbol("("))
                ++depth;
            else if (token.isSymbol(")"))
                --depth;
            else if (depth == 0 && match(token))
                return index;
        }
        return range.end;
    }
    // The first token in range, outside brackets, that is one of the words (upper case).
    int findWord(TokenRange range, std::initializer_list<const char *> words) const;
    // One past the last part of the dotted name (A.B.C) that starts at index, looking before end.
    int dottedEnd(int index, int end) const;
    // One past the last token of the one operand that starts at index (blanks before it skipped),
    // looking before end: an optional sign, then a bracketed expression, a (dotted) name with or
    // without its bracketed arguments, a number, a string or a :parameter. index when none starts
    // there, its brackets do not close, or a word that opens a longer expression (CASE, NOT, …)
    // starts there.
    int operandEnd(int index, int end) const;
    // The statement's text of range, as written.
    QString text(TokenRange range) const;
    // True when both ranges read the same apart from blanks, comments and case.
    bool sameText(TokenRange first, TokenRange second) const;
    // The name the server gives an unnamed result column: its text in upper case without blanks,
    // at most 30 characters.
    QString expressionName(TokenRange range) const;
    // Where the token at index starts in the statement text, as Oracle reports a position in a
    // block: line and column counted from 1 (a tab is one column). An index at or past the end
    // gives the position just after the text.
    TextPosition positionOf(int index) const;
    // Where the last character of range's text stands; the position of range.begin when empty.
    TextPosition lastPositionOf(TokenRange range) const;

private:
    // The position of the character at offset in the statement text.
    TextPosition positionAtOffset(qsizetype offset) const;
};

} // namespace server
