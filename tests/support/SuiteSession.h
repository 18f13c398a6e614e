#pragma once
#include "platform/db/Connection.h"
#include "server/SuiteServer.h"

#include <QString>
#include <memory>

namespace support {

// A session of the suite's user on the server at address, as the host leaves it for the module:
// the suite's role enabled, the national settings set and company chosen. Throws db::Error.
std::unique_ptr<db::Connection> openSuiteSession(const QString &address, const server::Credentials &credentials,
                                                 int company = 1);

} // namespace support
