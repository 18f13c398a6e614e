/*
 * Starts real PostgreSQL servers through the cluster helper and checks where they listen and what
 * is left once their owner is gone. Connection attempts serve as the probe: the error code tells a
 * refused login from a port where nothing listens. For the kill test the program starts itself a
 * second time, and main picks the role of that process from an environment variable; parent and
 * child talk through one line on standard output.
 */
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/postgres/PostgresOracleErrors.h"
#include "tests/support/PostgresCluster.h"

#include <QtTest>
#include <csignal>
#include <cstdio>
#include <unistd.h>

// The tests' throw-away PostgreSQL cluster: where it listens, that it goes when its owner ends —
// normally or killed — and that missing binaries make a clear failure.
class PostgresClusterTest : public QObject {
    Q_OBJECT
private slots:
    void listensOnLoopbackOnlyAndGoesAway();
    void goesAwayWhenItsProcessIsKilled();
    void failsClearlyWithoutTheBinaries();
};

namespace {

// What a connection attempt to the port says now: empty when it connects.
QString connectError(int port, const QString &password)
{
    try {
        // Constructing the connection is the attempt itself; on success it closes again at the end
        // of the try block.
        db::PostgresConnection connection(
            db::parsePostgresAddress(QStringLiteral("postgresql://norva_admin@127.0.0.1:%1/postgres").arg(port)), {},
            password, server::postgresOracleWording());
    } catch (const db::Error &error) {
        return error.message();
    }
    return {};
}

QString scalarText(db::Connection &connection, const QString &sql)
{
    const auto statement = connection.prepare(sql);
    return statement->step() ? statement->value(0).toString() : QString();
}

} // namespace

void PostgresClusterTest::listensOnLoopbackOnlyAndGoesAway()
{
    // These outlive the cluster, because the checks after the inner block need them once it is
    // destroyed.
    QString folder;
    int port = 0;
    QString password;
    {
        support::PostgresCluster cluster;
        NORVA_REQUIRE_POSTGRES(cluster);
        folder = cluster.directory();
        port = cluster.port();
        password = cluster.adminPassword();
        QVERIFY(port > 0);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/.s.PGSQL.%1").arg(port)));
        const auto session = cluster.connect();
        QCOMPARE(scalarText(*session, QStringLiteral("show listen_addresses")), QStringLiteral("127.0.0.1"));
        QCOMPARE(scalarText(*session, QStringLiteral("show unix_socket_directories")), folder);
        QCOMPARE(scalarText(*session, QStringLiteral("show data_directory")), folder + QStringLiteral("/data"));
        QCOMPARE(scalarText(*session, QStringLiteral("show password_encryption")), QStringLiteral("scram-sha-256"));
        // Another password is refused: the role's password is checked.
        QVERIFY(connectError(port, QStringLiteral("outra")).startsWith(u"ORA-01017"));
        // The server's files belong to an account other than root.
        QVERIFY(QFileInfo(folder + QStringLiteral("/data/PG_VERSION")).ownerId() != 0);
    }
    // The cluster was destroyed at the end of the block above. The password used next is the right
    // one, so only a missing server can explain the error.
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(connectError(port, password).startsWith(u"ORA-12541"));
}

void PostgresClusterTest::goesAwayWhenItsProcessIsKilled()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child alone, so the same executable takes the other branch in main.
    environment.insert(QStringLiteral("NORVA_CLUSTER_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // The child prints only after its cluster is up or has failed, hence the long wait.
    QVERIFY(child.waitForReadyRead(120000));
    const QStringList line = QString::fromLocal8Bit(child.readLine()).trimmed().split(u' ');
    // A reason of one word would also give two parts, so the FAIL mark is checked as well as the
    // count.
    QVERIFY2(line.size() == 2 && line[0] != u"FAIL", qPrintable(line.join(u' ')));
    const QString folder = line[0];
    const int port = line[1].toInt();
    QVERIFY(QFileInfo::exists(folder));
    ::kill(pid_t(child.processId()), SIGKILL); // no destructor runs
    QVERIFY(child.waitForFinished());
    // The killed child could not clean up, so the folder goes at some later moment: poll for it
    // instead of checking once.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(folder), 60000);
    QVERIFY(connectError(port, QString()).startsWith(u"ORA-12541"));
}

void PostgresClusterTest::failsClearlyWithoutTheBinaries()
{
    qputenv("NORVA_POSTGRES_BIN", "/pasta/que/nao/existe");
    support::PostgresCluster cluster;
    // Unset before the checks: a failing QVERIFY returns at once and would leave the variable set
    // for the rest of the process.
    qunsetenv("NORVA_POSTGRES_BIN");
    QVERIFY(!cluster.ready());
    QVERIFY2(cluster.failure().contains(u"/pasta/que/nao/existe/initdb"), qPrintable(cluster.failure()));
    QVERIFY(cluster.failure().contains(u"postgresql-15"));
}

// Run with NORVA_CLUSTER_CHILD set, the program makes a cluster, says where it is and waits to be
// killed.
int main(int argc, char **argv)
{
    // Created before the roles part, since applicationFilePath, used by the kill test, needs an
    // application object.
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet("NORVA_CLUSTER_CHILD")) {
        support::PostgresCluster cluster;
        if (!cluster.ready())
            std::printf("FAIL %s\n", qPrintable(cluster.failure()));
        else
            std::printf("%s %d\n", qPrintable(cluster.directory()), cluster.port());
        // Standard output to a pipe is buffered in full; without the flush the line would stay
        // here during the pause and the parent would time out.
        std::fflush(stdout);
        ::pause();
        return 0;
    }
    PostgresClusterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_postgres_cluster.moc"
