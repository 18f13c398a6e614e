/*
 * Builds and runs a private PostgreSQL server in a temporary folder, either new through initdb or
 * as a standby copied from a running primary. Both constructors share the same path: find the
 * owner account, make the folder, start the watchdog, fill the data folder, then start the server
 * on a held port. The server programs go through runAsOwner, which switches account when the tests
 * run as root. A step that fails returns false and leaves its reason in failureText, and the steps
 * after it are skipped. Once started, the cluster can be promoted, restarted with TLS, or used
 * through connect and run.
 */
#include "tests/support/PostgresCluster.h"

#include "platform/db/Error.h"
#include "server/postgres/PostgresOracleErrors.h"
#include "tests/support/FolderWatchdog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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
#include <utility>

namespace support {

namespace {

// Stops the server when it runs. $1 the folder, $2 the binaries, $3 the owner to run as ("" when
// not root).
const char *const stopServerScript =
    "if [ -f \"$1/data/postmaster.pid\" ]; then\n"
    "  if [ -n \"$3\" ]; then runuser -u \"$3\" -- \"$2/pg_ctl\" -D \"$1/data\" -m immediate stop\n"
    "  else \"$2/pg_ctl\" -D \"$1/data\" -m immediate stop; fi\n"
    "fi";

} // namespace

// An empty variable counts as unset. It is read at each call, so it should not change during the
// life of a cluster: the watchdog keeps the folder it was given at the start.
QString PostgresCluster::binaryFolder()
{
    const QString chosen = qEnvironmentVariable("NORVA_POSTGRES_BIN");
    return chosen.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin") : chosen;
}

PostgresCluster::PostgresCluster()
{
    // The order matters: makeFolder needs the owner's ids, the watchdog needs the folder, and it
    // must be in place before there is data or a server to clean up.
    if (prepareOwner() && makeFolder() && startWatchdog() && initialise())
        start();
}

PostgresCluster::PostgresCluster(const PostgresCluster &primary, StandbyOf)
{
    // The copy brings the primary's roles along, so their password must be the same. Taking it
    // first also keeps prepareOwner from making a new one.
    password = primary.password;
    if (!primary.ready()) {
        failureText = QStringLiteral("o servidor principal não está pronto: ") + primary.failure();
        return;
    }
    if (prepareOwner() && makeFolder() && startWatchdog() && copyFrom(primary))
        start();
}

std::unique_ptr<PostgresCluster> PostgresCluster::standbyOf(const PostgresCluster &primary)
{
    // The StandbyOf tag picks the copying constructor. The result is never null, but it may have
    // failed to start, so the caller still has to check ready().
    return std::unique_ptr<PostgresCluster>(new PostgresCluster(primary, StandbyOf{}));
}

bool PostgresCluster::prepareOwner()
{
    // pg_basebackup is asked for even when no standby is made, so an incomplete installation shows
    // at the first cluster.
    for (const char *program : {"initdb", "pg_ctl", "postgres", "pg_basebackup"}) {
        const QFileInfo binary(QDir(binaryFolder()).filePath(QLatin1String(program)));
        if (!binary.isExecutable()) {
            failureText = QStringLiteral("o PostgreSQL 15 não está instalado: falta %1 (instale o pacote postgresql-15 "
                                         "com scripts/setup, ou indique a pasta dos programas em NORVA_POSTGRES_BIN)")
                              .arg(binary.filePath());
            return false;
        }
    }
    asRoot = ::geteuid() == 0;
    if (asRoot) {
        // initdb refuses to run as root: the cluster belongs to the "postgres" account.
        const passwd *owner = ::getpwnam("postgres");
        if (!owner) {
            failureText = QStringLiteral("os testes rodam como root e não há a conta 'postgres' para ser dona do cluster");
            return false;
        }
        ownerUid = owner->pw_uid;
        ownerGid = owner->pw_gid;
        if (QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            failureText = QStringLiteral("os testes rodam como root e o programa runuser não foi encontrado");
            return false;
        }
    }
    // Two 64-bit random numbers in hexadecimal, at most 32 digits since leading zeros are dropped.
    // Such a text has no quotes or line breaks that would need care in the password file.
    if (password.isEmpty()) {
        const QByteArray random = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                                  + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
        password = QString::fromLatin1(random);
    }
    return true;
}

PostgresCluster::~PostgresCluster()
{
    // The port hold is a member and goes after this body, so the port stays held until the
    // watchdog has finished.
    watchdog.reset(); // the watchdog stops the server and removes the folder
}

bool PostgresCluster::makeFolder()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/norva-pg-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        failureText = QStringLiteral("não foi possível criar a pasta temporária do cluster");
        return false;
    }
    folder = QString::fromLocal8Bit(pattern);
    // mkdtemp lets nobody but the creator in, so as root the folder must change hands before the
    // postgres account can work there. This early there is no watchdog, and a failure removes the
    // folder here.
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
    // The script gets the folder as $1, the programs as $2 and the account as $3; an empty $3
    // makes it call pg_ctl directly.
    watchdog = std::make_unique<FolderWatchdog>(folder, stopServerScript,
                                                QStringList{binaryFolder(), asRoot ? QStringLiteral("postgres") : QString()});
    if (!watchdog->started()) {
        failureText = QStringLiteral("não foi possível criar o vigia do cluster");
        watchdog.reset();
        QDir(folder).removeRecursively();
        return false;
    }
    return true;
}

