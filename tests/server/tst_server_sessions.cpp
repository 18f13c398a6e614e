// Logins, roles, session state, blocks and the server's error texts.
#include "ServerFixture.h"

#include "platform/db/Clock.h"
#include "platform/db/Error.h"
#include "platform/db/StatementPrefetch.h"
#include "server/sqlite/OracleConnection.h"
#include "server/Server.h"
#include "server/SuiteServer.h"
#include "tests/support/ErrorOf.h"

#include <QFile>
#include <QSettings>
#include <QTest>

using db::Variant;

// Drives a server that answers in Oracle's dialect, checking logins, role rights, per-session
// state, block rollback and the exact text of its errors. Statements go through errorOf, which
// turns a thrown db::Error into its message, so the tests compare strings, with an empty string
// for success. Most tests use the session of one shared fixture, and several open the same server
// folder again to get a second session or to log in as a user. Because that fixture outlives each
// test, rows, state and an enabled role carry over from one to the next; the test that rewrites
// the role's digest therefore builds a fixture of its own.
class TestServerSessions : public QObject {
    Q_OBJECT

private:
    // Built once with the test object, not once per test. A test that inserts a fixed key must
    // cope with running again for its next data row, and must not count on a table being empty.
    ServerFixture fixture;
    // The folder that Server::open and readCredentials take; it also holds the credentials.ini,
    // server.ini and norva.db files read directly below.
    QString folder() const { return fixture.directory.filePath(QStringLiteral("server")); }

