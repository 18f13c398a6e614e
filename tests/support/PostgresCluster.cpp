#include "tests/support/PostgresCluster.h"

#include "platform/db/Error.h"
#include "server/postgres/PostgresOracleErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

namespace {

// Stops the server (when it runs) and removes the folder once its standard input ends: when the
// test process closes the pipe or dies. $1 the folder, $2 the binaries, $3 the owner to run as
// ("" when not root).
const char *const watchdogScript =
    "cat >/dev/null\n"
    "if [ -f \"$1/data/postmaster.pid\" ]; then\n"
    "  if [ -n \"$3\" ]; then runuser -u \"$3\" -- \"$2/pg_ctl\" -D \"$1/data\" -m immediate stop\n"
    "  else \"$2/pg_ctl\" -D \"$1/data\" -m immediate stop; fi\n"
    "fi\n"
    "rm -rf \"$1\"\n";

} // namespace

QString PostgresCluster::binaryFolder()
{
    const QString chosen = qEnvironmentVariable("NORVA_POSTGRES_BIN");
    return chosen.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin") : chosen;
}

PostgresCluster::PostgresCluster()
{
    for (const char *program : {"initdb", "pg_ctl", "postgres"}) {
        const QFileInfo binary(QDir(binaryFolder()).filePath(QLatin1String(program)));
        if (!binary.isExecutable()) {
            failureText = QStringLiteral("o PostgreSQL 15 não está instalado: falta %1 (instale o pacote postgresql-15 "
                                         "com scripts/setup, ou indique a pasta dos programas em NORVA_POSTGRES_BIN)")
                              .arg(binary.filePath());
            return;
        }
    }
    asRoot = ::geteuid() == 0;
    if (asRoot) {
        // initdb refuses to run as root: the cluster belongs to the "postgres" account.
        const passwd *owner = ::getpwnam("postgres");
        if (!owner) {
            failureText = QStringLiteral("os testes rodam como root e não há a conta 'postgres' para ser dona do cluster");
            return;
        }
        ownerUid = owner->pw_uid;
        ownerGid = owner->pw_gid;
        if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            failureText = QStringLiteral("os testes rodam como root e o programa runuser não foi encontrado");
            return;
        }
    }
    const QByteArray random = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                              + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    password = QString::fromLatin1(random);
    if (makeFolder() && startWatchdog() && initialise())
        start();
}

PostgresCluster::~PostgresCluster()
{
    if (watchdogPipe >= 0)
        ::close(watchdogPipe); // the watchdog stops the server and removes the folder
    if (watchdog > 0) {
        int status = 0;
        while (::waitpid(watchdog, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool PostgresCluster::makeFolder()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/norva-pg-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        failureText = QStringLiteral("não foi possível criar a pasta temporária do cluster");
        return false;
    }
    folder = QString::fromLocal8Bit(pattern);
    if (asRoot && ::chown(pattern.constData(), ownerUid, ownerGid) != 0) {
        failureText = QStringLiteral("não foi possível dar a pasta %1 à conta postgres").arg(folder);
        QDir(folder).removeRecursively();
        folder.clear();
        return false;
    }
    return true;
}

bool PostgresCluster::startWatchdog()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        failureText = QStringLiteral("não foi possível criar o vigia do cluster");
        QDir(folder).removeRecursively();
        return false;
    }
    const QByteArray directory = folder.toLocal8Bit();
    const QByteArray binaries = binaryFolder().toLocal8Bit();
    const QByteArray owner = asRoot ? QByteArray("postgres") : QByteArray();
    watchdog = ::fork();
    if (watchdog == 0) {
        // The watchdog: its own session, so a signal to the test's process group leaves it
        // alive to clean up; nothing of the test's open files but the pipe.
        ::setsid();
        ::dup2(ends[0], 0);
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, 1);
        ::dup2(nothing, 2);
        ::close_range(3, ~0U, 0);
        ::execl("/bin/sh", "sh", "-c", watchdogScript, "sh", directory.constData(), binaries.constData(),
                owner.constData(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(ends[0]);
    if (watchdog < 0) {
        ::close(ends[1]);
        failureText = QStringLiteral("não foi possível criar o vigia do cluster");
        QDir(folder).removeRecursively();
        return false;
    }
    watchdogPipe = ends[1];
    return true;
}

bool PostgresCluster::runAsOwner(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString binary = QDir(binaryFolder()).filePath(program);
    if (asRoot)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), binary} + arguments);
    else
        process.start(binary, arguments);
    const bool finished = process.waitForFinished(120000);
    const QString text = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (output)
        *output = text;
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        failureText = QStringLiteral("%1 falhou: %2").arg(program, text.right(2000));
        return false;
    }
    return true;
}

