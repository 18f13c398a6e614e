// Passwords never leave the places meant for them: the programs run with passwords set and, on
// success and on failure, nothing they print or store (tables, files of the server, the report)
// holds a password. Only the owner-only credentials file keeps them, as deployments read it there.
#include "server/Server.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray printed; // standard output and standard error
};

// Runs one program to its end, waiting at most 120000 ms (two minutes), and keeps both output
// channels, so a password on either one is found. They are read one after the other: printed holds
// all of standard output first, then standard error, not the order in which they were written.
Run start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), process.readAllStandardOutput() + process.readAllStandardError()};
}

} // namespace

// Qt Test runs the slots in the order they are declared, after initTestCase, and they share one
// server. The stored-files test must stay last: it searches what the earlier programs left behind,
// the report among it.
class SecretsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingPrintedHoldsAPassword_data();
    void nothingPrintedHoldsAPassword();
    void nothingStoredHoldsAPassword();

private:
    // Holds the server and the report side by side; it is deleted with everything in it when the
    // test object goes.
    QTemporaryDir folder;
    QString serverName;
    QStringList secrets; // the user's password, the role's password, a wrong password tried
    QProcessEnvironment environment;
};

void SecretsTest::initTestCase()
{
    serverName = folder.filePath(QStringLiteral("server"));
    environment = QProcessEnvironment::systemEnvironment();
    // Lets programs that use Qt's GUI run on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run created = start(QStringLiteral(NORVADB_PATH), {"create", serverName, "--demo"}, environment);
    QCOMPARE(created.exitCode, 0);
    const server::Credentials credentials = server::Server::readCredentials(serverName);
    // The length check keeps the searches meaningful: a very short password could turn up in
    // output or files by chance, and an empty one is contained in any text.
    QVERIFY(credentials.password.size() >= 12 && credentials.rolePassword.size() >= 12);
    secrets = {credentials.password, credentials.rolePassword, QStringLiteral("SenhaErrada2026x")};
    // The passwords are known only once the server exists, so the output of create is kept and
    // searched afterwards.
    for (const QString &secret : secrets)
        QVERIFY2(!created.printed.contains(secret.toUtf8()), "norvadb create printed a password");
}

void SecretsTest::nothingPrintedHoldsAPassword_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("hostPassword"); // NORVA_HOST_PASSWORD; empty: from the credentials file
    QTest::addColumn<int>("exitCode");
    const QString norvadb = QStringLiteral(NORVADB_PATH);
    const QString host = QStringLiteral(NORVA_HOST_PATH);
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    QTest::newRow("console reads the users and the session rows")
        << norvadb << QStringList{"sql", serverName, "select * from norva.usuario", "select * from norva.norva_session"}
        << QString() << 0;
    QTest::newRow("console statement fails") << norvadb << QStringList{"sql", serverName, "select senha from norva.nada"} << QString() << 1;
    QTest::newRow("host hands the session over") << host << QStringList{"check", "--server", serverName} << QString() << 0;
    // The same text as the third entry of secrets; if the two differ, an echo of the refused
    // password goes unnoticed.
    QTest::newRow("host with a wrong password") << host << QStringList{"check", "--server", serverName}
                                                << QStringLiteral("SenhaErrada2026x") << 1;
    QTest::newRow("report written") << host
                                    << QStringList{"render", "--server", serverName, "--company", "1", "--material", "2",
                                                   "--from", "01/10/2026", "--to", "30/11/2026", "--pdf", pdf}
                                    << QString() << 0;
    // Differs from the row above only in the material, 999999 instead of 2, and expects exit code
    // 1.
    QTest::newRow("report refused") << host
                                    << QStringList{"render", "--server", serverName, "--company", "1", "--material", "999999",
                                                   "--from", "01/10/2026", "--to", "30/11/2026", "--pdf", pdf}
                                    << QString() << 1;
}

void SecretsTest::nothingPrintedHoldsAPassword()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QString, hostPassword);
    QFETCH(int, exitCode);
    QProcessEnvironment runEnvironment = environment;
    // A value inherited from the shell that runs the tests would otherwise replace the credentials
    // file in rows whose hostPassword is empty.
    runEnvironment.remove(QStringLiteral("NORVA_HOST_PASSWORD"));
    if (!hostPassword.isEmpty())
        runEnvironment.insert(QStringLiteral("NORVA_HOST_PASSWORD"), hostPassword);
    const Run run = start(program, arguments, runEnvironment);
    QVERIFY2(run.exitCode == exitCode, run.printed.constData());
    // A silent run would pass the search below without proving anything.
    QVERIFY(!run.printed.isEmpty());
    for (const QString &secret : secrets)
        QVERIFY2(!run.printed.contains(secret.toUtf8()), run.printed.constData());
}

// Every file of the server but the credentials file, byte for byte (SQLite keeps text as it is,
// also in freed pages), and the report.
void SecretsTest::nothingStoredHoldsAPassword()
{
    const QString credentialsFile = server::Server::credentialsFile(serverName);
    // Qt may report the current user's rights beside the owner's, so both forms are accepted.
    // Equality, not a bit test, makes one extra right fail: mode 0600 passes, 0640 does not.
    QVERIFY(QFile(credentialsFile).permissions() == (QFile::ReadOwner | QFile::WriteOwner)
            || QFile(credentialsFile).permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser));
    int files = 0;
    // Starts at the folder above the server, so the report is searched too; without QDir::Hidden,
    // hidden files would be skipped.
    QDirIterator entries(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        // Compares canonical paths, so a symbolic link or another spelling of the path still
        // matches.
        if (QFileInfo(path).canonicalFilePath() == QFileInfo(credentialsFile).canonicalFilePath())
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        for (const QString &secret : secrets) {
            QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(path));
            // Searches again for the UTF-16 form, two bytes per unit: the 16 characters of the
            // wrong password become 32 bytes, which the UTF-8 search would miss.
            QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)), qPrintable(path));
        }
        ++files;
    }
    QVERIFY(files >= 4); // the schemas' files, the server settings and the report
}

QTEST_GUILESS_MAIN(SecretsTest)
#include "tst_Secrets.moc"