    // Runs the statement through fetchAll and drops its rows, since callers want only the outcome.
    // An empty result means that nothing was thrown, which is why many checks below compare with
    // QString(). Exceptions other than db::Error pass through and fail the test.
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
    // Each row pairs a statement with the full message expected for it, number and wording
    // together, so a change in the wording alone fails the test.
    void badInputGivesServerErrors_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown table") << "select * from norva_mat.nada" << "ORA-00942: table or view does not exist";
        QTest::newRow("unknown column") << "select nada from dual" << "ORA-00904: \"NADA\": invalid identifier";
        QTest::newRow("unknown function") << "select nada(1) from dual" << "ORA-00904: \"NADA\": invalid identifier";
        QTest::newRow("not a number") << "select to_number('abc') from dual" << "ORA-01722: invalid number";
        QTest::newRow("day out of range") << "select to_date('32/01/2024') from dual" << "ORA-01847: day of month must be between 1 and last day of month";
        // 2023 is not a leap year, so February ends at 28 and day 29 gets the same error as day 32
        // of January above.
        QTest::newRow("29 February of a plain year") << "select to_date('29/02/2023') from dual" << "ORA-01847: day of month must be between 1 and last day of month";
        QTest::newRow("month out of range") << "select to_date('01/13/2024') from dual" << "ORA-01843: not a valid month";
        QTest::newRow("letters for digits") << "select to_date('ab/01/2024') from dual" << "ORA-01858: a non-numeric character was found where a numeric was expected";
        // The digits fit the format; only the x stands where the format has a slash, which sets
        // this case apart from letters in a digit position.
        QTest::newRow("literal mismatch") << "select to_date('01x01x2024', 'DD/MM/YYYY') from dual" << "ORA-01861: literal does not match format string";
        // The format is used up after 2024, with " 10" still unread.
        QTest::newRow("text left over") << "select to_date('01/01/2024 10', 'DD/MM/YYYY') from dual" << "ORA-01830: date format picture ends before converting entire input string";
        QTest::newRow("unknown format") << "select to_date('01/01/2024', 'QQ/MM/YYYY') from dual" << "ORA-01821: date format not recognized";
        QTest::newRow("not a statement") << "selec 1 from dual" << "ORA-00900: invalid SQL statement";
        QTest::newRow("empty") << "   " << "ORA-00900: invalid SQL statement";
        QTest::newRow("missing bracket") << "select decode(1, 1, 2 from dual" << "ORA-00907: missing right parenthesis";
        QTest::newRow("wrong argument count") << "select nvl(1) from dual" << "ORA-00909: invalid number of arguments";
        // The column is counted from 1: "BEGIN " fills columns 1 to 6, so the undeclared name
        // starts at column 7.
        QTest::newRow("unknown procedure") << "BEGIN NORVA.NAO_EXISTE; END;" << "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NORVA.NAO_EXISTE' must be declared";
        // Fails only because the test first makes sure that family 1 exists.
        QTest::newRow("duplicate key") << "insert into norva_mat.familia values (1, 'x')" << "ORA-00001: unique constraint (FAMILIA.CODIGO_FAMILIA) violated";
        // SQLite by itself can take an unknown name in double quotes for a string and return it as
        // a value. Here it must stay an identifier, and the message shows it in upper case.
        QTest::newRow("double quotes name columns") << "select \"texto\" from dual" << "ORA-00904: \"TEXTO\": invalid identifier";
    }

    void badInputGivesServerErrors()
    {
        QFETCH(QString, sql);
        QFETCH(QString, error);
        // Runs again for each data row against the shared database, hence OR IGNORE: the first run
        // adds family 1 and later ones leave it alone. The duplicate key case depends on this row.
        execute(*fixture.session, QStringLiteral("INSERT OR IGNORE INTO NORVA_MAT.FAMILIA VALUES (1, 'Parafusos')"));
        QCOMPARE(errorOf(*fixture.session, sql), error);
        // The session goes on.
        QCOMPARE(rowTexts(fetchAll(*fixture.session, QStringLiteral("select 1 from dual"))), QStringList({"1"}));
    }

    // Binding a name that the statement lacks throws at bind, not at the later step. Names match
    // without regard to case, so "X" fills :x; with 1 bound the condition 1 = 1 holds and step()
    // delivers the row of dual.
    void unknownParameterIsRefused()
    {
        auto statement = fixture.session->prepare(QStringLiteral("select 1 from dual where :x = 1"));
        QVERIFY_THROWS_EXCEPTION(db::Error, statement->bind(QStringLiteral("y"), Variant(1.0)));
        statement->bind(QStringLiteral("X"), Variant(1.0));
        QVERIFY(statement->step());
    }

    // Covers both ways in: connectAsOwner, which takes a name and no password, and connect, which
    // checks the password. User names are matched without regard to case and reported in upper
    // case, while passwords must match exactly.
    void logins()
    {
        const server::Server server = server::Server::open(folder());
        const server::Credentials credentials = server::Server::readCredentials(folder());
        QCOMPARE(credentials.user, QStringLiteral("NORVA"));
        QCOMPARE(credentials.password.size(), 20);
        // The owner session opens for any such name without a password; the error expected here
        // comes from running an empty statement on it, not from the login.
        QCOMPARE(errorOf(*server.connectAsOwner("x"), QString()), QStringLiteral("ORA-00900: invalid SQL statement"));
        // The right password with one character added must fail, so a matching beginning is not
        // enough.
        QVERIFY_THROWS_EXCEPTION(db::Error, server.connect(QStringLiteral("NORVA"), credentials.password + u'X'));
        QVERIFY_THROWS_EXCEPTION(db::Error, server.connect(QStringLiteral("NINGUEM"), credentials.password));
        auto session = server.connect(QStringLiteral("norva"), credentials.password);
        QCOMPARE(session->sessionUser(), QStringLiteral("NORVA"));
        server.setUserPassword(QStringLiteral("maria"), QStringLiteral("Segredo1"));
        QCOMPARE(server.connect(QStringLiteral("MARIA"), QStringLiteral("Segredo1"))->sessionUser(), QStringLiteral("MARIA"));
        // Uses try and catch rather than the throwing macro because the message itself is
        // compared. QFAIL leaves the test if the login is let through.
        try {
            // Differs from the stored password only in the case of its first letter.
            server.connect(QStringLiteral("MARIA"), QStringLiteral("segredo1"));
            QFAIL("a wrong password must be refused");
        } catch (const db::Error &error) {
            QCOMPARE(error.message(), QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        }
        // Opening a folder that holds no server must throw.
        QVERIFY_THROWS_EXCEPTION(db::Error, server::Server::open(fixture.directory.filePath(QStringLiteral("nothing"))));
    }

    // Looks at the files on disk rather than asking the server: first their access bits, then
    // their raw bytes for a password in plain text.
    void secretsStayPrivate()
    {
        const server::Credentials credentials = server::Server::readCredentials(folder());
        // The mask picks the read and write bits of group and others; the result must be empty.
        // The owner's own bits and the execute bits are not looked at.
        for (const char *name : {"credentials.ini", "server.ini"}) {
            const QFile::Permissions permissions = QFile::permissions(QDir(folder()).filePath(QString::fromLatin1(name)));
            QCOMPARE(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
        }
        // Neither password is stored in the settings or in the schema files.
        QFile settings(QDir(folder()).filePath(QStringLiteral("server.ini")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray content = settings.readAll();
        QVERIFY(!content.contains(credentials.rolePassword.toUtf8()));
        // The role's password is searched for in server.ini and the user's in norva.db, as UTF-8
        // bytes in each case.
        QFile users(QDir(folder()).filePath(QStringLiteral("norva.db")));
        QVERIFY(users.open(QIODevice::ReadOnly));
        QVERIFY(!users.readAll().contains(credentials.password.toUtf8()));
    }

    // A digest stored before Argon2id (salted PBKDF2-HMAC-SHA256, 10,000 rounds, worked out by
    // hand) still lets its user in, and that login replaces it with an Argon2id digest.
    void oldUserDigestIsReplacedAtLogin_data()
    {
        // Salt and hash are raw bytes here, decoded from hex. The second password has two letters
        // outside ASCII, so its 11 characters make 13 bytes in UTF-8; a digest taken over another
        // encoding would not match.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QByteArray>("hash");
        QTest::newRow("ASCII") << "Segredo1" << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                               << QByteArray::fromHex("852fb6e1007aaa86a7c538b9b2511da195243f76a68d1b6221059aa8af149115");
        QTest::newRow("UTF-8") << "Açúcar-2024" << QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f")
                               << QByteArray::fromHex("ffd11e3dc9f76f776c0de8f2a5ff26628b6021dc3431b267bb2054b4c5906672");
    }

    // Plants an old digest directly in the user table, then follows the stored row through a
    // refused login, an accepted one and two more with the new digest. The row is read through the
    // fixture's session while the logins go through a separately opened server.
    void oldUserDigestIsReplacedAtLogin()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(QByteArray, hash);
        const server::Server server = server::Server::open(folder());
        // The second data row finds the user ANTIGO already there with the digest left by the
        // first, so OR REPLACE puts the old form back. The 10000 must equal the rounds the hash
        // was worked out with, or the right password would be refused.
        execute(*fixture.session, QStringLiteral("INSERT OR REPLACE INTO NORVA.USUARIO VALUES ('ANTIGO', :sal, :hash, 10000)"),
                {{"sal", Variant::fromBytes(salt)}, {"hash", Variant::fromBytes(hash)}});
        const QString stored = QStringLiteral("select sal, senha_hash, iteracoes from norva.usuario where usuario = 'ANTIGO'");

        // A refused login leaves the old digest as it was.
        QVERIFY_THROWS_EXCEPTION(db::Error, server.connect(QStringLiteral("antigo"), password + u'x'));
        ResultRows row = fetchAll(*fixture.session, stored);
        QCOMPARE(row.rows[0][0].toBytes(), salt);
        QCOMPARE(row.rows[0][1].toBytes(), hash);
        QCOMPARE(row.rows[0][2].toNumber(), 10000.0);

        // This accepted login is the step that rewrites the row: the plain password is at hand
        // only while a user logs in, so a digest cannot be converted before then.
        QCOMPARE(server.connect(QStringLiteral("antigo"), password)->sessionUser(), QStringLiteral("ANTIGO"));
        row = fetchAll(*fixture.session, stored);
        // Salt empty and rounds 0 go with the new form, whose text carries its own salt and cost
        // settings in the hash column.
        QCOMPARE(row.rows[0][0].toBytes(), QByteArray());
        // In Argon2's encoded form m is the memory in KiB, t the passes and p the lanes: 65536 KiB
        // is 64 MiB. Changing the server's cost settings means changing this prefix too.
        QVERIFY2(row.rows[0][1].toBytes().startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), row.rows[0][1].toBytes().constData());
        QCOMPARE(row.rows[0][2].toNumber(), 0.0);
        // The new digest lets the same password in, and only it.
        QCOMPARE(server.connect(QStringLiteral("ANTIGO"), password)->sessionUser(), QStringLiteral("ANTIGO"));
        // Upper case turns "Segredo1" into "SEGREDO1", which must be refused.
        QVERIFY_THROWS_EXCEPTION(db::Error, server.connect(QStringLiteral("ANTIGO"), password.toUpper()));
        // row was read before the last two logins, so equality shows that neither the accepted nor
        // the refused one wrote a further digest.
        QCOMPARE(fetchAll(*fixture.session, stored).rows[0][1].toBytes(), row.rows[0][1].toBytes());
    }

    // The role's digest in the server settings follows the same path at the next SET ROLE.
    void oldRoleDigestIsReplacedAtSetRole()
    {
        // A fixture of its own, because the role's digest is overwritten below with one for
        // another password. In the shared fixture that would break the tests that enable the role
        // with the password from its credentials.
        ServerFixture own;
        const QString settingsPath = own.directory.filePath(QStringLiteral("server/server.ini"));
        {
            // The block matters: QSettings writes its changes to the file at the latest when it is
            // destroyed, so the new values are on disk before SET ROLE needs them.
            QSettings settings(settingsPath, QSettings::IniFormat);
            // In the settings file, salt and hash are hex text, unlike the raw bytes of the user
            // table.
            settings.setValue(QStringLiteral("role/salt"), QByteArray("00112233445566778899aabbccddeeff"));
            settings.setValue(QStringLiteral("role/hash"), QByteArray("ce4e38ec7c084dd9b1fd0b0f6d45c70c16f17818d33c6326d61971c07f556275"));
            settings.setValue(QStringLiteral("role/iterations"), 10000);
        }
        // The password lacks its last letter. The refusal must also leave the old digest in place,
        // which the rounds still at 10000 show.
        QCOMPARE(errorOf(*own.session, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY R0LE5ECRE")),
                 QStringLiteral("ORA-01979: missing or invalid password for role 'NORVA_USER'"));
        QCOMPARE(QSettings(settingsPath, QSettings::IniFormat).value(QStringLiteral("role/iterations")).toInt(), 10000);

        QCOMPARE(errorOf(*own.session, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY R0LE5ECRET")), QString());
        // A new QSettings object, made after the role was enabled, reads what the server stored.
        const QSettings settings(settingsPath, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("role/iterations")).toInt(), 0);
        QCOMPARE(settings.value(QStringLiteral("role/salt")).toByteArray(), QByteArray());
        // The encoded digest is itself kept as hex, so it has to be decoded before its readable
        // prefix can be compared.
        const QByteArray digest = QByteArray::fromHex(settings.value(QStringLiteral("role/hash")).toByteArray());
        QVERIFY2(digest.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), digest.constData());
        // The server has just rewritten the file, so its access bits are checked again: a replaced
        // file could have come back with wider ones.
        const QFile::Permissions permissions = QFile::permissions(settingsPath);
        QCOMPARE(permissions & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
        // This run is checked against the new digest. Unlike a user's password, the role's is
        // accepted in lower case too.
        QCOMPARE(errorOf(*own.session, QStringLiteral("set role norva_user identified by r0le5ecret")), QString());
        QCOMPARE(errorOf(*own.session, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY R0LE5ECRE")),
                 QStringLiteral("ORA-01979: missing or invalid password for role 'NORVA_USER'"));
    }

    // A wrong password and an unknown role give different errors. The unknown role is tried with
    // the right password, so the name alone decides that case. The last statement succeeds, and
    // the shared session keeps the role enabled afterwards.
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

    // A user's session reaches the suite's schemas through the role only, and SET ROLE NONE takes
    // them away again; what every user has stays reachable throughout.
    void rightsComeWithTheRole_data()
    {
        // The second column is the error expected while the role is off; an empty text marks what
        // works without it. With the role on, the same statements must all succeed.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("withoutRole");
        const QString noTable = QStringLiteral("ORA-00942: table or view does not exist");
        QTest::newRow("read") << "select count(*) from norva_mat.material" << noTable;
        QTest::newRow("read in a subquery") << "select 1 from dual where exists (select 1 from norva_fis.empresa)" << noTable;
        // The condition 1 = 0 selects nothing, and the update and deletes below look for code 0.
        // They test the right to run a statement and leave the data alone when it is granted.
        QTest::newRow("insert") << "insert into norva_mat.familia select codigo_familia + 1000, nome from norva_mat.familia where 1 = 0" << noTable;
        QTest::newRow("update") << "update norva_mat.familia set nome = 'x' where codigo_familia = 0" << noTable;
        QTest::newRow("delete") << "delete from norva_fis.empresa where codigo_empresa = 0" << noTable;
        QTest::newRow("function") << "select norva.permissao_empresa(1) from dual"
                                  << "ORA-00904: \"NORVA.PERMISSAO_EMPRESA\": invalid identifier";
        QTest::newRow("procedure of a block") << "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;"
                                              << "ORA-06550: PLS-00201: identifier 'NORVA.PKG_NORVA.SET_EMPRESA' must be declared";
        QTest::newRow("write of a block") << "BEGIN DELETE NORVA_MAT.FAMILIA WHERE CODIGO_FAMILIA = 0; END;" << noTable;
        QTest::newRow("dual and built-ins") << "select nvl(null, 2), upper('a') from dual" << QString();
        // One pass of the test runs this insert several times and expects success each time, so
        // repeating the name must not break a key.
        QTest::newRow("private rows") << "insert into norva.norva_session (name, c_value, n_value) values ('X', 'a', 1)"
                                      << QString();
    }

    // Takes one statement through three stages: before the role, with it, and after SET ROLE NONE.
    // It logs in with connect rather than connectAsOwner, since it is a user's rights that depend
    // on the role.
    void rightsComeWithTheRole()
    {
        QFETCH(QString, sql);
        QFETCH(QString, withoutRole);
        const server::Credentials credentials = server::Server::readCredentials(folder());
        auto user = server::Server::open(folder()).connect(credentials.user, credentials.password);
        QCOMPARE(errorOf(*user, sql), withoutRole);
        // The sibling a read-ahead opens has the same rights as its session.
        QCOMPARE(errorOf(*user->openSibling(), sql), withoutRole);

        QCOMPARE(errorOf(*user, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY ") + credentials.rolePassword), QString());
        // Prepared while the role is on but not stepped until it is off again, which is what the
        // last check needs.
        auto prepared = user->prepare(sql);
        QCOMPARE(errorOf(*user, sql), QString());
        QCOMPARE(errorOf(*user->openSibling(), sql), QString());

        QCOMPARE(errorOf(*user, QStringLiteral("set role none")), QString());
        QVERIFY(user->state().enabledRole.isEmpty());
        QCOMPARE(errorOf(*user, sql), withoutRole);
        // A statement prepared while the role was enabled is held to the rights of its next run.
        QCOMPARE(support::errorOf([&] { while (prepared->step()) {} }), withoutRole);
    }

    // Closing a read-ahead stops the statement it is running (the server's cancel) rather than
    // waiting for its end: this one would count for years.
    void closingAReadAheadStopsItsStatement()
    {
        // Two counters of 2,000,000,000 rows joined without a condition give 4 × 10^18 pairs, far
        // more than can be counted during a test.
        auto prefetch = std::make_unique<db::StatementPrefetch>(
            fixture.session->openSibling(), QStringLiteral("select count(*) from (select level n from dual connect by level <= 2000000000) a, "
                           "(select level m from dual connect by level <= 2000000000) b"));
        prefetch->queue({});
        // The queued statement starts in its own time. Resetting before it runs would test
        // nothing, so the check waits up to 30 seconds for it.
        QTRY_VERIFY_WITH_TIMEOUT(prefetch->running(), 30000);
        // Destroying the prefetch must return promptly. There is no check after it: if it waited
        // for the count to finish, the test would hang here.
        prefetch.reset();
    }

    // Separates what belongs to a session, the current company, from what belongs to the database,
    // the table rows.
    void sessionsKeepTheirOwnState()
    {
        const server::Server server = server::Server::open(folder());
        auto other = server.connectAsOwner(QStringLiteral("NORVA"));
        execute(*fixture.session, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;"), {{"EMPRESA", 3.0}});
        QCOMPARE(rowTexts(fetchAll(*fixture.session, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"))), QStringList({"3"}));
        // The other session never set a company, so it reads null while the first reads 3.
        QCOMPARE(rowTexts(fetchAll(*other, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual"))), QStringList({"NULL"}));
        // Rows written by one session are seen by the other (each statement commits).
        execute(*fixture.session, QStringLiteral("INSERT INTO NORVA_MAT.FAMILIA VALUES (7, 'Sete')"));
        QCOMPARE(rowTexts(fetchAll(*other, QStringLiteral("select nome from norva_mat.familia where codigo_familia = 7"))), QStringList({"Sete"}));
    }

    // Two sessions at once, each after a failed posting of its own: each records, reads and clears
    // only its own inconsistencies, also with the clear block's DELETE of the whole table.
    void inconsistenciesArePrivateToTheirSession()
    {
        const server::Server server = server::Server::open(folder());
        auto other = server.connectAsOwner(QStringLiteral("NORVA"));
        // The last two arguments, 100 and 90, do not agree, so the posting fails with a CTB_ONLINE
        // error; that failure is what leaves something to record.
        const QString post = QStringLiteral("BEGIN NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(1, :d, :doc, 100, 90); END;");
        const QString record = QStringLiteral("BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
        const QString clear = QStringLiteral(
            "BEGIN  NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
        const QString documents = QStringLiteral("select documento from norva_fis.inconsistencia_contabilizacao i order by 1");
        QVERIFY(errorOf(*fixture.session, post, {{"d", date(2024, 5, 2)}, {"doc", QStringLiteral("NF 1")}}).contains(QStringLiteral("CTB_ONLINE")));
        QVERIFY(errorOf(*other, post, {{"d", date(2024, 5, 3)}, {"doc", QStringLiteral("NF 2")}}).contains(QStringLiteral("CTB_ONLINE")));
        execute(*fixture.session, record);
        // The other session has a failed posting too but has not recorded it yet, so its list is
        // empty although the first session's row exists.
        QCOMPARE(rowTexts(fetchAll(*other, documents)), QStringList());
        execute(*other, record);
        QCOMPARE(rowTexts(fetchAll(*fixture.session, documents)), QStringList({"NF 1"}));
        QCOMPARE(rowTexts(fetchAll(*other, documents)), QStringList({"NF 2"}));
        execute(*other, clear);
        QCOMPARE(rowTexts(fetchAll(*other, documents)), QStringList());
        // The clear block has just run a DELETE without a condition in the other session; the
        // first session must still find its own row.
        QCOMPARE(rowTexts(fetchAll(*fixture.session, documents)), QStringList({"NF 1"}));
    }

    // The session's user is NORVA. Company 1 is granted to that user and gives 1; company 2 is
    // granted only to OUTRO and gives 0, so a grant to someone else must not count.
    void permissionFollowsTheUser()
    {
        execute(*fixture.session, QStringLiteral("INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('NORVA', 1)"));
        execute(*fixture.session, QStringLiteral("INSERT INTO NORVA.USUARIO_EMPRESA VALUES ('OUTRO', 2)"));
        const QString sql = QStringLiteral("select norva.permissao_empresa(:c) from dual");
        QCOMPARE(rowTexts(fetchAll(*fixture.session, sql, {{"c", 1.0}})), QStringList({"1"}));
        QCOMPARE(rowTexts(fetchAll(*fixture.session, sql, {{"c", 2.0}})), QStringList({"0"}));
    }

    // The first insert works and the second repeats key 50. A count of 0 afterwards shows that the
    // first was undone with it.
    void aFailingBlockUndoesItsSteps()
    {
        const QString block = QStringLiteral("BEGIN  INSERT INTO NORVA_MAT.FAMILIA VALUES (50, 'a');  INSERT INTO NORVA_MAT.FAMILIA VALUES (50, 'b');END;");
        QVERIFY(errorOf(*fixture.session, block).startsWith(QStringLiteral("ORA-00001")));
        QCOMPARE(rowTexts(fetchAll(*fixture.session, QStringLiteral("select count(*) from norva_mat.familia where codigo_familia = 50"))), QStringList({"0"}));
        // A block returns the rows of its steps added up: 1 inserted, 0 for NULL, 1 deleted, so 2.
        // It also leaves no row 51 behind.
        QCOMPARE(execute(*fixture.session, QStringLiteral("BEGIN INSERT INTO NORVA_MAT.FAMILIA VALUES (51, 'a'); NULL; DELETE NORVA_MAT.FAMILIA WHERE CODIGO_FAMILIA = 51; END;")), 2);
    }

    void clockOffset()
    {
        const server::Server server = server::Server::open(folder());
        // The order is the point: the session is opened while the offset is 5 and must keep it
        // after the server's is set back to 0.
        server.setClockOffsetHours(5);
        auto later = server.connectAsOwner(QStringLiteral("NORVA"));
        server.setClockOffsetHours(0);
        // Holds the clock at 22:00 while in scope, so the result is exact: five hours on is 03:00
        // of the next day, which also tests the change of date.
        const db::FixedClock fixed(QDateTime(QDate(2026, 12, 15), QTime(22, 0)));
        QCOMPARE(fetchAll(*later, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).rows[0][0].toDateTime().toQDateTime(),
                 QDateTime(QDate(2026, 12, 16), QTime(3, 0)));
    }

    void driverOpensSessions()
    {
        // The driver must be registered before it can be looked up or opened by name. It is found
        // as "oracle" and as "ORACLE".
        server::registerDriver();
        const server::Credentials credentials = server::Server::readCredentials(folder());
        QVERIFY(db::Drivers::has(QStringLiteral("oracle")));
        // Logs in through the general driver interface, with the server's folder given as SERVER
        // NAME. A wrong password must throw here as it does from Server::connect.
        auto connection = db::Drivers::open(QStringLiteral("ORACLE"),
                                            db::StringList({QStringLiteral("SERVER NAME=") + folder(), QStringLiteral("USER NAME=norva"),
                                                            QStringLiteral("PASSWORD=") + credentials.password}));
        QCOMPARE(connection->sessionUser(), QStringLiteral("NORVA"));
        QVERIFY_THROWS_EXCEPTION(db::Error, db::Drivers::open(QStringLiteral("ORACLE"),
                                                              db::StringList({QStringLiteral("SERVER NAME=") + folder(),
                                                                              QStringLiteral("USER NAME=norva"), QStringLiteral("PASSWORD=x")})));
    }
};

// Runs the tests without a GUI application. The moc file is included because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerSessions)
#include "tst_server_sessions.moc"