bool PostgresCluster::initialise()
{
    // initdb reads the superuser's password from a file only its owner can read; it goes at once.
    const QString passwordPath = QDir(folder).filePath(QStringLiteral("password"));
    {
        QFile file(passwordPath);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
            || file.write(password.toLatin1() + '\n') < 0) {
            failureText = QStringLiteral("não foi possível gravar a senha do cluster");
            return false;
        }
    }
    if (asRoot && ::chown(QFile::encodeName(passwordPath).constData(), ownerUid, ownerGid) != 0) {
        failureText = QStringLiteral("não foi possível dar o arquivo de senha à conta postgres");
        return false;
    }
    const bool made = runAsOwner(QStringLiteral("initdb"),
                                 {QStringLiteral("-D"), QDir(folder).filePath(QStringLiteral("data")),
                                  QStringLiteral("-U"), adminUser(), QStringLiteral("--pwfile=") + passwordPath,
                                  QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                  QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--lc-messages=C"),
                                  QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
    QFile::remove(passwordPath);
    if (!made)
        return false;
    // Only 127.0.0.1 and a socket in the folder; a throw-away cluster need not survive a crash.
    QFile configuration(QDir(folder).filePath(QStringLiteral("data/postgresql.conf")));
    if (!configuration.open(QIODevice::Append)) {
        failureText = QStringLiteral("não foi possível configurar o cluster");
        return false;
    }
    configuration.write("\n# throw-away test cluster\n"
                        "listen_addresses = '127.0.0.1'\n"
                        "unix_socket_directories = '"
                        + QFile::encodeName(folder)
                        + "'\n"
                          "fsync = off\n"
                          "synchronous_commit = off\n"
                          "full_page_writes = off\n"
                          "max_connections = 40\n"
                          "log_min_messages = warning\n");
    return true;
}

bool PostgresCluster::startOnPort(int port)
{
    if (runAsOwner(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), QDir(folder).filePath(QStringLiteral("data")), QStringLiteral("-l"),
                    QDir(folder).filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                    QStringLiteral("60"), QStringLiteral("-o"), QStringLiteral("-p %1").arg(port), QStringLiteral("start")})) {
        failureText.clear();
        return true;
    }
    QFile log(QDir(folder).filePath(QStringLiteral("server.log")));
    if (log.open(QIODevice::ReadOnly))
        failureText += QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll()).right(2000);
    return false;
}

bool PostgresCluster::stopServer()
{
    return runAsOwner(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), QDir(folder).filePath(QStringLiteral("data")),
                                                  QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                                                  QStringLiteral("stop")});
}

bool PostgresCluster::startServerAgain()
{
    return startOnPort(serverPort);
}

bool PostgresCluster::start()
{
    // The port stays held by the cluster until it goes, also while the server is stopped, so that
    // no other test's server takes it before a restart.
    for (int attempt = 0; attempt < 5; ++attempt) {
        portHold = std::make_unique<HeldPort>();
        serverPort = portHold->port();
        if (serverPort == 0)
            continue;
        if (startOnPort(serverPort))
            return true;
    }
    if (failureText.isEmpty())
        failureText = QStringLiteral("nenhuma porta livre em 127.0.0.1");
    return false;
}

QString PostgresCluster::address(const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(serverPort).arg(database);
}

std::unique_ptr<db::PostgresConnection> PostgresCluster::connect(const QString &database) const
{
    if (!ready())
        throw db::Error(failureText);
    return std::make_unique<db::PostgresConnection>(db::parsePostgresAddress(address(database)), QString(), password,
                                                 server::postgresOracleWording());
}

void PostgresCluster::run(const QStringList &statements, const QString &database) const
{
    const auto session = connect(database);
    for (const QString &sql : statements) {
        const auto statement = session->prepare(sql);
        while (statement->step()) {
        }
    }
}

} // namespace support
