#pragma once
#include "server/dialect/DialectTarget.h"

#include <QString>
#include <QStringList>

namespace server {

// An Oracle function of the dialect as each target writes it. One table serves the translation
// and every connection's registration, so the translation never calls a function that no
// connection has.
struct DialectFunction {
    enum class Form {
        Call,    // NAME(…) in a statement becomes sqliteName(…)
        Word,    // NAME without brackets (SYSDATE, USER) becomes sqliteName()
        Helper,  // written by the translation of NAME's own form: DECODE's comparisons, TO_CHAR of one date
    };
    const char *oracleName; // upper case
    Form form;
    const char *sqliteName;
    // On PostgreSQL: the function called in its place (Call, Helper), or the whole expression
    // (Word); nullptr where the translation writes PostgreSQL's own syntax instead (DECODE's
    // comparisons as IS NOT DISTINCT FROM; division, which PostgreSQL already refuses by zero).
    const char *postgresText;
    int fewestArguments; // the numbers of arguments the function takes
    int mostArguments;   // -1: any number
    bool builtIn;        // SQLite has it (coalesce, max, …): no connection registers it
    bool deterministic;  // same arguments, same result: it reads no session setting

    // sqliteName or postgresText, as target needs.
    QString targetText(DialectTarget target) const;
};

// The function the translation writes for oracleName (upper case) in that form; nullptr when the
// dialect has none (the text is copied as written).
const DialectFunction *findDialectFunction(const QString &oracleName, DialectFunction::Form form);

// The name (or, for a Word, the expression) a target writes for a function of the table; empty when
// the table has none or the target writes its own syntax for it.
QString dialectFunctionName(const char *oracleName, DialectFunction::Form form,
                            DialectTarget target = DialectTarget::Sqlite);

// Every function of the table, in its order.
const DialectFunction *dialectFunctions(int &count);

// Every PostgreSQL function name the table makes the translation call ("norva_dialect.to_char",
// "coalesce", …), once each: what a database must have for the translation's statements.
QStringList postgresDialectFunctionNames();

} // namespace server
