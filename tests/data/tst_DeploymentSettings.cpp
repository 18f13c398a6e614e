// The deployment's connection settings: read from an owner-only settings file, the environment
// winning over the file, every value whole.
#include "data/DeploymentSettings.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

// The tests steer DeploymentSettings::load() through environment variables and files in one
// temporary folder. Both outlive a single row, so each row has to start from a known state.
class DeploymentSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsTheFile_data();
    void readsTheFile();
    void environmentWins();
    void projectionSwitch_data();
    void projectionSwitch();
    void machineFileWhenTheUserHasNone_data();
    void machineFileWhenTheUserHasNone();

private:
    QString writeFile(const QByteArray &contents, QFile::Permissions permissions);
    QTemporaryDir folder;
};

// Qt Test calls this before every row. Variables already set in the shell that starts the test
// would win over the file and hide what a row wrote there.
void DeploymentSettingsTest::init()
{
    for (const char *name : {"NORVA_SERVER_NAME", "NORVA_USER_NAME", "NORVA_PASSWORD", "NORVA_ROLE_PASSWORD", "NORVA_PROJECAO"})
        qunsetenv(name);
}

// Also drops the two path variables, so a file named by one test is not found by the next. The
// machine file test relies on this: it leaves NORVA_SETTINGS unset and places the user's own file
// under HOME.
void DeploymentSettingsTest::cleanup()
{
    init();
    qunsetenv("NORVA_SETTINGS");
    qunsetenv("NORVA_MACHINE_SETTINGS");
}

// Writes the file and points NORVA_SETTINGS at it, so the next load() reads it. An empty result
// means the file could not be opened, and the variable is then left as it was.
QString DeploymentSettingsTest::writeFile(const QByteArray &contents, QFile::Permissions permissions)
{
    const QString path = folder.filePath(QStringLiteral("estoque.ini"));
    QFile file(path);
    // The folder is shared by all rows, so a file from an earlier one may still be there with that
    // row's permissions. On the first row there is nothing to remove, and the result is ignored.
    file.remove();
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(contents);
    file.close();
    // Set explicitly after writing, so the mode does not depend on the umask the test runs under.
    file.setPermissions(permissions);
    qputenv("NORVA_SETTINGS", path.toUtf8());
    return path;
}

void DeploymentSettingsTest::readsTheFile_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("othersMayRead");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("user");
    const QByteArray plain = "[General]\nserver_name=/srv/norva\nuser_name=ANA\npassword=Segredo1\nrole_password=Papel2\n";
    QTest::newRow("plain values") << plain << false << "Segredo1" << "ANA";
    // An unquoted value runs to the end of its line: the comma does not split it into a list and
    // the semicolon does not start a comment, as they would in QSettings' INI format.
    QTest::newRow("comma in a password") << QByteArray("[General]\nuser_name=ANA\npassword=a,b;c\n") << false << "a,b;c" << "ANA";
    QTest::newRow("quoted value") << QByteArray("[General]\nuser_name=ANA\npassword=\"a, b\"\n") << false << "a, b" << "ANA";
    // Blanks around the key and at both ends of the value are dropped, while the one inside stays
    // and the hash is an ordinary character.
    QTest::newRow("blanks and a hash inside") << QByteArray("[General]\nuser_name = ANA \npassword= a #b \n") << false << "a #b" << "ANA";
    // Within quotes a backslash escapes a quote or another backslash, so the file's x\"y\\z is
    // read as x"y\z. The keys also stand before any section header and still count.
    QTest::newRow("escapes inside quotes") << QByteArray("password=\"x\\\"y\\\\z\"\nuser_name=ANA\n") << false << "x\"y\\z" << "ANA";
    QTest::newRow("another section's keys") << QByteArray("[Outra]\npassword=errada\nuser_name=BIA\n") << false << "" << "";
    // The same contents as the first row; only the permissions differ, and the user name is left
    // out along with the password.
    QTest::newRow("others may read it: ignored") << plain << true << "" << "";
}

void DeploymentSettingsTest::readsTheFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, othersMayRead);
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (othersMayRead)
        permissions |= QFile::ReadGroup | QFile::ReadOther;
    // Without this check a failed write would look like ignored settings, and the rows that expect
    // empty values would pass for the wrong reason.
    QVERIFY(!writeFile(contents, permissions).isEmpty());
    const DeploymentSettings settings = DeploymentSettings::load();
    QTEST(settings.password, "password");
    QTEST(settings.userName, "user");
}

// The environment wins value by value: only the password is set there, so the server name and the
// role password must still come from the file.
void DeploymentSettingsTest::environmentWins()
{
    QVERIFY(!writeFile("[General]\nserver_name=/srv/norva\npassword=DoArquivo\nrole_password=Papel2\n",
                       QFile::ReadOwner | QFile::WriteOwner).isEmpty());
    qputenv("NORVA_PASSWORD", "DoAmbiente");
    const DeploymentSettings settings = DeploymentSettings::load();
    QCOMPARE(settings.password, QStringLiteral("DoAmbiente"));
    QCOMPARE(settings.serverName, QStringLiteral("/srv/norva"));
    QCOMPARE(settings.rolePassword, QStringLiteral("Papel2"));
}

