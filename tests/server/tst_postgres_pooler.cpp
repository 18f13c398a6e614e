// The suite through pgbouncer made for the test: in session mode the report is the same as on the
// server itself and sessions keep their own settings; in transaction mode a second session that
// would share the first one's server session is refused with a clear message, not given its rows.
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/SuiteServer.h"
#include "tests/support/Pgbouncer.h"
#include "tests/support/PostgresTopology.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SuiteSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class PostgresPoolerTest : public QObject {
    Q_OBJECT

    support::PostgresTopology servers;
    support::PostgresCluster &cluster = servers.primary();
    QTemporaryDir work;
    server::Credentials credentials;
    QList<QPair<QString, QString>> users; // as the pooler knows them

    std::unique_ptr<db::Connection> suiteSession(const QString &address, int company = 1)
    {
        return support::openSuiteSession(address, credentials, company);
    }
    static double companyOf(db::Connection &session)
    {
        const auto statement = session.prepare(QStringLiteral("SELECT NORVA.PKG_NORVA.GET_EMPRESA FROM DUAL"));
        return statement->step() ? statement->value(0).toNumber() : -1;
    }

private slots:
    void initTestCase()
    {
        NORVA_REQUIRE_POSTGRES(servers);
        QVERIFY(work.isValid());
        qputenv("NORVA_FIXED_CLOCK", "2026-12-15T10:00:00");
        qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
        const support::ProgramRun created = support::runProgram(
            QStringLiteral(NORVADB_PATH), {QStringLiteral("create"), cluster.address(QStringLiteral("estoque")), QStringLiteral("--demo")});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        credentials = server::readServerCredentials(cluster.address(QStringLiteral("estoque")));
        users = {{QStringLiteral("norva"), credentials.password}, {support::PostgresCluster::adminUser(), cluster.adminPassword()}};
    }

    // The host's report through a session-mode pooler: the same pages as on the server itself;
    // two sessions at once keep their own company.
    void sessionModeServes()
    {
        support::Pgbouncer pooler(cluster, users, QStringLiteral("session"));
        QVERIFY2(pooler.ready(), qPrintable(pooler.failure()));
        const QString direct = support::PostgresTopology::address({cluster.port()});
        const QString pooled = support::PostgresTopology::address({pooler.port()});
        // The pooler's address finds the server's passwords as a support person would place them.
        QDir().mkpath(QFileInfo(server::credentialsLocation(pooled)).path());
        QVERIFY(QFile::copy(server::credentialsLocation(direct), server::credentialsLocation(pooled)));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PGPASSWORD"));
        QList<QStringList> pages;
        for (const QString &address : {direct, pooled}) {
            const QString pdf = work.filePath(QStringLiteral("grafico%1.pdf").arg(pages.size()));
            const support::ProgramRun run = support::runProgram(
                QStringLiteral(NORVA_HOST_PATH),
                {QStringLiteral("render"), QStringLiteral("--server"), address, QStringLiteral("--pdf"), pdf, QStringLiteral("--from"),
                 QStringLiteral("01/07/2026"), QStringLiteral("--to"), QStringLiteral("14/12/2026"), QStringLiteral("--family"),
                 QStringLiteral("1"), QStringLiteral("--warehouse"), QStringLiteral("11")},
                environment);
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            pages << support::pdfPageTexts(pdf);
        }
        QVERIFY(pages[0].size() > 1);
        QCOMPARE(pages[1], pages[0]);

        const auto first = suiteSession(pooled, 1);
        const auto second = suiteSession(pooled, 2);
        QCOMPARE(companyOf(*first), 1.0);
        QCOMPARE(companyOf(*second), 2.0);
        QCOMPARE(companyOf(*first), 1.0);
    }

    // One server session for every client, as a transaction-mode pooler hands them out: the first
    // client works, the second is refused before it could read the first one's rows as its own.
    void transactionModeIsRefusedClearly()
    {
        support::Pgbouncer pooler(cluster, users, QStringLiteral("transaction"), 1);
        QVERIFY2(pooler.ready(), qPrintable(pooler.failure()));
        const QString pooled = support::PostgresTopology::address({pooler.port()});
        const auto first = suiteSession(pooled, 1);
        QCOMPARE(companyOf(*first), 1.0);
        try {
            const auto second = suiteSession(pooled, 2);
            QFAIL("a second session shared the first one's server session");
        } catch (const db::Error &error) {
            // Whichever of the session's own things it meets first (its prepared statements, its
            // private tables) already belongs to the other client; libpq's detail may follow.
            const QString shared = QString::fromUtf8(
                "ORA-00604: A sessão do servidor PostgreSQL é compartilhada com outros clientes entre um comando e "
                "outro: há um pooler de conexões em modo de transação (pool_mode = transaction) no caminho. Este módulo "
                "guarda tabelas temporárias e comandos preparados na sessão; configure o pooler com pool_mode = session.");
            QVERIFY2(error.message().startsWith(shared), qPrintable(error.message()));
        }
    }

    // Another client of the same user left its private table on the one server session: a new
    // session finds it at once and is refused, before it reads or writes a row there.
    void aSharedServerSessionIsFoundWhenOpening()
    {
        support::Pgbouncer pooler(cluster, users, QStringLiteral("transaction"), 1);
        QVERIFY2(pooler.ready(), qPrintable(pooler.failure()));
        const QString pooled = support::PostgresTopology::address({pooler.port()});
        db::PostgresConnection other(db::parsePostgresAddress(pooled), QStringLiteral("norva"), credentials.password);
        other.prepare(QStringLiteral("CREATE TEMPORARY TABLE norva_session(name varchar(100))"))->step();
        try {
            server::connectToServer(pooled, credentials.user, credentials.password);
            QFAIL("the session opened on another client's server session");
        } catch (const db::Error &error) {
            QCOMPARE(error.message(),
                     QString::fromUtf8("ORA-00604: A sessão do servidor PostgreSQL é compartilhada com outros clientes entre "
                                       "um comando e outro: há um pooler de conexões em modo de transação (pool_mode = "
                                       "transaction) no caminho. Este módulo guarda tabelas temporárias e comandos "
                                       "preparados na sessão; configure o pooler com pool_mode = session."));
        }
    }
};

QTEST_MAIN(PostgresPoolerTest)
#include "tst_postgres_pooler.moc"
