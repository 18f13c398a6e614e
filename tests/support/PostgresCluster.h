#pragma once
#include "platform/db/postgres/PostgresConnection.h"
#include "tests/support/HeldPort.h"

#include <QProcessEnvironment>
#include <QString>
#include <memory>
#include <sys/types.h>

namespace support {

// A throw-away PostgreSQL 15 cluster for tests: made with initdb in a temporary folder, run by a
// user that is not root (the "postgres" account when the tests run as root), listening on
// 127.0.0.1 only, on a free port, with its unix socket in that folder, and one superuser
// "norva_admin" with a random password. It never touches a system cluster. A watchdog process
// stops the server and removes the folder when this object goes — and also when the test
// process dies without running destructors (killed, crashed): it waits on a pipe that only this
// process holds open.
//
// The binaries come from NORVA_POSTGRES_BIN when set, else /usr/lib/postgresql/15/bin. When they
// are missing or the cluster does not start, ready() is false and failure() says why: tests then
// fail with that message (see requireReady), they are never skipped.
class FolderWatchdog;

class PostgresCluster {
public:
    PostgresCluster();
    // A hot standby of primary, made for the test the same way (pg_basebackup -R from the primary
    // over 127.0.0.1, in a temporary folder of its own, on a free port of 127.0.0.1), replaying
    // the primary's changes as they come; the same superuser and password. Not ready, with
    // failure() saying why, when primary is not or the copy fails.
    static std::unique_ptr<PostgresCluster> standbyOf(const PostgresCluster &primary);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    bool ready() const { return failureText.isEmpty(); }
    const QString &failure() const { return failureText; }

    int port() const { return serverPort; }
    const QString &directory() const { return folder; }
    static QString adminUser() { return QStringLiteral("norva_admin"); }
    const QString &adminPassword() const { return password; }
    // "postgresql://USER@127.0.0.1:PORT/DATABASE" (no password: it is given apart).
    QString address(const QString &database = QStringLiteral("postgres"), const QString &user = adminUser()) const;
    // A session of the superuser on database.
    std::unique_ptr<db::PostgresConnection> connect(const QString &database = QStringLiteral("postgres")) const;
    // Runs each statement on a session of the superuser on database; throws db::Error.
    void run(const QStringList &statements, const QString &database = QStringLiteral("postgres")) const;

    // Stops the server (its sessions are cut), keeping the cluster; false with failure() set when
    // pg_ctl fails.
    bool stopServer();
    // Starts the stopped server again on the same port, which the cluster holds while it lives;
    // false with failure() set when it fails.
    bool startServerAgain();

    // Makes a standby the primary (pg_ctl promote, waiting until it takes writes); false with
    // failure() set when it fails.
    bool promote();
    // Restarts the server with TLS on, with the certificate and key files given (PEM; copied into
    // the cluster), taking connections over TCP with TLS only; false with failure() set when it
    // fails.
    bool enableTls(const QString &certificateFile, const QString &keyFile);

    // The folder the PostgreSQL binaries are taken from.
    static QString binaryFolder();

private:
    struct StandbyOf {};
    PostgresCluster(const PostgresCluster &primary, StandbyOf);
    // Checks the binaries and the account that runs them; makes the password when none is given.
    bool prepareOwner();
    bool copyFrom(const PostgresCluster &primary);
    // Appends lines to the cluster's postgresql.conf.
    bool configure(const QByteArray &lines);
    bool makeFolder();
    bool startWatchdog();
    bool initialise();
    bool start();
    bool startOnPort(int port);
    // Runs a PostgreSQL program as the cluster's owner; false with failureText set on failure.
    bool runAsOwner(const QString &program, const QStringList &arguments, QString *output = nullptr,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

    QString failureText;
    QString folder;
    QString password;
    int serverPort = 0;
    std::unique_ptr<HeldPort> portHold;
    bool asRoot = false;
    uid_t ownerUid = 0;
    gid_t ownerGid = 0;
    std::unique_ptr<FolderWatchdog> watchdog; // stops the server and removes the folder
};

// Fails the running Qt test with the cluster's failure when it is not ready. Use it at the top of
// every test function (or initTestCase) that needs the server.
#define NORVA_REQUIRE_POSTGRES(cluster)                                                                  \
    do {                                                                                                 \
        if (!(cluster).ready())                                                                          \
            QFAIL(qPrintable(QStringLiteral("PostgreSQL de teste indisponível: ") + (cluster).failure())); \
    } while (false)

} // namespace support
