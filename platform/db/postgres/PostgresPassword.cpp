/*
 * Has libpq compute a password verifier and wipes the UTF-8 copy of the password before returning.
 */
#include "platform/db/postgres/PostgresPassword.h"

#include "platform/db/postgres/PostgresHandles.h"

#include <libpq-fe.h>

namespace db {

QByteArray postgresPasswordVerifier(pg_conn *connection, const QString &password, const QString &user)
{
    QByteArray clear = password.toUtf8();
    const QByteArray name = user.toUtf8();
    // Naming the algorithm spares libpq from asking the server for its password_encryption
    // setting.
    const PostgresMemory verifier(
        PQencryptPasswordConn(connection, clear.constData(), name.constData(), "scram-sha-256"));
    clear.fill('\0');
    return verifier ? QByteArray(verifier.get()) : QByteArray();
}

} // namespace db
