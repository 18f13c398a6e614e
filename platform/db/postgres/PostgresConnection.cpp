/*
 * Passes the work on to one shared session, which statements are also given when they are
 * prepared. What is done here is small: writing the COPY statement and cutting the rows into
 * chunks, casting statements to this driver's type, and registering a factory that builds a
 * connection from the driver's parameters.
 */
#include "platform/db/postgres/PostgresConnection.h"

#include "platform/db/postgres/PostgresCopyWriter.h"
#include "platform/db/postgres/PostgresSession.h"
#include "platform/db/postgres/PostgresStatement.h"

namespace db {

PostgresConnection::PostgresConnection(const PostgresAddress &address, const QString &user, const QString &password,
                                       PostgresErrorTexts errorTexts)
    : session(std::make_shared<PostgresSession>(address, user, password, std::move(errorTexts)))
{
}

PostgresConnection::~PostgresConnection() = default;

std::unique_ptr<Statement> PostgresConnection::prepare(const QString &sql)
{
    return std::make_unique<PostgresStatement>(session, sql);
}

bool PostgresConnection::holdsUncommittedChanges() const
{
    return session && session->inCallersTransaction();
}

void PostgresConnection::cancelRunning()
{
    session->cancelRunning();
}

QString PostgresConnection::sessionUser() const
{
    return session->user();
}

void PostgresConnection::startTogether(const std::vector<Statement *> &statements)
{
    std::vector<PostgresStatement *> ours;
    for (Statement *statement : statements)
        ours.push_back(dynamic_cast<PostgresStatement *>(statement));
    PostgresStatement::startTogether(ours);
}

bool PostgresConnection::restoreIfLost()
{
    if (session->connected())
        return false;
    // A failed reconnect leaves through its exception, so true is returned only once reconnect has
    // come back.
    session->reconnect();
    return true;
}

void PostgresConnection::copyRows(const QString &table, const QStringList &columns,
                                  const std::function<bool(std::vector<Variant> &row)> &nextRow)
{
    // Table T with columns A and B gives "COPY T (A, B) FROM STDIN".
    const QByteArray sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))).toUtf8();
    std::vector<Variant> row;
    session->copyRows(sql, [&](QByteArray &buffer) {
        constexpr qsizetype chunkBytes = 256 * 1024;
        // The size is tested between rows, so a chunk holds whole rows and may pass 262144 bytes
        // by part of its last one. When nextRow ends the rows, buffer may still hold some, so the
        // receiver must send it even after false, as copyRowsIn does.
        while (buffer.size() < chunkBytes) {
            // One vector serves all rows; nextRow finds it empty each time and has to add its
            // values.
            row.clear();
            if (!nextRow(row))
                return false;
            appendPostgresCopyRow(buffer, row);
        }
        return true;
    });
}

QByteArray PostgresConnection::encryptPassword(const QString &password, const QString &user)
{
    return session->encryptPassword(password, user);
}

void registerPostgresDriver(PostgresErrorTexts errorTexts)
{
    // The texts are captured by copy, because the factory outlives this call and may build several
    // connections.
    Drivers::add(QStringLiteral("POSTGRESQL"), [errorTexts](const StringList &parameters) -> std::unique_ptr<Connection> {
        return std::make_unique<PostgresConnection>(parsePostgresAddress(parameters.value(QStringLiteral("SERVER NAME"))),
                                                    parameters.value(QStringLiteral("USER NAME")),
                                                    parameters.value(QStringLiteral("PASSWORD")), errorTexts);
    });
}

} // namespace db
