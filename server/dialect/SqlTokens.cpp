/*
 * Cuts a statement into tokens in one pass from left to right. The character at the current
 * position, with the one after it, picks the kind; the branch for that kind finds where the token
 * ends, and add stores it and moves the position there. Words also get their role flags from a
 * table of keywords as they are stored, so later readers test a flag instead of comparing
 * spellings.
 */
#include "server/dialect/SqlTokens.h"

#include <QHash>

namespace server {

namespace {

// Every keyword with a role, and its roles: the one list each reader of the dialect consults.
quint16 rolesOf(const QString &word)
{
    // Built on the first call and shared afterwards. Roles are merged with |=, so a word may stand
    // in several lists: OR ends up with ClauseWord, EndsCondition, OpensCondition, EndsOperand and
    // LogicWord.
    static const QHash<QString, quint16> roles = [] {
        QHash<QString, quint16> table;
        const auto add = [&table](std::initializer_list<const char *> words, quint16 role) {
            for (const char *word : words)
                table[QString::fromLatin1(word)] |= role;
        };
        add({"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "WHEN", "THEN", "ELSE", "END", "IN", "IS", "LIKE",
             "BETWEEN", "AS", "BY", "HAVING", "EXISTS", "DISTINCT", "UNIQUE", "ALL", "UNION", "MINUS", "INTERSECT", "SET",
             "VALUES", "INTO", "ORDER", "GROUP", "CASE", "CONNECT", "START", "JOIN", "ESCAPE", "RETURN", "PRIOR"},
            ClauseWord);
        add({"AND", "OR", "THEN", "ORDER", "GROUP", "HAVING", "CONNECT", "START", "UNION", "MINUS", "INTERSECT", "FOR"},
            EndsCondition);
        add({"WHERE", "ON", "WHEN", "HAVING", "OR"}, OpensCondition);
        add({"AND", "OR", "THEN", "ELSE", "END", "WHEN", "ORDER", "GROUP", "HAVING", "UNION", "MINUS", "INTERSECT",
             "CONNECT", "START", "FROM"},
            EndsOperand);
        add({"CASE", "NOT", "EXISTS", "PRIOR", "SELECT", "DATE", "TIMESTAMP", "INTERVAL"}, OpensExpression);
        add({"WHERE", "GROUP", "ORDER", "CONNECT", "UNION", "HAVING", "MINUS", "INTERSECT", "START"}, EndsFromList);
        add({"NULL", "AND", "OR", "NOT", "IS", "CASE", "WHEN", "THEN", "ELSE", "END"}, LogicWord);
        add({"COUNT", "SUM", "AVG", "MIN", "MAX", "STDDEV", "VARIANCE"}, Aggregate);
        add({"ORDER", "GROUP", "HAVING", "UNION", "MINUS", "INTERSECT", "CONNECT", "FOR"}, ReordersRows);
        add({"LEFT", "RIGHT", "INNER", "FULL", "CROSS"}, JoinWord);
        return table;
    }();
    // INTERSECT and TIMESTAMP, at nine letters, are the longest entries. A longer keyword added to
    // the table would not be found unless this limit grows with it.
    if (word.size() > 9)
        return NoRole; // no keyword is longer
    return roles.value(word.toUpper(), NoRole);
}

// A dot is not a word character, so S.T becomes three tokens, which TokenReader::dottedEnd joins
// again.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}
} // namespace

SqlTokens tokenize(const QString &sql)
{
    SqlTokens tokens;
    const int size = int(sql.size());
    int position = 0;
    // end is exclusive and must lie beyond position, or the loop would not advance; each branch
    // starts from position + 1 or later.
    auto add = [&](SqlToken::Kind kind, int end) {
        tokens.append({kind, sql.mid(position, end - position)});
        position = end;
    };
    while (position < size) {
        const QChar c = sql[position];
        const QChar next = position + 1 < size ? sql[position + 1] : QChar();
        int end = position + 1;
        if (c.isSpace()) {
            while (end < size && sql[end].isSpace())
                ++end;
            add(SqlToken::Space, end);
        } else if (c == u'-' && next == u'-') {
            // The newline stays out of the comment and begins the Space token that follows.
            while (end < size && sql[end] != u'\n')
                ++end;
            add(SqlToken::Comment, end);
        } else if (c == u'/' && next == u'*') {
            const int close = sql.indexOf(QStringLiteral("*/"), position + 2);
            add(SqlToken::Comment, close < 0 ? size : close + 2);
        } else if (c == u'\'') {
            while (end < size) {
                if (sql[end] == u'\'') {
                    // A doubled quote is stepped over as a pair, which keeps 'it''s' one token.
                    if (end + 1 < size && sql[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            add(SqlToken::String, end);
        } else if (c == u'"') {
            const int close = sql.indexOf(u'"', position + 1);
            add(SqlToken::QuotedIdentifier, close < 0 ? size : close + 1);
        } else if (c == u':' && isWordChar(next)) {
            // A colon followed by "=" does not get here, since "=" is no word character; it is
            // matched as ":=" below.
            while (end < size && isWordChar(sql[end]))
                ++end;
            add(SqlToken::Parameter, end);
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            // Must come before the word branch, because isWordChar accepts digits too: 12 would
            // otherwise become a Word.
            while (end < size && (sql[end].isDigit() || sql[end] == u'.'))
                ++end;
            if (end < size && (sql[end] == u'e' || sql[end] == u'E')) {
                int exponent = end + 1;
                if (exponent < size && (sql[exponent] == u'+' || sql[exponent] == u'-'))
                    ++exponent;
                // The exponent is taken only when a digit follows: 1e-5 is one Number, but 1ex
                // gives the Number 1 and the Word ex.
                if (exponent < size && sql[exponent].isDigit()) {
                    end = exponent;
                    while (end < size && sql[end].isDigit())
                        ++end;
                }
            }
            add(SqlToken::Number, end);
        } else if (isWordChar(c)) {
            while (end < size && isWordChar(sql[end]))
                ++end;
            add(SqlToken::Word, end);
            // Only unquoted words get roles, so a column written "ORDER" in double quotes is not
            // taken for the keyword.
            tokens.last().roles = rolesOf(tokens.last().text);
        } else {
            static const char *pairs[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>"};
            // Without a match, end is still position + 1 and the symbol is a single character,
            // such as a bracket or comma.
            for (const char *pair : pairs) {
                if (c == QLatin1Char(pair[0]) && next == QLatin1Char(pair[1])) {
                    end = position + 2;
                    break;
                }
            }
            add(SqlToken::Symbol, end);
        }
    }
    return tokens;
}

} // namespace server
