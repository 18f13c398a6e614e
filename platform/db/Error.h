#pragma once
#include "platform/db/Export.h"

#include <QString>
#include <stdexcept>

namespace db {

// A failure of the connection layer or of the server. message() is the server's own text (for
// example "ORA-00942: table or view does not exist"), shown to users unchanged. code() is the
// server's code for the failure, for callers that act on the kind of failure rather than on its
// text:
//   - PostgreSQL: the five-character SQLSTATE ("42P01" for a missing table, "08003" when the
//     session has no connection, "34000" for a cursor that is not open);
//   - SQLite: the extended result code as a decimal number ("2067" for SQLITE_CONSTRAINT_UNIQUE,
//     "1" for SQLITE_ERROR);
//   - empty when the failure is the layer's own (a parameter name the statement does not hold,
//     …) or the server gave no code.
class NORVA_DB_EXPORT Error : public std::runtime_error {
public:
    // A failure with the text users see and, when the server gave one, its code.
    explicit Error(const QString &message, const QString &code = {});
    const QString &message() const { return text; }
    const QString &code() const { return serverCode; }

private:
    QString text;
    QString serverCode;
};

} // namespace db
