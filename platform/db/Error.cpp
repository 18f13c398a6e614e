#include "platform/db/Error.h"

namespace db {

Error::Error(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}

} // namespace db
