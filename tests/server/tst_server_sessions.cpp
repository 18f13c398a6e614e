// Logins, roles, session state, blocks and the server's error texts.
#include "ServerFixture.h"

#include "platform/db/Error.h"
#include "server/OracleConnection.h"
#include "server/Server.h"

#include <QFile>
#include <QTest>

using db::Variant;

class TestServerSessions : public QObject {
    Q_OBJECT

private:
    ServerFixture fixture;
    QString folder() const { return fixture.directory.filePath(QStringLiteral("server")); }

    QString errorOf(db::Connection &connection, const QString &sql, const Binds &binds = {})
    {
        try {
            fetchAll(connection, sql, binds);
        } catch (const db::Error &error) {
            return error.message();
        }
        return QString();
    }

private slots:
    void badInputGivesServerErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown table") << "select * from norva_mat.nada" << "ORA-00942: table or view does not exist";
        QTest::newRow("unknown column") << "select nada from dual" << "ORA-00904: \"NADA\": invalid identifier";
        QTest::newRow("unknown function") << "select nada(1) from dual" << "ORA-00904: \"NADA\": invalid identifier";
        QTest::newRow("not a number") << "select to_number('abc') from dual" << "ORA-01722: invalid number";
        QTest::newRow("day out of range") << "select to_date('32/01/2024') from dual" << "ORA-01847: day of month must be between 1 and last day of month";
        QTest::newRow("29 February of a plain year") << "select to_date('29/02/2023') from dual" << "ORA-01847: day of month must be between 1 and last day of month";
        QTest::newRow("month out of range") << "select to_date('01/13/2024') from dual" << "ORA-01843: not a valid month";
        QTest::newRow("letters for digits") << "select to_date('ab/01/2024') from dual" << "ORA-01858: a non-numeric character was found where a numeric was expected";
        QTest::newRow("literal mismatch") << "select to_date('01x01x2024', 'DD/MM/YYYY') from dual" << "ORA-01861: literal does not match format string";
        QTest::newRow("text left over") << "select to_date('01/01/2024 10', 'DD/MM/YYYY') from dual" << "ORA-01830: date format picture ends before converting entire input string";
        QTest::newRow("unknown format") << "select to_date('01/01/2024', 'QQ/MM/YYYY') from dual" << "ORA-01821: date format not recognized";
        QTest::newRow("not a statement") << "selec 1 from dual" << "ORA-00900: invalid SQL statement";
        QTest::newRow("empty") << "   " << "ORA-00900: invalid SQL statement";
        QTest::newRow("missing bracket") << "select decode(1, 1, 2 from dual" << "ORA-00907: missing right parenthesis";
        QTest::newRow("wrong argument count") << "select nvl(1) from dual" << "ORA-00909: invalid number of arguments";
        QTest::newRow("unknown procedure") << "BEGIN NORVA.NAO_EXISTE; END;" << "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NORVA.NAO_EXISTE' must be declared";
        QTest::newRow("duplicate key") << "insert into norva_mat.familia values (1, 'x')" << "ORA-00001: unique constraint (FAMILIA.CODIGO_FAMILIA) violated";
        QTest::newRow("double quotes name columns") << "select \"texto\" from dual" << "ORA-00904: \"TEXTO\": invalid identifier";
    }

    void badInputGivesServerErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        execute(*fixture.session, QStringLiteral("INSERT OR IGNORE INTO NORVA_MAT.FAMILIA VALUES (1, 'Parafusos')"));
        QCOMPARE(errorOf(*fixture.session, sql), error);
        // The session goes on.
        QCOMPARE(rowTexts(fetchAll(*fixture.session, QStringLiteral("select 1 from dual"))), QStringList({"1"}));
    }

    void unknownParameterIsRefused()
    {
        auto statement = fixture.session->prepare(QStringLiteral("select 1 from dual where :x = 1"));
        QVERIFY_THROWS_EXCEPTION(db::Error, statement->bind(QStringLiteral("y"), Variant(1.0)));
        statement->bind(QStringLiteral("X"), Variant(1.0));
        QVERIFY(statement->step());
    }

    void logins()
    {
        const server::Server server = server::Server::open(folder());
        const server::Credentials credentials = server::Server::readCredentials(folder());
        QCOMPARE(credentials.user, QStringLiteral("NORVA"));
        QCOMPARE(credentials.password.size(), 20);
        QCOMPARE(errorOf(*server.connectAsOwner("x"), QString()), QStringLiteral("ORA-00900: invalid SQL statement"));
        QVERIFY_THROWS_EXCEPTION(db::Error, server.connect(QStringLiteral("NORVA"), credentials.password + u'X'));
        QVERIFY_THROWS_EXCEPTION(db::Error, server.connect(QStringLiteral("NINGUEM"), credentials.password));
        auto session = server.connect(QStringLiteral("norva"), credentials.password);
        QCOMPARE(session->sessionUser(), QStringLiteral("NORVA"));
        server.setUserPassword(QStringLiteral("maria"), QStringLiteral("Segredo1"));
        QCOMPARE(server.connect(QStringLiteral("MARIA"), QStringLiteral("Segredo1"))->sessionUser(), QStringLiteral("MARIA"));
        try {
            server.connect(QStringLiteral("MARIA"), QStringLiteral("segredo1"));
            QFAIL("a wrong password must be refused");
        } catch (const db::Error &error) {
            QCOMPARE(error.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, server::Server::open(fixture.directory.filePath(QStringLiteral("nothing"))));
    }

    void secretsStayPrivate()
    {
        const server::Credentials credentials = server::Server::readCredentials(folder());
        for (const char *name : {"credentials.ini", "server.ini"}) {
            const QFile::Permissions permissions = QFile::permissions(QDir(folder()).filePath(QString::fromLatin1(name)));
            QCOMPARE(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
        }
        // Neither password is stored in the settings or in the schema files.
        QFile settings(QDir(folder()).filePath(QStringLiteral("server.ini")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray content = settings.readAll();
        QVERIFY(!content.contains(credentials.rolePassword.toUtf8()));
        QFile users(QDir(folder()).filePath(QStringLiteral("norva.db")));
        QVERIFY(users.open(QIODevice::ReadOnly));
        QVERIFY(!users.readAll().contains(credentials.password.toUtf8()));
    }

    void roleNeedsItsPassword()
    {
        const server::Credentials credentials = server::Server::readCredentials(folder());
        QCOMPARE(errorOf(*fixture.session, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY ERRADA")),
                 QStringLiteral("ORA-01979: missing or invalid password for role 'NORVA_USER'"));
        QCOMPARE(errorOf(*fixture.session, QStringLiteral("SET ROLE OUTRO IDENTIFIED BY ") + credentials.rolePassword),
                 QStringLiteral("ORA-01919: role 'OUTRO' does not exist"));
        QCOMPARE(errorOf(*fixture.session, QStringLiteral("set role norva_user identified by ") + credentials.rolePassword.toLower()),
                 QString());
        QCOMPARE(fixture.session->state().enabledRole, QStringLiteral("NORVA_USER"));
    }

    void sessionsKeepTheirOwnState()
    {
        const server::Server server = server::Server::open(folder());
        auto other = server.connectAsOwner(QStringLiteral("NORVA"));
        execute(*fixture.session, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"), {{"EMPRESA", 3.0}});
        QCOMPARE(rowTexts(fetchAll(*fixture.session, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"))), QStringList({"3"}));
        QCOMPARE(rowTexts(fetchAll(*other, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"))), QStringList({"NULL"}));
        // Rows written by one session are seen by the other (each statement commits).
        execute(*fixture.session, QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (7, 'Sete')"));
        QCOMPARE(rowTexts(fetchAll(*other, QStringLiteral("select nome from norva_mat.familia where codigo_familia = 7"))), QStringList({"Sete"}));
    }

    void permissionFollowsTheUser()
    {
        execute(*fixture.session, QStringLiteral("INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('NORVA', 1)"));
        execute(*fixture.session, QStringLiteral("INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('OUTRO', 2)"));
        const QString sql = QStringLiteral("select norva.permissao_empresa(:c) from dual");
        QCOMPARE(rowTexts(fetchAll(*fixture.session, sql, {{"c", 1.0}})), QStringList({"1"}));
        QCOMPARE(rowTexts(fetchAll(*fixture.session, sql, {{"c", 2.0}})), QStringList({"0"}));
    }

    void aFailingBlockUndoesItsSteps()
    {
        const QString block = QStringLiteral("BEGIN  INSERT INTO NORVA_MAT.FAMILIA VALUES (50, 'a');  INSERT INTO NORVA_MAT.FAMILIA VALUES (50, 'b');END;");
        QVERIFY(errorOf(*fixture.session, block).startsWith(QStringLiteral("ORA-00001")));
        QCOMPARE(rowTexts(fetchAll(*fixture.session, QStringLiteral("select count(*) from norva_mat.familia where codigo_familia = 50"))), QStringList({"0"}));
        QCOMPARE(execute(*fixture.session, QStringLiteral("BEGIN INSERT INTO NORVA_MAT.FAMILIA VALUES (51, 'a'); NULL; DELETE NORVA_MAT.FAMILIA WHERE CODIGO_FAMILIA = 51; END;")), 2);
    }

    void clockOffset()
    {
        const server::Server server = server::Server::open(folder());
        server.setClockOffsetHours(5);
        auto later = server.connectAsOwner(QStringLiteral("NORVA"));
        server.setClockOffsetHours(0);
        const double serverNow = fetchAll(*later, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).rows[0][0].toDateTime().days();
        const double localNow = db::DateTime::fromQDateTime(QDateTime::currentDateTime()).days();
        QVERIFY(qAbs(serverNow - localNow - 5.0 / 24) < 5.0 / 86400);
    }

    void driverOpensSessions()
    {
        server::registerDriver();
        const server::Credentials credentials = server::Server::readCredentials(folder());
        QVERIFY(db::Drivers::has(QStringLiteral("oracle")));
        auto connection = db::Drivers::open(QStringLiteral("ORACLE"),
                                            db::StringList({QStringLiteral("SERVER NAME=") + folder(), QStringLiteral("USER NAME=norva"),
                                                            QStringLiteral("PASSWORD=") + credentials.password}));
        QCOMPARE(connection->sessionUser(), QStringLiteral("NORVA"));
        QVERIFY_THROWS_EXCEPTION(db::Error, db::Drivers::open(QStringLiteral("ORACLE"),
                                                              db::StringList({QStringLiteral("SERVER NAME=") + folder(),
                                                                              QStringLiteral("USER NAME=norva"), QStringLiteral("PASSWORD=x")})));
    }
};

QTEST_GUILESS_MAIN(TestServerSessions)
#include "tst_server_sessions.moc"
