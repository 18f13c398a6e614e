#pragma once
#include <QString>
#include <QList>

namespace server {

// One lexical token of an Oracle statement. Concatenating the texts of all tokens gives back the
// statement unchanged.
struct SqlToken {
    enum Kind { Word, QuotedIdentifier, String, Number, Parameter, Symbol, Space, Comment };
    Kind kind = Symbol;
    QString text;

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
