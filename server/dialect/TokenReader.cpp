/*
 * Answers questions about stretches of a token list, given as indexes with an exclusive end: where
 * the next token that is not blank stands, where a bracket closes, where a name or operand ends.
 * The searches return indexes and leave the tokens as they are, and the larger ones build on
 * nextSolid and closing. The position methods turn an index into a character offset, which
 * positionAtOffset then converts to a line and column by walking the text from its start.
 */
#include "server/dialect/TokenReader.h"

#include "platform/db/Error.h"

#include <QRegularExpression>

namespace server {

// Gives end when only blanks remain, so callers must compare the result with end before reading a
// token there.
int TokenReader::nextSolid(int index, int end) const
{
    while (index < end && tokens[index].isBlank())
        ++index;
    return index;
}

// Looks strictly before index, and gives begin - 1 when only blanks lie between begin and index.
int TokenReader::previousSolid(int index, int begin) const
{
    --index;
    while (index >= begin && tokens[index].isBlank())
        --index;
    return index;
}

// A range of nothing but blanks becomes an empty one at its end.
TokenRange TokenReader::trimmed(TokenRange range) const
{
    range.begin = nextSolid(range.begin, range.end);
    while (range.end > range.begin && tokens[range.end - 1].isBlank())
        --range.end;
    return range;
}

// open must be the index of the "(" itself. In "(a(b)c)" the depth goes 1, 2, 1, 0, and the last
// bracket is returned. Brackets inside strings and comments do not count, being part of those
// tokens.
int TokenReader::closing(int open, int end) const
{
    int depth = 0;
    for (int index = open; index < end; ++index) {
        if (tokens[index].isSymbol("("))
            ++depth;
        else if (tokens[index].isSymbol(")") && --depth == 0)
            return index;
    }
    throw db::Error(QStringLiteral("ORA-00907: missing right parenthesis"));
}

QList<TokenRange> TokenReader::splitCommas(TokenRange range) const
{
    QList<TokenRange> parts;
    const auto comma = [](const SqlToken &token) { return token.isSymbol(","); };
    int start = range.begin;
    for (int index = findOutsideBrackets(range, comma); index < range.end;
         index = findOutsideBrackets({index + 1, range.end}, comma)) {
        parts.append({start, index});
        start = index + 1;
    }
    // The rest is added even when empty, so an empty range gives one empty part and a trailing
    // comma gives an empty last part.
    parts.append({start, range.end});
    return parts;
}

int TokenReader::findWord(TokenRange range, std::initializer_list<const char *> words) const
{
    return findOutsideBrackets(range, [&words](const SqlToken &token) {
        if (token.kind != SqlToken::Word)
            return false;
        for (const char *word : words)
            if (token.isWord(word))
                return true;
        return false;
    });
}

// The dot and the name after it must follow without blanks. S.P.F is taken whole, five tokens,
// while Q.* ends after Q.
int TokenReader::dottedEnd(int index, int end) const
{
    int last = index + 1;
    while (last + 1 < end && tokens[last].isSymbol(".")
           && (tokens[last + 1].kind == SqlToken::Word || tokens[last + 1].kind == SqlToken::QuotedIdentifier))
        last += 2;
    return last;
}

// Returning index itself means that no single operand starts here. Leading signs belong to the
// operand: for "-F(x) + 1" the result is the index just after the closing bracket. A bracket left
// open throws from closing instead.
int TokenReader::operandEnd(int index, int end) const
{
    int first = nextSolid(index, end);
    while (first < end && (tokens[first].isSymbol("-") || tokens[first].isSymbol("+")))
        first = nextSolid(first + 1, end);
    if (first >= end)
        return index;
    const SqlToken &token = tokens[first];
    auto afterBrackets = [&](int open) {
        const int close = closing(open, end);
        return close < end ? close + 1 : index;
    };
    if (token.isSymbol("("))
        return afterBrackets(first);
    // A word that opens a longer expression (CASE … END, NOT …, a typed literal) is no single
    // operand.
    if (token.hasRole(OpensExpression))
        return index;
    if (token.kind == SqlToken::Word || token.kind == SqlToken::QuotedIdentifier) {
        const int name = dottedEnd(first, end);
        const int next = nextSolid(name, end);
        // Blanks may stand between a function's name and its bracket, but without a bracket the
        // operand ends at the name, before those blanks.
        return next < end && tokens[next].isSymbol("(") ? afterBrackets(next) : name;
    }
    if (token.kind == SqlToken::Number || token.kind == SqlToken::String || token.kind == SqlToken::Parameter)
        return first + 1;
    return index;
}

QString TokenReader::text(TokenRange range) const
{
    QString result;
    for (int index = range.begin; index < range.end; ++index)
        result += tokens[index].text;
    return result;
}

// Compares without blanks and comments and in upper case, so "nvl( a, b )" equals "NVL(a,b)".
bool TokenReader::sameText(TokenRange first, TokenRange second) const
{
    auto solidText = [this](TokenRange range) {
        QString result;
        for (int index = range.begin; index < range.end; ++index)
            if (!tokens[index].isBlank())
                result += tokens[index].text.toUpper();
        return result;
    };
    return solidText(first) == solidText(second);
}

QString TokenReader::expressionName(TokenRange range) const
{
    QString name = text(range).toUpper();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    name.remove(blanks);
    // Cut after the blanks are gone, so they use up none of the thirty characters.
    return name.left(30);
}

TextPosition TokenReader::positionAtOffset(qsizetype offset) const
{
    TextPosition position;
    qsizetype passed = 0;
    for (const SqlToken &token : tokens) {
        for (const QChar c : token.text) {
            // Tested before the character is counted, so the result is where that character itself
            // stands: in "a\nbc", offset 3 is c, in column 2 of the second line. An offset past
            // the text gives the position just after it.
            if (passed++ == offset)
                return position;
            if (c == u'\n') {
                ++position.line;
                position.column = 1;
            } else {
                ++position.column;
            }
        }
    }
    return position;
}

TextPosition TokenReader::positionOf(int index) const
{
    qsizetype offset = 0;
    for (int before = 0; before < index && before < count(); ++before)
        offset += tokens[before].text.size();
    return positionAtOffset(offset);
}

TextPosition TokenReader::lastPositionOf(TokenRange range) const
{
    if (range.empty())
        return positionOf(range.begin);
    qsizetype offset = 0;
    for (int before = 0; before < range.end; ++before)
        offset += tokens[before].text.size();
    // One less than the offset where the range ends is its last character; an empty range has
    // none, so its start was returned above.
    return positionAtOffset(offset - 1);
}

} // namespace server
