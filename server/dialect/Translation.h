#pragma once
#include "platform/db/Variant.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace server {

// A filter "column = DECODE(:P, n, other, :P)", n a number and other a column (most often the same
// one): the rows whose column equals other when :P is n, else the rows whose column is :P.
struct ValueFilter {
    QString parameter;     // P, upper case
    double everything = 0; // n
    QString keepsAll;      // the filter when :P is n: "column = other"
    QString keepsEqual;    // the filter for any other number or null: "column = :P"
    QStringList keepsAllParameters;   // the parameter names of each form, upper case
    QStringList keepsEqualParameters;
};

// A piece of a translated statement: plain text, or a value filter with its alternatives (text is
// then its form that fits any value).
struct TextSegment {
    QString text;
    std::optional<ValueFilter> filter;
    QStringList parameters; // the parameter names of a plain text, upper case
};

// A block's step as Oracle wrote it: the server routine it calls (qualified name, upper case; empty
// for DML) and its arguments' texts, trimmed.
struct BlockStep {
    QString routine;
    QStringList arguments;
};

// An Oracle statement rewritten for a target server: a value, the same for the same text and
// target, so callers may cache it.
struct Translation {
    enum class Kind { Statement, Block, SetRole };
    Kind kind = Kind::Statement;
    // The target's statements to run in order: one for a statement, one per step of a block (on
    // PostgreSQL a procedure step is a CALL, a function step a SELECT). Each keeps the original
    // ":NAME" parameters, and each value filter in the form that fits any value.
    QStringList statements;
    // A block's steps, one per statement; empty for any other kind.
    QList<BlockStep> steps;
    // The parameter names of each statement, upper case, once each, in the order they first occur.
    QList<QStringList> parameters;
    // A statement (the only one) that holds value filters, as segments: statementForValues writes
    // each filter in the form its bound value takes. Empty otherwise.
    QList<TextSegment> segments;
    // Result columns (names as the server reports them) known to hold dates.
    QSet<QString> dateColumns;
    // Names written in double quotes, which keep their case in result column names.
    QSet<QString> quotedNames;
    // SET ROLE: the role and the password as written (folded unless quoted); no role for SET ROLE NONE.
    QString role;
    QString rolePassword;
    // The server's message when the text is refused (ORA-00900, …); empty when it translated.
    QString error;
};

// The statement's text for the bound values (names in upper case): each value filter in the form
// its parameter's number or null takes; statements[0] when a filter's parameter is unbound or holds
// anything else (a text or a date, which the server compares with n by its own rules).
// With parameters, also the names of the parameters that text holds (upper case, once each).
QString statementForValues(const Translation &translation, const QHash<QString, db::Variant> &values,
                           QStringList *parameters = nullptr);

// The name a result column gets: unquoted names fold to upper case, names written quoted keep
// theirs.
QString resultColumnName(const QString &serverName, const Translation &translation);

} // namespace server
