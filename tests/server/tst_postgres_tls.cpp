// A PostgreSQL server reached over TLS, with a certificate made for the test by a throw-away
// authority: verify-full connects, a certificate for another name or from another authority is
// refused with the reason in Portuguese, and the programs take such an address.
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/SuiteServer.h"
#include "server/postgres/PostgresOracleErrors.h"
#include "tests/support/PostgresCluster.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestCertificates.h"

#include <QTemporaryDir>
#include <QtTest>

// Starts one PostgreSQL cluster for the whole class, switches it to TLS in initTestCase, and then
// connects to it both from this process and through the command-line programs. Two authorities are
// made: the first signs the server's certificate, the second signs nothing here and serves as the
// wrong root. The tests depend on initTestCase having issued the certificate for localhost,
// enabled TLS and set the environment. Each address decides which name and which root file the
// client checks, so a refusal comes from the address and not from a change in the server.
class PostgresTlsTest : public QObject {
    Q_OBJECT

    support::PostgresCluster cluster;
    // Signs the certificate the cluster presents; its file is the sslrootcert of the connections
    // that must succeed.
    support::TestCertificates authority{QStringLiteral("Autoridade do teste")};
    support::TestCertificates otherAuthority{QStringLiteral("Outra autoridade")};
    QTemporaryDir work;

    // The cluster by the name its certificate carries, over 127.0.0.1, with extra keywords.
    QString address(const QString &database, const QString &keywords) const
    {
        // The host name localhost is what verify-full compares with the certificate, while
        // hostaddr gives the network address to reach, so no name lookup is involved. The port
        // fills %1 first; the two texts then fill %2 and %3 in one pass, so a percent sign inside
        // a path is not taken for a placeholder.
        return QStringLiteral("postgresql://norva_admin@localhost:%1/%2?hostaddr=127.0.0.1&%3").arg(cluster.port()).arg(database, keywords);
    }

private slots:
    void initTestCase()
    {
        NORVA_REQUIRE_POSTGRES(cluster);
        QVERIFY2(authority.ready(), qPrintable(authority.failure()));
        QVERIFY2(otherAuthority.ready(), qPrintable(otherAuthority.failure()));
        // The name must be localhost, the host in address(); with any other, verify-full would
        // refuse the connections meant to succeed. "servidor" is the key by which the certificate
        // and key files are fetched for enableTls, so this step comes first.
        QVERIFY2(authority.makeServerCertificate(QStringLiteral("localhost"), QStringLiteral("servidor")),
                 qPrintable(authority.failure()));
        QVERIFY2(cluster.enableTls(authority.certificateFile(QStringLiteral("servidor")), authority.keyFile(QStringLiteral("servidor"))),
                 qPrintable(cluster.failure()));
        QVERIFY(work.isValid());
        qputenv("NORVA_FIXED_CLOCK", "2026-12-15T10:00:00");
        // Points the configuration folder of the programs started later into the temporary
        // directory, away from the one of whoever runs the tests.
        qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
        // The addresses carry no password. libpq reads this variable, which is how norvadb create
        // can log in as norva_admin; the sessions opened in this process are handed the password
        // directly.
        qputenv("PGPASSWORD", cluster.adminPassword().toUtf8());
    }

