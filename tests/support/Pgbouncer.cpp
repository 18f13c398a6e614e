/*
 * Writes the configuration for a connection pooler, launches it as a daemon and waits until its
 * port accepts connections. The constructor runs the steps in order: checks, folder, watchdog,
 * files, start. The first step that fails stores its reason in failureText, which is what makes
 * ready() false. The folder and the listen port are chosen once and then shared by the files, the
 * launch and address().
 */
#include "tests/support/Pgbouncer.h"

#include "tests/support/FolderWatchdog.h"
#include "tests/support/HeldPort.h"
#include "tests/support/PostgresCluster.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace support {

namespace {

const QString program = QStringLiteral("/usr/sbin/pgbouncer");

// Stops the pooler when it runs; $1 the folder.
const char *const stopScript = "if [ -f \"$1/pgbouncer.pid\" ]; then kill \"$(cat \"$1/pgbouncer.pid\")\"; sleep 0.2; fi";

// True when something accepts connections on port of 127.0.0.1.
bool answers(int port)
{
    // Tries one connection and closes it at once. Success shows that there is a listener, not that
    // a login would work.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

} // namespace

Pgbouncer::Pgbouncer(const PostgresCluster &cluster, const QList<QPair<QString, QString>> &users, const QString &poolMode,
                     int poolSize)
{
    // Both checks come before anything is created, so after a failure here the destructor has
    // nothing to clean up.
    if (!QFileInfo(program).isExecutable()) {
        failureText = QStringLiteral("falta %1 (instale o pacote pgbouncer com scripts/setup)").arg(program);
        return;
    }
    if (!cluster.ready()) {
        failureText = QStringLiteral("o cluster não está pronto: ") + cluster.failure();
        return;
    }
    // mkdtemp writes the chosen name over the X's in this buffer, so it must be modifiable and is
    // read again afterwards.
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/norva-pgbouncer-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        failureText = QStringLiteral("não foi possível criar a pasta temporária do pgbouncer");
        return;
    }
    folder = QString::fromLocal8Bit(pattern);
    watchdog = std::make_unique<FolderWatchdog>(folder, stopScript);
    // Without a watchdog nobody else would remove the folder, so it is removed here. Later
    // failures leave that to the watchdog.
    if (!watchdog->started()) {
        failureText = QStringLiteral("não foi possível criar o vigia do pgbouncer");
        QDir(folder).removeRecursively();
        return;
    }
    if (writeFiles(cluster, users, poolMode, poolSize))
        start();
}

Pgbouncer::~Pgbouncer()
{
    watchdog.reset(); // stops the pooler and removes the folder
}

QString Pgbouncer::address(const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(listenPort).arg(database);
}

bool Pgbouncer::writeFiles(const PostgresCluster &cluster, const QList<QPair<QString, QString>> &users,
                           const QString &poolMode, int poolSize)
{
    {
        // The port is let go just before the pooler binds it.
        const HeldPort hold;
        listenPort = hold.port();
    }
    const QDir here(folder);
    QByteArray userList;
    // A line for each user in the pooler's own form: ana with password abc gives "ana" "abc".
    // Plain passwords let the pooler both check its clients and log in to the server.
    for (const auto &[name, password] : users)
        userList += '"' + name.toUtf8() + "\" \"" + password.toUtf8() + "\"\n";
    // The * entry forwards any database name to the same name on the cluster. pgbouncer turns away
    // clients that send startup parameters it does not know, hence the one it is told to ignore.
    const QByteArray configuration = "[databases]\n* = host=127.0.0.1 port=" + QByteArray::number(cluster.port())
                                     + "\n[pgbouncer]\nlisten_addr = 127.0.0.1\nlisten_port = " + QByteArray::number(listenPort)
                                     + "\nunix_socket_dir = " + QFile::encodeName(folder)
                                     + "\nauth_type = scram-sha-256\nauth_file = " + QFile::encodeName(here.filePath("userlist.txt"))
                                     + "\npool_mode = " + poolMode.toUtf8()
                                     + "\ndefault_pool_size = " + QByteArray::number(poolSize)
                                     + "\nmax_client_conn = 100\nserver_reset_query = DISCARD ALL\n"
                                       "ignore_startup_parameters = extra_float_digits\n"
                                       "logfile = " + QFile::encodeName(here.filePath("pgbouncer.log"))
                                     + "\npidfile = " + QFile::encodeName(here.filePath("pgbouncer.pid")) + "\n";
    // Null when not running as root, and then the files simply stay with the current user.
    const passwd *owner = ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr;
    for (const auto &[name, text] : {std::pair{QStringLiteral("userlist.txt"), userList},
                                     std::pair{QStringLiteral("pgbouncer.ini"), configuration}}) {
        QFile file(here.filePath(name));
        // Access is narrowed to the owner before the text is written, because the user list holds
        // passwords.
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || file.write(text) < 0) {
            failureText = QStringLiteral("não foi possível gravar %1").arg(file.fileName());
            return false;
        }
        file.close();
        if (owner && ::chown(QFile::encodeName(file.fileName()).constData(), owner->pw_uid, owner->pw_gid) != 0) {
            failureText = QStringLiteral("não foi possível dar %1 à conta postgres").arg(file.fileName());
            return false;
        }
    }
    // mkdtemp made the folder for its creator alone; the postgres account must own it to read the
    // files and to create the log and pid file there.
    if (owner && ::chown(QFile::encodeName(folder).constData(), owner->pw_uid, owner->pw_gid) != 0) {
        failureText = QStringLiteral("não foi possível dar a pasta %1 à conta postgres").arg(folder);
        return false;
    }
    return true;
}

bool Pgbouncer::start()
{
    // pgbouncer refuses to run as root: it runs as the account that owns the test clusters.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{QStringLiteral("-d"), QDir(folder).filePath(QStringLiteral("pgbouncer.ini"))};
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    else
        process.start(program, arguments);
    // With -d the launched process exits once the pooler is in the background, so a normal exit is
    // expected within 30 seconds while the pooler itself goes on.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        failureText = QStringLiteral("o pgbouncer não iniciou: %1").arg(QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    // The daemon may not be listening yet: the port is tried about every 50 ms for up to 10
    // seconds, and then the end of the log goes into the failure text.
    const QDeadlineTimer deadline(10000);
    while (!answers(listenPort)) {
        if (deadline.hasExpired()) {
            QFile log(QDir(folder).filePath(QStringLiteral("pgbouncer.log")));
            log.open(QIODevice::ReadOnly);
            failureText = QStringLiteral("o pgbouncer não atende na porta %1: %2").arg(listenPort).arg(QString::fromLocal8Bit(log.readAll()).right(2000));
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

} // namespace support
