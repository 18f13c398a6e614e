#pragma once
#include "platform/db/Export.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

// One ":NAME" parameter found in a statement text.
struct ParameterToken {
    QString name;  // as written, without the colon
    int offset = 0; // index of the colon
    int length = 0; // colon and name
};

// Finds the parameters of a statement text: a colon followed by a letter, digit, "_", "$" or "#"
// starts a name, outside string literals ('…' with '' as a quote), quoted identifiers ("…") and
// comments (-- to the end of the line, /* … */). "::" and ":=" are not parameters.
NORVA_DB_EXPORT std::vector<ParameterToken> scanParameters(const QString &sql);

// The distinct names in order of first occurrence, compared without regard to case.
NORVA_DB_EXPORT QStringList distinctParameterNames(const QString &sql);

// A statement text with its ":NAME" parameters numbered for a driver.
struct NumberedParameters {
    QString sql;       // every ":NAME" written as the marker and its number ("?1", "$1")
    QStringList names; // the name of number n at index n - 1, folded to upper case
};

// Numbers the ":NAME" parameters of sql: one number per name, compared without regard to case, in
// order of first occurrence, so that a name used several times is bound once and ":1" is a name
// like any other. The parameters are those scanParameters finds in scanned, a text of sql's
// length (sql itself, or sql with what a driver's own quoting hides blanked out).
NORVA_DB_EXPORT NumberedParameters numberParameters(const QString &sql, QChar marker, const QString &scanned);
inline NumberedParameters numberParameters(const QString &sql, QChar marker)
{
    return numberParameters(sql, marker, sql);
}

} // namespace db
