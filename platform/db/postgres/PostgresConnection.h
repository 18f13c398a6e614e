#pragma once
#include "platform/db/Connection.h"
#include "platform/db/Export.h"
#include "platform/db/postgres/PostgresAddress.h"
#include "platform/db/postgres/PostgresErrorTexts.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class PostgresSession;

// A session with a PostgreSQL server through libpq. Statements take ":NAME" parameters; queries
// deliver their rows in row sets from a server-side cursor, so opening one over a large table
// reads only its first rows. Every failure throws db::Error worded by the connection's error texts
// (by default an "ORA-nnnnn" text with the server's own words after it), its code() the server's
// SQLSTATE; no text the driver makes holds a password.
class NORVA_DB_EXPORT PostgresConnection : public Connection {
public:
    // Connects to address as user when not empty (else the address's user), with password when
    // not empty (else libpq's PGPASSWORD or ~/.pgpass). errorTexts words the failures of the
    // server (errorTexts.server, from the SQLSTATE and the server's primary text) and of
    // connecting (errorTexts.connect); an empty function keeps the default wording. Throws
    // db::Error: by default ORA-01017 for a refused login, ORA-12154 for a missing database or
    // host, ORA-12541 when nothing answers; its code() is the server's SQLSTATE ("28P01"), or
    // "08001" when no server answered with one.
    PostgresConnection(const PostgresAddress &address, const QString &user = {}, const QString &password = {},
                       PostgresErrorTexts errorTexts = {});
    ~PostgresConnection() override;

    std::unique_ptr<Statement> prepare(const QString &sql) override;
    QString sessionUser() const override;
    void cancelRunning() override;
    // A transaction of the caller's is open (not the one this connection opens for its cursors,
    // which changes nothing).
    bool holdsUncommittedChanges() const override;
    // Queries run in one pipeline (see PostgresSession::runShortTogether); other statements run
    // alone.
    void startTogether(const std::vector<Statement *> &statements) override;

    // Appends rows to table (its columns named in columns; both SQL names the caller writes, put in
    // the statement as they are) through COPY … FROM STDIN: nextRow fills
    // row with the next row's values in columns' order and returns false once none is left. The
    // rows go in chunks, so any number of them takes little memory. All rows or none: the server
    // keeps none when it refuses one (db::Error with its text); an exception from nextRow cancels
    // the copy and goes on. Runs inside the caller's transaction when one is open.
    void copyRows(const QString &table, const QStringList &columns,
                  const std::function<bool(std::vector<Variant> &row)> &nextRow);
    // The SCRAM-SHA-256 verifier of password for user, to be sent in place of the clear password
    // ("… PASSWORD '<verifier>'"), so that no statement text or server log holds it.
    QByteArray encryptPassword(const QString &password, const QString &user);

    // When the link to the server was lost, connects again (a new server session, with nothing of
    // the old one's settings) and returns true; false when the link is up. Throws db::Error
    // ("ORA-03114: …") when the server still cannot be reached.
    bool restoreIfLost();

private:
    std::shared_ptr<PostgresSession> session; // statements hold it weakly: they fail once it is gone
};

// Registers the driver "POSTGRESQL" with db::Drivers. Its parameters: "SERVER NAME" (a
// postgresql:// address), "USER NAME" and "PASSWORD" (both optional, as in the constructor).
// Its connections word their failures with errorTexts (empty functions: the default wording).
// Registering again replaces the entry.
NORVA_DB_EXPORT void registerPostgresDriver(PostgresErrorTexts errorTexts = {});

} // namespace db
