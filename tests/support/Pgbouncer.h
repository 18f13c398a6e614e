#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace support {

class FolderWatchdog;
class PostgresCluster;

// A throw-away pgbouncer in front of a test cluster: its configuration, user list and log in a
// temporary folder, listening on a free port of 127.0.0.1 only, run by the cluster's owner account
// when the tests run as root. A watchdog stops it and removes the folder when this object goes, or
// when the test process dies. When the pgbouncer program is missing or it does not start, ready()
// is false and failure() says why, naming the Debian package.
class Pgbouncer {
public:
    // Pools the sessions of users (name, password: the names as the server knows them) to every
    // database of cluster, in poolMode ("session" or "transaction"), with at most poolSize server
    // sessions for each user and database.
    Pgbouncer(const PostgresCluster &cluster, const QList<QPair<QString, QString>> &users, const QString &poolMode,
              int poolSize = 4);
    ~Pgbouncer();
    Pgbouncer(const Pgbouncer &) = delete;
    Pgbouncer &operator=(const Pgbouncer &) = delete;

    bool ready() const { return failureText.isEmpty(); }
    const QString &failure() const { return failureText; }
    int port() const { return listenPort; }
    // "postgresql://USER@127.0.0.1:PORT/DATABASE", through the pooler.
    QString address(const QString &database, const QString &user) const;

private:
    bool writeFiles(const PostgresCluster &cluster, const QList<QPair<QString, QString>> &users, const QString &poolMode,
                    int poolSize);
    bool start();

    QString failureText;
    QString folder;
    int listenPort = 0;
    std::unique_ptr<FolderWatchdog> watchdog;
};

} // namespace support
