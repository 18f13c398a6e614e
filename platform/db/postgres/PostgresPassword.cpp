#include "platform/db/postgres/PostgresPassword.h"

#include <libpq-fe.h>

#include <memory>

namespace db {

namespace {

struct LibpqMemoryRelease {
    void operator()(char *memory) const { PQfreemem(memory); }
};

} // namespace

QByteArray postgresPasswordVerifier(pg_conn *connection, const QString &password, const QString &user)
{
    QByteArray clear = password.toUtf8();
    const QByteArray name = user.toUtf8();
    const std::unique_ptr<char, LibpqMemoryRelease> verifier(
        PQencryptPasswordConn(connection, clear.constData(), name.constData(), "scram-sha-256"));
    clear.fill('\0');
    return verifier ? QByteArray(verifier.get()) : QByteArray();
}

} // namespace db
