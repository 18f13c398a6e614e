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

} // namespace db