// Of the values tried, 1 and Sim switch it on, while 0, an unknown word and a missing key leave it
// off.
void DeploymentSettingsTest::projectionSwitch_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("othersMayRead");
    QTest::addColumn<QByteArray>("environment"); // empty: not set
    QTest::addColumn<bool>("on");
    QTest::newRow("absent") << QByteArray("[General]\nuser_name=ANA\n") << false << QByteArray() << false;
    QTest::newRow("file 1") << QByteArray("projecao=1\n") << false << QByteArray() << true;
    QTest::newRow("file Sim") << QByteArray("[General]\nprojecao = Sim\n") << false << QByteArray() << true;
    QTest::newRow("file 0") << QByteArray("projecao=0\n") << false << QByteArray() << false;
    QTest::newRow("file talvez") << QByteArray("projecao=talvez\n") << false << QByteArray() << false;
    // No secret: taken from a file anyone may read, whose passwords are ignored.
    QTest::newRow("file others may read") << QByteArray("projecao=1\npassword=x\n") << true << QByteArray() << true;
    QTest::newRow("another section") << QByteArray("[Outra]\nprojecao=1\n") << false << QByteArray() << false;
    QTest::newRow("environment on") << QByteArray("projecao=0\n") << false << QByteArray("1") << true;
    // A variable that is set decides even when it says off; it is not merely a second way to
    // switch on.
    QTest::newRow("environment off wins") << QByteArray("projecao=1\n") << false << QByteArray("0") << false;
}

void DeploymentSettingsTest::projectionSwitch()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, othersMayRead);
    QFETCH(QByteArray, environment);
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (othersMayRead)
        permissions |= QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(!writeFile(contents, permissions).isEmpty());
    if (!environment.isEmpty())
        qputenv("NORVA_PROJECAO", environment);
    const DeploymentSettings settings = DeploymentSettings::load();
    QTEST(settings.projecao, "on");
    // Checked on the same loaded settings: the switch was taken from the file while its password
    // was not.
    if (othersMayRead)
        QCOMPARE(settings.password, QString());
}

// The machine's file serves a user who has none of their own; its secrets only while it is root's
// and its group's alone, its server and user always. The file the test writes is root's only when
// the test runs as root; run by another user it is that user's, and gives no secret.
void DeploymentSettingsTest::machineFileWhenTheUserHasNone_data()
{
    QTest::addColumn<bool>("ownFile");
    QTest::addColumn<bool>("othersMayRead");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("password");
    QTest::newRow("no own file, root and group only") << false << false << "/srv/maquina" << "DaMaquina1";
    // Read permission for others costs the password but not the server, unlike in a user's own
    // file, where the user name is lost too.
    QTest::newRow("no own file, anyone may read") << false << true << "/srv/maquina" << "";
    QTest::newRow("an own file wins") << true << false << "/srv/minha" << "Minha2";
}

void DeploymentSettingsTest::machineFileWhenTheUserHasNone()
{
    QFETCH(bool, ownFile);
    QFETCH(bool, othersMayRead);
    QFETCH(QString, server);
    QFETCH(QString, password);
    // HOME is pointed at a folder of the test's own, so the settings of whoever runs it are
    // neither read nor overwritten.
    const QString home = folder.filePath(QStringLiteral("casa"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.config/norva")));
    // An earlier row may have left its own file here, which would win over the machine's file.
    QFile::remove(home + QStringLiteral("/.config/norva/estoque.ini"));
    const QByteArray previousHome = qgetenv("HOME");
    // A failing QVERIFY returns from the function early, so HOME is put back by a scope guard and
    // not by a last statement.
    const auto restore = qScopeGuard([&] { qputenv("HOME", previousHome); });
    qputenv("HOME", home.toUtf8());
    if (ownFile) {
        QFile own(home + QStringLiteral("/.config/norva/estoque.ini"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("server_name=/srv/minha\nuser_name=EU\npassword=Minha2\n");
        own.close();
        own.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString machine = folder.filePath(QStringLiteral("maquina.ini"));
    QFile file(machine);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("server_name=/srv/maquina\nuser_name=MESA\npassword=DaMaquina1\nrole_password=Papel3\n");
    file.close();
    // Group read is part of the accepted mode for the machine's file; the read bit for others,
    // added below, is what makes its secrets unusable.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    if (othersMayRead)
        permissions |= QFile::ReadOther;
    file.setPermissions(permissions);
    qputenv("NORVA_MACHINE_SETTINGS", machine.toUtf8());
    const DeploymentSettings settings = DeploymentSettings::load();
    QCOMPARE(settings.serverName, server);
    // The condition groups as (ownFile or root) before the question mark. Run as an ordinary user,
    // the first row therefore expects an empty password instead of "DaMaquina1", while the row
    // with an own file expects "Minha2" for everyone.
    QCOMPARE(settings.password, ownFile || ::geteuid() == 0 ? password : QString());
}

QTEST_GUILESS_MAIN(DeploymentSettingsTest)
#include "tst_DeploymentSettings.moc"
