// The suite on a primary with a hot standby made for the test: the module's session stays on the
// primary, the report's read-ahead reads on the standby, and not on one that is too far behind.
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/StatementPrefetch.h"
#include "server/SuiteServer.h"
#include "tests/support/PostgresTopology.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SuiteSession.h"

#include <QTemporaryDir>
#include <QtTest>

class PostgresStandbyTest : public QObject {
    Q_OBJECT

    support::PostgresTopology servers;
    support::PostgresCluster &primary = servers.primary();
    support::PostgresCluster *standby = nullptr; // once initTestCase made it
    QTemporaryDir work;
    QString primaryAddress; // the primary alone
    QString bothAddress;    // the primary, then the standby
    server::Credentials credentials;

    // The first column of the first row of sql, run by the superuser on cluster's suite database.
    // A failure gives its text, so that a comparison shows it.
    static QString valueOn(const support::PostgresCluster &cluster, const QString &sql)
    {
        try {
            const auto session = cluster.connect(QStringLiteral("estoque"));
            const auto statement = session->prepare(sql);
            return statement->step() ? statement->value(0).toString() : QStringLiteral("(nenhuma linha)");
        } catch (const db::Error &error) {
            return error.message();
        }
    }
    // How many server sessions the suite's user has on cluster.
    static int suiteSessionsOn(const support::PostgresCluster &cluster)
    {
        return valueOn(cluster, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'norva'")).toInt();
    }
    // Transactions ended in the suite's database on cluster, as its statistics count them.
    static qint64 transactionsOn(const support::PostgresCluster &cluster)
    {
        return valueOn(cluster, QStringLiteral("SELECT xact_commit + xact_rollback FROM pg_stat_database"
                                               " WHERE datname = 'estoque'"))
            .toLongLong();
    }
    std::unique_ptr<db::Connection> suiteSession(const QString &address, int company = 1)
    {
        return support::openSuiteSession(address, credentials, company);
    }

private slots:
    void initTestCase()
    {
        NORVA_REQUIRE_POSTGRES(servers);
        QVERIFY(work.isValid());
        qputenv("NORVA_FIXED_CLOCK", "2026-12-15T10:00:00");
        qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
        primaryAddress = support::PostgresTopology::address({primary.port()});
        const support::ProgramRun created = support::runProgram(
            QStringLiteral(NORVADB_PATH), {QStringLiteral("create"), primary.address(QStringLiteral("estoque")), QStringLiteral("--demo")});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        credentials = server::readServerCredentials(primary.address(QStringLiteral("estoque")));
        servers.addStandby();
        NORVA_REQUIRE_POSTGRES(servers);
        standby = &servers.standby();
        bothAddress = support::PostgresTopology::address({primary.port(), standby->port()});
        QCOMPARE(valueOn(*standby, QStringLiteral("SELECT pg_is_in_recovery()::int")), QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(valueOn(*standby, QStringLiteral("SELECT count(*) FROM norva_mat.material")),
                                  valueOn(primary, QStringLiteral("SELECT count(*) FROM norva_mat.material")), 30000);
    }

    // Listed first or not, the standby never holds the module's session; the sibling, which only
    // reads, goes there and reads what the primary has.
    void sessionOnThePrimaryReadAheadOnTheStandby()
    {
        const QString standbyFirst = support::PostgresTopology::address({standby->port(), primary.port()});
        const auto session = suiteSession(standbyFirst);
        QTRY_COMPARE(suiteSessionsOn(primary), 1);
        QTRY_COMPARE(suiteSessionsOn(*standby), 0);
        const QString sql = QStringLiteral("SELECT COUNT(*), NORVA.PKG_NORVA.GET_EMPRESA FROM NORVA_MAT.MATERIAL");
        const auto onPrimary = session->prepare(sql);
        QVERIFY(onPrimary->step());
        {
            const auto sibling = session->openSibling();
            QTRY_COMPARE(suiteSessionsOn(*standby), 1);
            QTRY_COMPARE(suiteSessionsOn(primary), 1);
            QCOMPARE(sibling->readingNotice(), QString());
            const auto onStandby = sibling->prepare(sql);
            QVERIFY(onStandby->step());
            QCOMPARE(onStandby->value(0).toNumber(), onPrimary->value(0).toNumber());
            QCOMPARE(onStandby->value(1).toNumber(), 1.0); // the session's company came along
        }
    }

    // An address naming the standby alone cannot hold the module's session, which writes: it is
    // refused at once, saying why, rather than failing at its first write.
    void theStandbyAloneIsRefused()
    {
        const QString standbyAlone = support::PostgresTopology::address({standby->port()});
        try {
            server::connectToServer(standbyAlone, credentials.user, credentials.password);
            QFAIL("the module's session opened on the standby");
        } catch (const db::Error &error) {
            QCOMPARE(error.message(),
                     QString::fromUtf8("ORA-16000: database open for read-only access (o servidor PostgreSQL do endereço é "
                                       "uma réplica somente para leitura; a sessão do módulo precisa do servidor principal: "
                                       "inclua-o no endereço)"));
        }
    }

    // The host's report through the address of both servers: the series are read on the standby,
    // and the pages are the primary's alone, page for page.
    void reportReadsTheSeriesOnTheStandby()
    {
        const QStringList period{QStringLiteral("--from"), QStringLiteral("01/07/2026"), QStringLiteral("--to"),
                                 QStringLiteral("14/12/2026"), QStringLiteral("--family"), QStringLiteral("1"),
                                 QStringLiteral("--warehouse"), QStringLiteral("11")};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PGPASSWORD"));
        QList<QStringList> pages;
        qint64 standbyBefore = 0;
        for (const QString &address : {primaryAddress, bothAddress}) {
            standbyBefore = transactionsOn(*standby);
            const QString pdf = work.filePath(QStringLiteral("grafico%1.pdf").arg(pages.size()));
            const support::ProgramRun run = support::runProgram(
                QStringLiteral(NORVA_HOST_PATH),
                QStringList{QStringLiteral("render"), QStringLiteral("--server"), address, QStringLiteral("--pdf"), pdf} + period,
                environment);
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            pages << support::pdfPageTexts(pdf);
            QCOMPARE(QString::number(pages.constLast().size()), run.out.section(u' ', 0, 0));
        }
        QVERIFY(pages[0].size() > 1);
        QCOMPARE(pages[1].size(), pages[0].size());
        for (int page = 0; page < pages[0].size(); ++page)
            QVERIFY2(pages[0][page] == pages[1][page], qPrintable(QStringLiteral("page %1 differs").arg(page + 1)));
        // A series statement is a transaction of its own: at least one per page on the standby.
        QTRY_VERIFY_WITH_TIMEOUT(transactionsOn(*standby) >= standbyBefore + pages[0].size(), 15000);
    }

    // A standby whose replay stopped behind the primary's changes: the read-ahead reads on the
    // primary and says so.
    void aStandbyTooFarBehindIsNotUsed()
    {
        standby->run({QStringLiteral("SELECT pg_wal_replay_pause()")});
        primary.run({QStringLiteral("CREATE TABLE public.depois_da_pausa(x integer)"),
                     QStringLiteral("INSERT INTO public.depois_da_pausa VALUES (1)")},
                    QStringLiteral("estoque"));
        QTRY_COMPARE_WITH_TIMEOUT(valueOn(*standby, QStringLiteral("SELECT (pg_last_wal_receive_lsn() > pg_last_wal_replay_lsn())::int")),
                                  QStringLiteral("1"), 15000);
        QTest::qWait(2100); // the last change replayed is now more than two seconds old
        qputenv("NORVA_STANDBY_MAX_LAG", "2");
        const auto session = suiteSession(bothAddress);
        auto sibling = session->openSibling();
        qunsetenv("NORVA_STANDBY_MAX_LAG");
        QTRY_COMPARE(suiteSessionsOn(*standby), 0);
        QTRY_COMPARE(suiteSessionsOn(primary), 2);
        const QString notice = sibling->readingNotice();
        QVERIFY2(notice.startsWith(u"Servidor de leitura ")
                     && notice.endsWith(u" s atrasado (limite de 2 s): lendo no servidor principal."),
                 qPrintable(notice));
        const db::StatementPrefetch prefetch(std::move(sibling), QStringLiteral("SELECT 1 FROM DUAL"));
        QCOMPARE(prefetch.notice(), notice);

        // Within the bound again, the standby serves.
        standby->run({QStringLiteral("SELECT pg_wal_replay_resume()")});
        QTRY_COMPARE_WITH_TIMEOUT(valueOn(*standby, QStringLiteral("SELECT count(*) FROM public.depois_da_pausa")),
                                  QStringLiteral("1"), 15000);
        const auto again = session->openSibling();
        QCOMPARE(again->readingNotice(), QString());
        QTRY_COMPARE(suiteSessionsOn(*standby), 1);
    }
};

QTEST_MAIN(PostgresStandbyTest)
#include "tst_postgres_standby.moc"
