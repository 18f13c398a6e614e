/*
 * Opens a session and prepares it step by step: role, national settings, then company. An
 * exception at any step destroys the session, so the caller never receives a half-prepared one.
 */
#include "tests/support/SuiteSession.h"

namespace support {

std::unique_ptr<db::Connection> openSuiteSession(const QString &address, const server::Credentials &credentials,
                                                 int company)
{
    auto session = server::connectToServer(address, credentials.user, credentials.password);
    server::enableSuiteRole(*session, credentials.rolePassword);
    session->prepare(QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"))->step();
    session->prepare(QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(%1); END;").arg(company))->step();
    return session;
}

} // namespace support