    void verifyFullConnects()
    {
        db::PostgresConnection session(
            db::parsePostgresAddress(address(QStringLiteral("postgres"),
                                             QStringLiteral("sslmode=verify-full&sslrootcert=") + authority.authorityFile())),
            {}, cluster.adminPassword(), server::postgresOracleWording());
        // Asks the server itself whether this session is encrypted. pg_stat_ssl has a row per
        // server process, so the pid condition picks our own; the cast to int makes the expected
        // text "1" whatever way a boolean would be written.
        const auto statement = session.prepare(QStringLiteral("SELECT ssl::int, version FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
        QVERIFY(statement->step());
        QCOMPARE(statement->value(0).toString(), QStringLiteral("1"));
        // Only the start is compared, because the protocol version agreed on depends on the TLS
        // libraries at both ends.
        QVERIFY2(statement->value(1).toString().startsWith(u"TLS"), qPrintable(statement->value(1).toString()));
    }

    void refusesAServerItCannotTrust_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("certificate for another name")
            << QStringLiteral("postgresql://norva_admin@127.0.0.1:%1/postgres?sslmode=verify-full&sslrootcert=%2")
                   .arg(cluster.port())
                   .arg(authority.authorityFile())
            << QString::fromUtf8("ORA-29024: Conexão segura (TLS) recusada: o certificado do servidor foi emitido para "
                                 "\"localhost\", não para \"127.0.0.1\", o nome do endereço.");
        // Here the name matches and the root file exists, which leaves the signature as the only
        // cause of the refusal.
        QTest::newRow("another authority")
            << address(QStringLiteral("postgres"), QStringLiteral("sslmode=verify-full&sslrootcert=") + otherAuthority.authorityFile())
            << QString::fromUtf8("ORA-29024: Conexão segura (TLS) recusada: o certificado do servidor não foi assinado por uma "
                                 "autoridade certificadora em que o endereço confia (sslrootcert).");
        // nenhum.crt is not created anywhere in this class. verify-ca does not compare names but
        // still needs the root file.
        QTest::newRow("no file of trusted authorities")
            << address(QStringLiteral("postgres"), QStringLiteral("sslmode=verify-ca&sslrootcert=") + work.filePath(QStringLiteral("nenhum.crt")))
            << QString::fromUtf8("ORA-29024: Conexão segura (TLS) recusada: o arquivo das autoridades certificadoras "
                                 "confiáveis (sslrootcert) não existe.");
    }

    void refusesAServerItCannotTrust()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        // The constructor makes the connection, so a refusal arrives as an exception from it.
        // Reaching QFAIL means the server was accepted; QFAIL records that and returns from the
        // method.
        try {
            db::PostgresConnection session(db::parsePostgresAddress(text), {}, cluster.adminPassword(),
                                           server::postgresOracleWording());
            QFAIL("the connection was made");
        } catch (const db::Error &error) {
            // Compares the text before the first line break, which leaves room for further detail
            // on later lines.
            QCOMPARE(error.message().section(u'\n', 0, 0), reason);
            // Looks through the whole message, not just its first line, for the password that was
            // handed to the connection.
            QVERIFY(!error.message().contains(cluster.adminPassword()));
        }
    }

    // norvadb create and sql, and the host's report, over an address that asks for verify-full.
    void programsTakeATlsAddress()
    {
        cluster.run({QStringLiteral("CREATE DATABASE estoque")});
        const QString secured = address(QStringLiteral("estoque"), QStringLiteral("sslmode=verify-full&sslrootcert=") + authority.authorityFile());
        const support::ProgramRun created =
            support::runProgram(QStringLiteral(NORVADB_PATH), {QStringLiteral("create"), secured, QStringLiteral("--demo")});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        // Works on a copy of the environment without PGPASSWORD, and the address below names no
        // user, so the sql and render runs cannot succeed by way of the administrator's password
        // set in initTestCase.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PGPASSWORD"));
        const QString suiteAddress = QStringLiteral("postgresql://localhost:%1/estoque?hostaddr=127.0.0.1&sslmode=verify-full&sslrootcert=%2")
                                         .arg(cluster.port())
                                         .arg(authority.authorityFile());
        // Reads a table that create --demo has to have filled, so it must run after it. The output
        // is a heading line with the alias n in capitals, then the count.
        const support::ProgramRun counted = support::runProgram(
            QStringLiteral(NORVADB_PATH),
            {QStringLiteral("sql"), suiteAddress, QStringLiteral("select count(*) n from norva_mat.familia where codigo_familia = 1")},
            environment);
        QVERIFY2(counted.exitCode == 0, qPrintable(counted.err));
        QCOMPARE(counted.out, QStringLiteral("N\n1\n"));
        const QString pdf = work.filePath(QStringLiteral("grafico.pdf"));
        const support::ProgramRun rendered = support::runProgram(
            QStringLiteral(NORVA_HOST_PATH),
            {QStringLiteral("render"), QStringLiteral("--server"), suiteAddress, QStringLiteral("--pdf"), pdf, QStringLiteral("--from"),
             QStringLiteral("01/11/2026"), QStringLiteral("--to"), QStringLiteral("30/11/2026"), QStringLiteral("--family"),
             QStringLiteral("1")},
            environment);
        QVERIFY2(rendered.exitCode == 0, qPrintable(rendered.err));
        QVERIFY(support::pdfPageTexts(pdf).size() > 0);
        // The same program refuses a server it cannot trust, saying why.
        const support::ProgramRun refused = support::runProgram(
            QStringLiteral(NORVADB_PATH),
            {QStringLiteral("sql"), QString(suiteAddress).replace(authority.authorityFile(), otherAuthority.authorityFile()),
             QStringLiteral("select 1 n from dual")},
            environment);
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.err.contains(QString::fromUtf8("não foi assinado por uma autoridade certificadora")), qPrintable(refused.err));
    }
};

QTEST_MAIN(PostgresTlsTest)
#include "tst_postgres_tls.moc"
