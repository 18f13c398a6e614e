#pragma once
#include "platform/db/Export.h"

#include <QString>
#include <QStringList>

namespace db {

// A statement text with its ":NAME" parameters numbered for PostgreSQL.
struct PostgresStatementText {
    QString sql;       // every ":NAME" replaced by "$n"
    QStringList names; // the name of "$n" at index n - 1, folded to upper case
    // The identifiers written in double quotes, without the quotes, in order: a result column
    // named so keeps its case, any other is reported in upper case.
    QStringList quotedNames;
};

// Numbers the ":NAME" parameters of a statement (as scanParameters finds them): one number per
// name compared without regard to case, so a name used several times is bound once and ":1" is a
// name like any other. PostgreSQL's own quoting is respected besides: nothing inside a
// dollar-quoted text ($$…$$, $tag$…$tag$) or an escape string (E'…' with \' inside) is a
// parameter.
NORVA_DB_EXPORT PostgresStatementText numberPostgresParameters(const QString &sql);

} // namespace db
