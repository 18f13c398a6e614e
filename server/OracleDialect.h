#pragma once
#include "platform/db/Variant.h"
#include "server/DialectTarget.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace server {

// A filter "column = DECODE(:P, n, other, :P)", n a number and other a column (most often the same
// one): the rows whose column equals other when :P is n, else the rows whose column is :P.
struct ValueFilter {
    QString parameter;     // P, upper case
    double everything = 0; // n
    QString keepsAll;      // the filter when :P is n: "column = other"
    QString keepsEqual;    // the filter for any other number or null: "column = :P"
};

// An Oracle statement rewritten for a target server, with what the session needs to run it and to
// describe its result.
struct Translation {
    enum class Kind { Statement, Block, SetRole };
    Kind kind = Kind::Statement;
    // The target's statements to run in order: one for a statement, one per step of a block (on
    // PostgreSQL a procedure step is a CALL, a function step a SELECT). Each keeps the original
    // ":NAME" parameters.
    QStringList statements;
    // Result columns (names as the server reports them) known to hold dates.
    QSet<QString> dateColumns;
    // Names written in double quotes, which keep their case in result column names.
    QSet<QString> quotedNames;
    // SET ROLE: the role and the password as written (folded unless quoted).
    QString role;
    QString rolePassword;
    // On PostgreSQL, the value filters of a statement (the only one), in the order they occur:
    // statements[0] writes each in a form that fits any value, which keeps the server from using
    // the column's index in a plan it keeps for every value; statementForValues writes each in the
    // form its bound value takes. pieces[i] and pieces[i + 1] enclose valueFilters[i].
    QList<ValueFilter> valueFilters;
    QStringList pieces;
};

// Rewrites one Oracle statement (a query, DML, an anonymous block "BEGIN …; END;", or
// "SET ROLE r IDENTIFIED BY p") for target, so that it gives Oracle's answers there: "||" skips
// nulls, '' is null, a zero divisor is refused, ROWNUM in a WHERE limits the rows. Throws
// db::Error with the server's text (ORA-00900, ORA-00936, PLS-00201 in ORA-06550 with the line and
// column of the failing token, ORA-03001 for a use of ROWNUM it cannot give exactly, …) when the
// text is none of these. Pure: the same text and target always give the same translation, so
// callers may cache it.
Translation translateOracle(const QString &sql, DialectTarget target = DialectTarget::Sqlite);

// The statement's text for the bound values (names in upper case): each value filter in the form
// its parameter's number or null takes; statements[0] when a filter's parameter is unbound or holds
// anything else (a text or a date, which the server compares with n by its own rules).
QString statementForValues(const Translation &translation, const QHash<QString, db::Variant> &values);

// The name a result column gets: unquoted names fold to upper case, names written quoted keep
// theirs.
QString resultColumnName(const QString &sqliteName, const Translation &translation);

} // namespace server
