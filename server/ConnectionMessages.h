#pragma once
#include "platform/db/PostgresAddress.h"

#include <QString>

namespace server {

// The message the suite's tools show when reaching the server named (a folder or an address)
// failed with the server's text: a sentence in Portuguese saying what is wrong and what to check,
// then the server's own text on the next line. Failures that are not about reaching the server
// come back unchanged. No password ever appears in it: an address never holds one and the
// server's texts name none.
QString connectionFailureText(const QString &serverName, const QString &serverText);

} // namespace server
