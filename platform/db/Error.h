#pragma once
#include "platform/db/Export.h"

#include <QString>
#include <stdexcept>

namespace db {

// A failure of the connection layer or of the server. message() is the server's own text (for
// example "ORA-00942: table or view does not exist"), shown to users unchanged.
class NORVA_DB_EXPORT Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    const QString &message() const { return text; }

private:
    QString text;
};

} // namespace db