// Runs one PostgreSQL program to its end, as the postgres account when root. Success needs an exit
// code of 0 within 120 seconds; otherwise failureText is replaced with the program's name and the
// last 2000 characters it printed. output may be null, and when given it is filled on failure too.
bool PostgresCluster::runAsOwner(const QString &program, const QStringList &arguments, QString *output,
                                 const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // The owner account may have no access to the directory the tests were started from, but it
    // owns this one.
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
        // The block closes the file, and so flushes the password, before initdb opens it.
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
    // scram-sha-256 for all rules means that local connections need the password too.
    const bool made = runAsOwner(QStringLiteral("initdb"),
                                 {QStringLiteral("-D"), QDir(folder).filePath(QStringLiteral("data")),
                                  QStringLiteral("-U"), adminUser(), QStringLiteral("--pwfile=") + passwordPath,
                                  QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                  QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--lc-messages=C"),
                                  QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
    // Removed before the result is looked at, so that it goes also when initdb failed.
    QFile::remove(passwordPath);
    if (!made)
        return false;
    // Only 127.0.0.1 and a socket in the folder; a throw-away cluster need not survive a crash.
    return configure("\n# throw-away test cluster\n"
                     "listen_addresses = '127.0.0.1'\n"
                     "unix_socket_directories = '"
                     + QFile::encodeName(folder)
                     + "'\n"
                       "fsync = off\n"
                       "synchronous_commit = off\n"
                       "full_page_writes = off\n"
                       "max_connections = 40\n"
                       "log_min_messages = warning\n");
}

// Appends to postgresql.conf. A running server does not notice by itself, so the callers do this
// before a start or follow it with a restart. The text should begin with a line break, to stay
// clear of an unfinished last line.
bool PostgresCluster::configure(const QByteArray &lines)
{
    // Later lines of postgresql.conf win over earlier ones.
    QFile configuration(QDir(folder).filePath(QStringLiteral("data/postgresql.conf")));
    if (!configuration.open(QIODevice::Append) || configuration.write(lines) < 0) {
        failureText = QStringLiteral("não foi possível configurar o cluster");
        return false;
    }
    return true;
}

bool PostgresCluster::copyFrom(const PostgresCluster &primary)
{
    // pg_basebackup -R leaves the primary's connection in postgresql.auto.conf and standby.signal:
    // the copy starts as a hot standby that follows the primary.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Handed over in the environment, since a command line can be seen by other users; runuser -u
    // passes the environment on.
    environment.insert(QStringLiteral("PGPASSWORD"), password);
    // This takes the place of initdb: roles, access rules and the settings written by initialise
    // come over with the data. The primary must be running, and -c fast asks it for an immediate
    // checkpoint instead of a slow, spread one.
    if (!runAsOwner(QStringLiteral("pg_basebackup"),
                    {QStringLiteral("-D"), QDir(folder).filePath(QStringLiteral("data")), QStringLiteral("-h"),
                     QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(primary.port()), QStringLiteral("-U"),
                     adminUser(), QStringLiteral("-R"), QStringLiteral("-X"), QStringLiteral("stream"),
                     QStringLiteral("--no-sync"), QStringLiteral("-c"), QStringLiteral("fast")},
                    nullptr, environment))
        return false;
    // The copy's configuration names the primary's socket folder: the standby's is its own.
    return configure("\n# hot standby of a throw-away test cluster\n"
                     "unix_socket_directories = '"
                     + QFile::encodeName(folder)
                     + "'\n"
                       "hot_standby = on\n");
}

// Turns a standby into a server that accepts writes; -w waits until the promotion is complete. On
// a cluster that is not a standby pg_ctl fails, and so does this.
bool PostgresCluster::promote()
{
    return runAsOwner(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), QDir(folder).filePath(QStringLiteral("data")),
                                                  QStringLiteral("-w"), QStringLiteral("promote")});
}

