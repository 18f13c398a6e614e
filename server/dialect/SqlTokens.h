#pragma once
#include <QString>
#include <QList>

namespace server {

// What a keyword does in a statement, for every reader of the dialect: one word may have several
// roles. The classification is made once, when the text is split into tokens.
enum WordRole : quint16 {
    NoRole = 0,
    ClauseWord = 1 << 0,       // ends an operand rather than starts one: no concatenation begins there
    EndsCondition = 1 << 1,    // ends the condition before it (AND, OR, THEN, a clause after WHERE)
    OpensCondition = 1 << 2,   // the operand after it starts a condition of its own (WHERE, ON, WHEN, …)
    EndsOperand = 1 << 3,      // ends the operand of a LIKE pattern (AND, ELSE, FROM, a later clause)
    OpensExpression = 1 << 4,  // opens a longer expression, never a single operand (CASE, NOT, a typed literal)
    EndsFromList = 1 << 5,     // ends a FROM list (WHERE, GROUP, ORDER, set operators, …)
    LogicWord = 1 << 6,        // an operator or constant of conditions and CASE (NULL, AND, IS, WHEN, …)
    Aggregate = 1 << 7,        // an aggregate function (COUNT, SUM, …)
    ReordersRows = 1 << 8,     // groups, orders or merges the rows a WHERE passes (ORDER, GROUP, UNION, FOR, …)
    JoinWord = 1 << 9,         // starts a join after a row source (LEFT, INNER, CROSS, …)
};

// One lexical token of an Oracle statement. Concatenating the texts of all tokens gives back the
// statement unchanged.
struct SqlToken {
    enum Kind { Word, QuotedIdentifier, String, Number, Parameter, Symbol, Space, Comment };
    Kind kind = Symbol;
    QString text;
    quint16 roles = NoRole; // a Word's WordRole flags

    bool hasRole(WordRole role) const { return (roles & role) != 0; }

    bool isWord(const char *upperWord) const
    {
        return kind == Word && text.compare(QLatin1String(upperWord), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const { return kind == Symbol && text == QLatin1String(symbol); }
    bool isBlank() const { return kind == Space || kind == Comment; }
    // An identifier as the server names it: unquoted folded to upper case, quoted as written.
    QString identifier() const { return kind == QuotedIdentifier ? text.mid(1, text.size() - 2) : text.toUpper(); }
};

using SqlTokens = QList<SqlToken>;

// Splits a statement into tokens: words (letters, digits, "_", "$", "#"), "quoted" identifiers,
// 'strings' ('' inside), numbers, :parameters, comments (-- and /* */), blanks and symbols
// (||, <=, >=, <>, !=, := as one symbol). An unterminated string or comment runs to the end.
SqlTokens tokenize(const QString &sql);

} // namespace server
