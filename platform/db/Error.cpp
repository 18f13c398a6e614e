/*
 * Keeps the message twice: as UTF-8 for what(), as QString for message().
 */
#include "platform/db/Error.h"

namespace db {

Error::Error(const QString &message, const QString &code)
    : std::runtime_error(message.toStdString()), text(message), serverCode(code)
{
}

} // namespace db