// Installs the certificate and key, rewrites the access rules and restarts the server on the same
// port. Open sessions are cut by the restart, and a failure after the stop leaves the server down.
bool PostgresCluster::enableTls(const QString &certificateFile, const QString &keyFile)
{
    // The server reads its key only when no one else may: the owner's own copies in the data folder.
    const QDir data(QDir(folder).filePath(QStringLiteral("data")));
    for (const auto &[from, to] : {std::pair{certificateFile, QStringLiteral("server.crt")}, std::pair{keyFile, QStringLiteral("server.key")}}) {
        const QString target = data.filePath(to);
        // QFile::copy refuses to overwrite, so an earlier copy must go first; this lets the
        // certificate be changed by a second call.
        QFile::remove(target);
        if (!QFile::copy(from, target) || !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner)
            || (asRoot && ::chown(QFile::encodeName(target).constData(), ownerUid, ownerGid) != 0)) {
            failureText = QStringLiteral("não foi possível dar o certificado %1 ao cluster").arg(from);
            return false;
        }
    }
    // Every connection over TCP must then be TLS: "host" lines become "hostssl" ones.
    QFile rules(data.filePath(QStringLiteral("pg_hba.conf")));
    if (!rules.open(QIODevice::ReadOnly)) {
        failureText = QStringLiteral("não foi possível ler o pg_hba.conf do cluster");
        return false;
    }
    QByteArray text = rules.readAll();
    rules.close();
    text.replace("\nhost ", "\nhostssl ");
    // Truncating the existing file instead of making a new one keeps its owner and permissions, so
    // no chown is needed.
    if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate) || rules.write(text) < 0) {
        failureText = QStringLiteral("não foi possível gravar o pg_hba.conf do cluster");
        return false;
    }
    rules.close();
    // The server looks up relative certificate names in its data folder, where the copies were
    // put.
    return configure("\nssl = on\nssl_cert_file = 'server.crt'\nssl_key_file = 'server.key'\n") && stopServer()
           && startServerAgain();
}

// The port is given on the command line, where it wins over postgresql.conf; a standby therefore
// does not need its own port setting. pg_ctl waits up to 60 seconds for the server to be ready,
// well inside the 120 seconds of runAsOwner.
bool PostgresCluster::startOnPort(int port)
{
    if (runAsOwner(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), QDir(folder).filePath(QStringLiteral("data")), QStringLiteral("-l"),
                    QDir(folder).filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                    QStringLiteral("60"), QStringLiteral("-o"), QStringLiteral("-p %1").arg(port), QStringLiteral("start")})) {
        // Drops the reason left by an earlier failed attempt, since the server now runs.
        failureText.clear();
        return true;
    }
    // pg_ctl's own message seldom tells why the server gave up, so the end of the server's log is
    // added to it.
    QFile log(QDir(folder).filePath(QStringLiteral("server.log")));
    if (log.open(QIODevice::ReadOnly))
        failureText += QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll()).right(2000);
    return false;
}

// A fast stop disconnects open sessions instead of waiting for them to end. The port hold is left
// alone.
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
        // The new hold is made before the old one is let go, so a retry does not simply get back
        // the port that just failed.
        portHold = std::make_unique<HeldPort>();
        serverPort = portHold->port();
        if (serverPort == 0)
            continue;
        if (startOnPort(serverPort))
            return true;
    }
    // Still empty when no attempt got as far as starting a server, because no port could be bound.
    if (failureText.isEmpty())
        failureText = QStringLiteral("nenhuma porta livre em 127.0.0.1");
    return false;
}

QString PostgresCluster::address(const QString &database, const QString &user) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3").arg(user).arg(serverPort).arg(database);
}

// Opens a new session as the address's default user, with the password passed apart from the
// address. Throws db::Error with the stored reason when the cluster is not ready.
std::unique_ptr<db::PostgresConnection> PostgresCluster::connect(const QString &database) const
{
    if (!ready())
        throw db::Error(failureText);
    return std::make_unique<db::PostgresConnection>(db::parsePostgresAddress(address(database)), QString(), password,
                                                 server::postgresOracleWording());
}

// Runs the statements in order on one session, so a session setting made by one holds for the
// next. The first error is thrown to the caller and the rest are not run.
void PostgresCluster::run(const QStringList &statements, const QString &database) const
{
    const auto session = connect(database);
    for (const QString &sql : statements) {
        const auto statement = session->prepare(sql);
        // Rows are read to the end and dropped, which also lets a select be used for its effects.
        while (statement->step()) {
        }
    }
}

} // namespace support
