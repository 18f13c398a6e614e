// The suite on a PostgreSQL server: created and queried with norvadb, rendered by the host, with
// sessions that keep their own state, and clear messages when the server cannot be reached.
#include "ModuleStatements.h"
#include "ServerFixture.h"

#include "platform/db/Error.h"
#include "platform/db/StatementPrefetch.h"
#include "server/SuiteServer.h"
#include "server/postgres/PostgresOracleConnection.h"
#include "server/postgres/RolePasswordProof.h"
#include "tests/support/PostgresCluster.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using db::Variant;

class TestPostgresSuite : public QObject {
    Q_OBJECT

private:
    support::PostgresCluster cluster;
    support::HeldPort silentPort; // nothing answers there
    QTemporaryDir work;
    QString address;                 // of the suite's database, as its administrator
    QString embedded;                // an embedded demo server with the same seed and day
    server::Credentials credentials; // of the PostgreSQL server
    QString createOutput;

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Runs a program with the test's environment, minus the administrator's password when asked.
    Run program(const QString &path, const QStringList &arguments, bool withAdminPassword = true,
                const QString &hostPassword = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!withAdminPassword)
            environment.remove(QStringLiteral("PGPASSWORD"));
        if (!hostPassword.isEmpty())
            environment.insert(QStringLiteral("NORVA_HOST_PASSWORD"), hostPassword);
        process.setProcessEnvironment(environment);
        process.start(path, arguments);
        if (!process.waitForFinished(600000))
            process.kill();
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    Run norvadb(const QStringList &arguments, bool withAdminPassword = true)
    {
        return program(QStringLiteral(NORVADB_PATH), arguments, withAdminPassword);
    }
    Run host(const QStringList &arguments, const QString &hostPassword = {})
    {
        return program(QStringLiteral(NORVA_HOST_PATH), arguments, false, hostPassword);
    }

    std::unique_ptr<db::Connection> suiteSession()
    {
        auto session = server::connectToServer(address, credentials.user, credentials.password);
        server::enableSuiteRole(*session, credentials.rolePassword);
        return session;
    }

    static QStringList rowTextsOf(const QList<QList<Variant>> &rows)
    {
        QStringList texts;
        for (const QList<Variant> &row : rows)
            texts.append(rowText(row));
        texts.sort();
        return texts;
    }

    static QString firstValue(db::Connection &session, const QString &sql, const Binds &binds = {})
    {
        const ResultRows result = fetchAll(session, sql, binds);
        return result.rows.isEmpty() ? QStringLiteral("(nenhuma linha)") : rowText(result.rows.first());
    }

private slots:
    void initTestCase()
    {
        NORVA_REQUIRE_POSTGRES(cluster);
        QVERIFY(work.isValid());
        // Both demo servers end on the same day, whenever they are made: the programs run here
        // read this fixed clock.
        qputenv("NORVA_FIXED_CLOCK", "2026-12-15T10:00:00");
        // The generated passwords go under a configuration folder of the test's own.
        qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
        qputenv("PGPASSWORD", cluster.adminPassword().toUtf8());
        cluster.run({QStringLiteral("CREATE DATABASE estoque")});
        address = cluster.address(QStringLiteral("estoque"));
        const Run created = norvadb({QStringLiteral("create"), address, QStringLiteral("--demo")});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        createOutput = created.out + created.err;
        credentials = server::readServerCredentials(address);
        QCOMPARE(credentials.user, QStringLiteral("NORVA"));
        QCOMPARE(credentials.password.size(), 20);
        embedded = work.filePath(QStringLiteral("embutido"));
        const Run made = norvadb({QStringLiteral("create"), embedded, QStringLiteral("--demo")});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
    }

    void creationKeepsThePasswordsPrivate()
    {
        QVERIFY(createOutput.contains(QStringLiteral("Servidor criado em postgresql://norva_admin@127.0.0.1:")));
        for (const QString &secret : {credentials.password, credentials.rolePassword, cluster.adminPassword()})
            QVERIFY2(!createOutput.contains(secret), "a password was printed");
        const QString file = server::credentialsLocation(address);
        QCOMPARE(file, work.filePath(QStringLiteral("config/norva/servidores/127.0.0.1_%1_estoque.ini").arg(cluster.port())));
        QVERIFY(QFile::exists(file));
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        // The same file whichever user the address names.
        QCOMPARE(server::credentialsLocation(QStringLiteral("postgresql://127.0.0.1:%1/estoque").arg(cluster.port())), file);

        // Demo data never goes over an existing server; a plain create completes it, keeping the data.
        const Run again = norvadb({QStringLiteral("create"), address, QStringLiteral("--demo")});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("Já existe um servidor em postgresql://norva_admin@127.0.0.1:")), qPrintable(again.err));
        const QString countMovements = QStringLiteral("select count(*) from norva_mat.movimento_estoque");
        const QString movements = firstValue(*suiteSession(), countMovements);
        const Run completed = norvadb({QStringLiteral("create"), address});
        QVERIFY2(completed.exitCode == 0, qPrintable(completed.err));
        QVERIFY2(completed.out.contains(QStringLiteral("atualizado; os dados foram mantidos.")), qPrintable(completed.out));
        QCOMPARE(firstValue(*suiteSession(), countMovements), movements);
        QCOMPARE(server::readServerCredentials(address).password, credentials.password);

        // A second database of the same PostgreSQL server cannot make the same user again (users
        // belong to the whole server): the first database's kept password still opens it.
        cluster.run({QStringLiteral("CREATE DATABASE segunda")});
        const Run second = norvadb({QStringLiteral("create"), cluster.address(QStringLiteral("segunda"))});
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains(QStringLiteral("O usuário NORVA já existe neste servidor PostgreSQL")), qPrintable(second.err));
        QVERIFY(suiteSession() != nullptr);
        const Run other = norvadb({QStringLiteral("create"), cluster.address(QStringLiteral("segunda")), QStringLiteral("--user"),
                                   QStringLiteral("COMPRAS")});
        QVERIFY2(other.exitCode == 0, qPrintable(other.err));
        QVERIFY(suiteSession() != nullptr);
    }

    // Two suite databases on one cluster: the login made for the second ("segunda", by the test
    // above) cannot even connect to the first, though the role is the cluster's; on its own
    // database it enables the role. With every statement logged, neither the role's password nor
    // its verifier reaches the server's log, and an answer to the role's challenge read there
    // enables nothing in another session.
    void rightsStopAtTheirDatabaseAndTheRolePasswordStaysOutOfTheLog()
    {
        const server::Credentials second = server::readServerCredentials(cluster.address(QStringLiteral("segunda")));
        QCOMPARE(second.user, QStringLiteral("COMPRAS"));
        cluster.run({QStringLiteral("ALTER SYSTEM SET log_statement = 'all'"), QStringLiteral("SELECT pg_reload_conf()")});
        QString refusal;
        try {
            server::connectToServer(address, second.user, second.password);
        } catch (const db::Error &error) {
            refusal = error.message();
        }
        QVERIFY2(refusal.contains(QStringLiteral("CONNECT")) || refusal.contains(QStringLiteral("permission denied")),
                 qPrintable(refusal));
        auto own = server::connectToServer(cluster.address(QStringLiteral("segunda")), second.user, second.password);
        server::enableSuiteRole(*own, second.rolePassword);
        QCOMPARE(firstValue(*own, QStringLiteral("select count(*) from norva_mat.material")), QStringLiteral("0"));
        // The first database's own user still reaches it, and the second's.
        QVERIFY(suiteSession() != nullptr);

        // The challenge answered by hand, as a log reader would replay it: in the session it was
        // given to, it proves the password; in another session it proves nothing.
        auto session = server::connectToServer(address, credentials.user, credentials.password);
        const QString given = firstValue(*session, QStringLiteral("SELECT norva.desafio_papel('NORVA_USER') FROM DUAL"));
        const QString answer = server::roleChallengeAnswer(given, credentials.rolePassword);
        auto accepted = [&](db::Connection &on) {
            return firstValue(on, QStringLiteral("SELECT CASE WHEN norva.verifica_resposta_papel('NORVA_USER', :D, :R) THEN 1 ELSE 0 END "
                                                 "FROM DUAL"),
                              {{"D", Variant(given)}, {"R", Variant(answer)}});
        };
        QCOMPARE(accepted(*session), QStringLiteral("1"));
        auto another = server::connectToServer(address, credentials.user, credentials.password);
        QCOMPARE(accepted(*another), QStringLiteral("0"));
        session.reset();
        auto later = server::connectToServer(address, credentials.user, credentials.password);
        QCOMPARE(accepted(*later), QStringLiteral("0"));
        // A wrong password is refused as before.
        QString wrong;
        try {
            server::enableSuiteRole(*another, credentials.rolePassword + QStringLiteral("X"));
        } catch (const db::Error &error) {
            wrong = error.message();
        }
        QCOMPARE(wrong, QStringLiteral("ORA-01979: missing or invalid password for role 'NORVA_USER'"));
        // A render's sessions, as the host opens them.
        const Run rendered = host({QStringLiteral("render"), QStringLiteral("--server"), address, QStringLiteral("--pdf"),
                                   work.filePath(QStringLiteral("registro.pdf")), QStringLiteral("--from"), QStringLiteral("01/10/2026"),
                                   QStringLiteral("--to"), QStringLiteral("30/11/2026"), QStringLiteral("--family"), QStringLiteral("1"),
                                   QStringLiteral("--warehouse"), QStringLiteral("11")});
        QVERIFY2(rendered.exitCode == 0, qPrintable(rendered.err));
        cluster.run({QStringLiteral("ALTER SYSTEM RESET log_statement"), QStringLiteral("SELECT pg_reload_conf()")});

        QFile log(QDir(cluster.directory()).filePath(QStringLiteral("server.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        QVERIFY2(logged.contains("verifica_resposta_papel"), "the statements were not logged");
        for (const QString &secret : {credentials.rolePassword, second.rolePassword})
            QVERIFY2(!logged.contains(secret.toUtf8()), "a role password is in the server's log");
        const QString verifier = firstValue(*cluster.connect(QStringLiteral("estoque")), QStringLiteral("SELECT verificador FROM norva.senha_papel"));
        QCOMPARE(verifier.size(), 64);
        QVERIFY2(!logged.contains(verifier.toUtf8()), "the role's verifier is in the server's log");
    }

    // A server of an earlier version, whose database every login reached and whose role password
    // was a digest the challenge cannot use: create run on it keeps its logins reaching it, sets
    // the role's verifier again from the kept credentials, and takes the database from PUBLIC.
    void createCompletesTheRightsOfAnEarlierServer()
    {
        cluster.run({QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE estoque TO PUBLIC"),
                     QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE estoque FROM norva"),
                     QStringLiteral("UPDATE norva.senha_papel SET sal = NULL, verificador = NULL, senha_hash = 'antigo'")},
                    QStringLiteral("estoque"));
        const Run completed = norvadb({QStringLiteral("create"), address});
        QVERIFY2(completed.exitCode == 0, qPrintable(completed.err));
        QCOMPARE(firstValue(*suiteSession(), QStringLiteral("select count(*) from norva_mat.familia")), QStringLiteral("12"));
        QCOMPARE(firstValue(*cluster.connect(QStringLiteral("estoque")),
                            QStringLiteral("SELECT CASE WHEN has_database_privilege('public', 'estoque', 'CONNECT') THEN 1 ELSE 0 END")),
                 QStringLiteral("0"));
    }

    // A creation stopped before its demo was in (here: never ended) leaves a database no one takes
    // for a server: no session opens, check says why and exits 1, and create says what to do.
    void anUnfinishedCreationIsNoServer()
    {
        cluster.run({QStringLiteral("CREATE DATABASE interrompida")});
        const QString unfinished = cluster.address(QStringLiteral("interrompida"));
        server::createSuiteServer(unfinished, QStringLiteral("INTERROMPIDO"), server::Creation::Unfinished);
        const Run check = norvadb({QStringLiteral("check"), unfinished});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.err.contains(QString::fromUtf8("A criação do servidor neste banco de dados não terminou")), qPrintable(check.err));
        const Run again = norvadb({QStringLiteral("create"), unfinished, QStringLiteral("--demo"), QStringLiteral("--user"),
                                   QStringLiteral("OUTRO")});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QString::fromUtf8("A criação anterior do servidor em %1 não terminou").arg(unfinished)),
                 qPrintable(again.err));
        server::finishSuiteServer(unfinished);
        const Run sound = norvadb({QStringLiteral("check"), unfinished});
        QVERIFY2(sound.exitCode == 0, qPrintable(sound.err));
    }

    // A second desk: user add makes a login and writes what that person's desk needs, and nothing
    // else is needed there (no administrator's file, no PGPASSWORD): the host opens the report as
    // that person from the file, named by NORVA_SETTINGS or as the machine's settings file. A name
    // that exists is refused; a removed user no longer gets in; the machine's file gives no
    // secret when anyone may read it.
    void desksOfOtherUsers()
    {
        const QString file = work.filePath(QStringLiteral("mesa-caixa.ini"));
        const Run added = norvadb({QStringLiteral("user"), QStringLiteral("add"), address, QStringLiteral("caixa"),
                                   QStringLiteral("--settings"), file});
        QVERIFY2(added.exitCode == 0, qPrintable(added.err));
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::Permissions());
        QFile settings(file);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(settings.readAll());
        QVERIFY2(text.contains(QStringLiteral("\nserver_name=postgresql://caixa@127.0.0.1:%1/estoque\n").arg(cluster.port())),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("\nuser_name=CAIXA\n")));
        QVERIFY(text.contains(QStringLiteral("\nrole_password=%1\n").arg(credentials.rolePassword)));
        const QString password = text.section(QStringLiteral("\npassword="), 1).section(u'\n', 0, 0);
        QCOMPARE(password.size(), 20);
        QVERIFY(!added.out.contains(password) && !added.err.contains(password));
        const Run again = norvadb({QStringLiteral("user"), QStringLiteral("add"), address, QStringLiteral("CAIXA"),
                                   QStringLiteral("--settings"), work.filePath(QStringLiteral("outra.ini"))});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("O usuário CAIXA já existe")), qPrintable(again.err));
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("outra.ini"))));

        // The desk: a home of its own, nothing of the administrator's.
        QTemporaryDir home;
        auto desk = [&](const QStringList &extra, const QMap<QString, QString> &environment) {
            QProcess process;
            QProcessEnvironment values = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"PGPASSWORD", "NORVA_SETTINGS", "NORVA_HOST_PASSWORD", "NORVA_SERVER"})
                values.remove(QString::fromLatin1(name));
            values.insert(QStringLiteral("HOME"), home.path());
            values.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
            values.insert(QStringLiteral("NORVA_MACHINE_SETTINGS"), home.filePath(QStringLiteral("nenhum.ini")));
            for (auto value = environment.constBegin(); value != environment.constEnd(); ++value)
                values.insert(value.key(), value.value());
            process.setProcessEnvironment(values);
            process.start(QStringLiteral(NORVA_HOST_PATH),
                          QStringList{QStringLiteral("render"), QStringLiteral("--pdf"), home.filePath(QStringLiteral("caixa.pdf")),
                                      QStringLiteral("--from"), QStringLiteral("01/10/2026"), QStringLiteral("--to"),
                                      QStringLiteral("30/11/2026"), QStringLiteral("--family"), QStringLiteral("1"),
                                      QStringLiteral("--warehouse"), QStringLiteral("11")}
                              + extra);
            process.waitForFinished(600000);
            return Run{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                       QString::fromUtf8(process.readAllStandardError())};
        };
        const Run named = desk({QStringLiteral("--user"), QStringLiteral("caixa")}, {{QStringLiteral("NORVA_SETTINGS"), file}});
        QVERIFY2(named.exitCode == 0, qPrintable(named.err));
        // The machine's file, its owner's and its group's only: its passwords serve when the owner
        // is root (the test run as root), not when it is another user; then readable by anyone.
        const QString machine = home.filePath(QStringLiteral("maquina.ini"));
        QVERIFY(QFile::copy(file, machine));
        QVERIFY(QFile::setPermissions(machine, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const Run machineWide = desk({}, {{QStringLiteral("NORVA_MACHINE_SETTINGS"), machine}});
        QVERIFY2(machineWide.exitCode == (::geteuid() == 0 ? 0 : 1), qPrintable(machineWide.err));
        QVERIFY(QFile::setPermissions(machine, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        const Run exposed = desk({}, {{QStringLiteral("NORVA_MACHINE_SETTINGS"), machine}});
        QCOMPARE(exposed.exitCode, 1);
        QVERIFY2(exposed.err.contains(QStringLiteral("Usuário ou senha inválidos no servidor postgresql://caixa@127.0.0.1")),
                 qPrintable(exposed.err));

        const Run removed = norvadb({QStringLiteral("user"), QStringLiteral("remove"), address, QStringLiteral("caixa")});
        QVERIFY2(removed.exitCode == 0, qPrintable(removed.err));
        const Run refused = desk({QStringLiteral("--user"), QStringLiteral("caixa")}, {{QStringLiteral("NORVA_SETTINGS"), file}});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("Usuário ou senha inválidos")), qPrintable(refused.err));
        QCOMPARE(firstValue(*cluster.connect(), QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname = 'caixa'")),
                 QStringLiteral("0"));
    }

    // norvadb sql answers alike on both servers, with the suite's user and without a password
    // given anywhere but the kept file.
    void consoleAnswersAlikeOnBothServers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("materials") << "select count(*) quantos from norva_mat.material" << "QUANTOS\n2000\n";
        QTest::newRow("companies seen") << "select codigo_empresa from norva_fis.empresa where norva.permissao_empresa(codigo_empresa) = 1 order by 1"
                                        << "CODIGO_EMPRESA\n1\n2\n";
        QTest::newRow("session user") << "select user from dual" << "USER\nNORVA\n";
        QTest::newRow("national date format") << "select to_char(to_date('29/02/2024'), 'DD/MM/YYYY MON') d from dual"
                                              << "D\n29/02/2024 FEV\n";
    }

    void consoleAnswersAlikeOnBothServers()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        for (const QString &serverName : {address, embedded}) {
            const Run run = norvadb({QStringLiteral("sql"), serverName, sql}, false);
            QVERIFY2(run.exitCode == 0, qPrintable(serverName + u'\n' + run.err));
            QCOMPARE(run.out, expected);
        }
    }

    // The report's series for a material: the same rows from both servers, built from the same
    // demo data.
    void seriesAlikeOnBothServers()
    {
        auto postgres = suiteSession();
        auto embeddedSession = server::connectAsTool(embedded, QString());
        const QDate lastDay(2026, 12, 14); // the day before the fixed clock's
        const QDate first(lastDay.year() - 1, lastDay.month(), 1);
        // The first material the report would print for company 1.
        const ResultRows positions = fetchAll(*embeddedSession, statements::stockPositions(),
                                              {{"CODIGO_EMPRESA", Variant(1.0)}, {"CODIGO_ALMOXARIFADO", Variant(0.0)},
                                               {"CODIGO_FAMILIA", Variant(0.0)}, {"CODIGO_MATERIAL", Variant(0.0)}});
        QVERIFY(!positions.rows.isEmpty());
        const Binds binds = {{"DATA_INICIO", date(first.year(), first.month(), 1)},
                             {"DATA_FINAL", date(lastDay.year(), lastDay.month(), lastDay.day())},
                             {"CODIGO_EMPRESA", Variant(1.0)}, {"CODIGO_ALMOXARIFADO", Variant(0.0)},
                             {"CODIGO_FAMILIA", Variant(0.0)}, {"CODIGO_MATERIAL", positions.rows.first().first()}};
        execute(*postgres, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
        const ResultRows fromPostgres = fetchAll(*postgres, statements::series(), binds);
        const ResultRows fromEmbedded = fetchAll(*embeddedSession, statements::series(), binds);
        QCOMPARE(fromPostgres.columns, fromEmbedded.columns);
        QVERIFY(fromEmbedded.rows.size() >= 12);
        // A material stocked in two warehouses has two rows per month, in no set order.
        QStringList postgresRows = rowTexts(fromPostgres), embeddedRows = rowTexts(fromEmbedded);
        postgresRows.sort();
        embeddedRows.sort();
        QCOMPARE(postgresRows, embeddedRows);
    }

    // The report's read-ahead runs the series of several materials at once on its own session: each
    // gives the rows it gives run alone on the module's session, and a run with a value the server
    // refuses fails with the error it gives alone, leaving the runs before and after it right.
    void readAheadAnswersEachRunAsAlone()
    {
        auto postgres = suiteSession();
        execute(*postgres, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
        const ResultRows positions = fetchAll(*postgres, statements::stockPositions(),
                                              {{"CODIGO_EMPRESA", Variant(1.0)}, {"CODIGO_ALMOXARIFADO", Variant(0.0)},
                                               {"CODIGO_FAMILIA", Variant(0.0)}, {"CODIGO_MATERIAL", Variant(0.0)}});
        QVERIFY(positions.rows.size() >= 6);
        QList<Variant> materials;
        for (const QList<Variant> &row : positions.rows)
            if (materials.isEmpty() || !(materials.last() == row.first()))
                materials.append(row.first());
        materials = materials.mid(0, 6);
        materials.insert(3, Variant(QStringLiteral("x"))); // not a material code
        const auto parametersOf = [](const Variant &material) {
            return db::StatementPrefetch::Parameters{
                {QStringLiteral("DATA_INICIO"), date(2025, 12, 1)}, {QStringLiteral("DATA_FINAL"), date(2026, 11, 30)},
                {QStringLiteral("CODIGO_EMPRESA"), Variant(1.0)},   {QStringLiteral("CODIGO_ALMOXARIFADO"), Variant(0.0)},
                {QStringLiteral("CODIGO_FAMILIA"), Variant(0.0)},   {QStringLiteral("CODIGO_MATERIAL"), material}};
        };
        const auto outcome = [](db::Statement &statement) {
            QStringList rows;
            try {
                while (statement.step()) {
                    QStringList values;
                    for (int column = 0; column < statement.columnCount(); ++column)
                        values.append(statement.columnName(column) + u'=' + statement.value(column).toString());
                    rows.append(values.join(u' '));
                }
            } catch (const db::Error &error) {
                rows.append(error.message() + u' ' + error.code());
            }
            rows.sort(); // a material in two warehouses has two rows a month, in no set order
            return rows;
        };
        QList<QStringList> alone;
        for (const Variant &material : materials) {
            auto statement = postgres->prepare(statements::series());
            for (const auto &[name, value] : parametersOf(material))
                statement->bind(name, value);
            alone.append(outcome(*statement));
        }
        QVERIFY2(alone[3].size() == 1 && alone[3].first().startsWith(u"ORA-01722: "), qPrintable(alone[3].join(u'\n')));
        for (const int run : {0, 1, 2, 4, 5, 6})
            QVERIFY(alone[run].size() >= 12);

        db::StatementPrefetch prefetch(postgres->openSibling(), statements::series(), 4);
        for (const Variant &material : materials)
            prefetch.queue(parametersOf(material));
        for (qsizetype run = 0; run < materials.size(); ++run) {
            QStringList rows;
            try {
                const std::unique_ptr<db::Statement> read = prefetch.take(parametersOf(materials[run]));
                QVERIFY(read != nullptr);
                rows = outcome(*read);
            } catch (const db::Error &error) {
                rows.append(error.message() + u' ' + error.code());
            }
            QCOMPARE(rows, alone[run]);
        }
    }

    // One statement bound again and again: each run answers for its own values, whichever form
    // of the optional filters the values take (every material, one material, none).
    void statementAnswersForEachBinding()
    {
        auto postgres = suiteSession();
        std::unique_ptr<db::Statement> positions = postgres->prepare(statements::stockPositions());
        const auto run = [&](const Variant &material, const Variant &family) {
            positions->bind(QStringLiteral("CODIGO_EMPRESA"), Variant(1.0));
            positions->bind(QStringLiteral("CODIGO_ALMOXARIFADO"), Variant(0.0));
            positions->bind(QStringLiteral("CODIGO_FAMILIA"), family);
            positions->bind(QStringLiteral("CODIGO_MATERIAL"), material);
            QList<QList<Variant>> rows;
            while (positions->step())
                rows.append({positions->value(0), positions->value(1), positions->value(2)});
            return rows;
        };
        const QList<QList<Variant>> every = run(Variant(0.0), Variant(0.0));
        QVERIFY(every.size() > 100);
        // Every position, as the embedded server (the same demo data) gives them.
        auto embeddedSession = server::connectAsTool(embedded, QString());
        const ResultRows embeddedPositions = fetchAll(*embeddedSession, statements::stockPositions(),
                                                      {{"CODIGO_EMPRESA", Variant(1.0)}, {"CODIGO_ALMOXARIFADO", Variant(0.0)},
                                                       {"CODIGO_FAMILIA", Variant(0.0)}, {"CODIGO_MATERIAL", Variant(0.0)}});
        QStringList expected = rowTexts(embeddedPositions);
        expected.sort();
        QCOMPARE(rowTextsOf(every), expected);
        const Variant material = every.first()[0], family = every.first()[2];
        QList<QList<Variant>> sameMaterial, sameFamily;
        for (const QList<Variant> &row : every) {
            if (row[0].toNumber() == material.toNumber())
                sameMaterial.append(row);
            if (row[2].toNumber() == family.toNumber())
                sameFamily.append(row);
        }
        QCOMPARE(rowTextsOf(run(material, Variant(0.0))), rowTextsOf(sameMaterial));
        QCOMPARE(rowTextsOf(run(Variant(0.0), family)), rowTextsOf(sameFamily));
        QCOMPARE(run(Variant(), Variant(0.0)).size(), 0); // DECODE(NULL, 0, …) keeps no row
        QCOMPARE(rowTextsOf(run(Variant(0.0), Variant(0.0))), rowTextsOf(every));
        QCOMPARE(rowTextsOf(run(material, family)), rowTextsOf(sameMaterial));
    }

    // The host renders the same pages from either server. One warehouse: the series is ordered by
    // material and month only, so for a material kept in several warehouses each server may give
    // a month's rows in an order of its own.
    void hostRendersAlikeOnBothServers()
    {
        const QDate lastDay(2026, 12, 14); // the day before the fixed clock's
        const QString from = QDate(lastDay.year(), lastDay.month(), 1).addMonths(-5).toString(QStringLiteral("dd/MM/yyyy"));
        const QString to = lastDay.toString(QStringLiteral("dd/MM/yyyy"));
        QStringList outputs;
        for (const QString &serverName : {address, embedded}) {
            const QString pdf = work.filePath(QStringLiteral("grafico%1.pdf").arg(outputs.size()));
            const Run run = host({QStringLiteral("render"), QStringLiteral("--server"), serverName, QStringLiteral("--pdf"), pdf,
                                  QStringLiteral("--from"), from, QStringLiteral("--to"), to, QStringLiteral("--family"),
                                  QStringLiteral("1"), QStringLiteral("--warehouse"), QStringLiteral("11")});
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            outputs << run.out.section(u' ', 0, 0);
        }
        QCOMPARE(outputs[0], outputs[1]);
        QVERIFY(outputs[0].toInt() > 0);
        // Page for page the same texts: titles, materials, figures and the charts' labels.
        QStringList texts;
        for (int index = 0; index < 2; ++index) {
            QProcess reader;
            reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), work.filePath(QStringLiteral("grafico%1.pdf").arg(index)),
                                                       QStringLiteral("-")});
            QVERIFY2(reader.waitForFinished(120000) && reader.exitCode() == 0, "pdftotext (poppler-utils) failed");
            texts << QString::fromUtf8(reader.readAllStandardOutput());
        }
        QCOMPARE(texts[0].count(u'\f'), outputs[0].toInt());
        const QStringList postgresPages = texts[0].split(u'\f');
        const QStringList embeddedPages = texts[1].split(u'\f');
        QCOMPARE(postgresPages.size(), embeddedPages.size());
        for (int page = 0; page < postgresPages.size(); ++page)
            QVERIFY2(postgresPages[page] == embeddedPages[page],
                     qPrintable(QStringLiteral("page %1:\n%2\n---\n%3").arg(page + 1).arg(postgresPages[page], embeddedPages[page])));
    }

    // What belongs to a session stays with it: two sessions at once on one server.
    // Closing a read-ahead stops the statement it is running (the server's cancel) rather than
    // waiting for its end: this one would count for years.
    void closingAReadAheadStopsItsStatement()
    {
        auto prefetch = std::make_unique<db::StatementPrefetch>(
            suiteSession()->openSibling(), QStringLiteral("select count(*) from (select level n from dual connect by level <= 2000000000) a, "
                           "(select level m from dual connect by level <= 2000000000) b"));
        prefetch->queue({});
        QTRY_VERIFY_WITH_TIMEOUT(prefetch->running(), 30000);
        prefetch.reset();
    }

    void sessionsKeepTheirOwnState()
    {
        auto first = suiteSession();
        auto second = suiteSession();
        execute(*first, QStringLiteral("insert into norva.norva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)"));
        QCOMPARE(firstValue(*first, QStringLiteral("select count(*) from norva.norva_session")), QStringLiteral("1"));
        QCOMPARE(firstValue(*second, QStringLiteral("select count(*) from norva.norva_session")), QStringLiteral("0"));
        execute(*second, QStringLiteral("delete norva.norva_session where name like '*BDE*%'"));
        QCOMPARE(firstValue(*first, QStringLiteral("select count(*) from norva.norva_session")), QStringLiteral("1"));

        execute(*first, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); END;"), {{"e", Variant(1.0)}});
        execute(*second, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); END;"), {{"e", Variant(2.0)}});
        QCOMPARE(firstValue(*first, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual")), QStringLiteral("1"));
        QCOMPARE(firstValue(*second, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual")), QStringLiteral("2"));

        execute(*first, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
        const QString month = QStringLiteral("select to_char(:d, 'MON') from dual");
        QCOMPARE(firstValue(*first, month, {{"d", date(2026, 2, 10)}}), QStringLiteral("FEV"));
        QCOMPARE(firstValue(*second, month, {{"d", date(2026, 2, 10)}}), QStringLiteral("FEB"));

        // A failed posting's inconsistencies are recorded for its own session only.
        try {
            execute(*first, QStringLiteral("BEGIN NORVA_FIS.PKG_CONTABILIZACAO.CONTABILIZA(1, :d, 'NF 77', 100, 90); END;"),
                    {{"d", date(2026, 3, 5)}});
            QFAIL("an unbalanced posting must fail");
        } catch (const db::Error &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("ORA-20100: CTB_ONLINE")), qPrintable(error.message()));
        }
        execute(*first, QStringLiteral("BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
        execute(*second, QStringLiteral("BEGIN NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;"));
        QCOMPARE(rowTexts(fetchAll(*first, QStringLiteral("select documento from norva_fis.inconsistencia_contabilizacao"))),
                 QStringList{QStringLiteral("NF 77")});
        QCOMPARE(firstValue(*second, QStringLiteral("select count(*) from norva_fis.inconsistencia_contabilizacao")),
                 QStringLiteral("0"));
    }

    // A sibling session (the one a report reads ahead on) has what its session set — company, NLS
    // settings, user, role — but not its private rows; on both servers.
    void siblingCarriesTheSessionsSettings_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("embedded") << false;
        QTest::newRow("PostgreSQL") << true;
    }
    void siblingCarriesTheSessionsSettings()
    {
        QFETCH(bool, postgres);
        const QString serverName = postgres ? address : embedded;
        const server::Credentials secrets = server::readServerCredentials(serverName);
        auto session = server::connectToServer(serverName, secrets.user, secrets.password);
        server::enableSuiteRole(*session, secrets.rolePassword);
        execute(*session, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); END;"), {{"e", Variant(2.0)}});
        execute(*session, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
        execute(*session, QStringLiteral("insert into norva.norva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)"));
        std::unique_ptr<db::Connection> sibling = session->openSibling();
        QVERIFY(sibling != nullptr);
        QCOMPARE(firstValue(*sibling, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual")), QStringLiteral("2"));
        QCOMPARE(firstValue(*sibling, QStringLiteral("select to_char(:d, 'MON') from dual"), {{"d", date(2026, 2, 10)}}),
                 QStringLiteral("FEV"));
        QCOMPARE(firstValue(*sibling, QStringLiteral("select trim(user) from dual")), QStringLiteral("NORVA"));
        QCOMPARE(firstValue(*sibling, QStringLiteral("select count(*) from norva_fis.empresa where codigo_empresa = 1")),
                 QStringLiteral("1"));
        QCOMPARE(firstValue(*sibling, QStringLiteral("select count(*) from norva.norva_session")), QStringLiteral("0"));
        QCOMPARE(firstValue(*session, QStringLiteral("select count(*) from norva.norva_session")), QStringLiteral("1"));
        // Each goes its own way afterwards.
        execute(*sibling, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); END;"), {{"e", Variant(1.0)}});
        QCOMPARE(firstValue(*session, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual")), QStringLiteral("2"));
    }

    // The module's own connection reaches PostgreSQL through the same driver name and parameters
    // as the embedded server.
    void moduleDriverTakesAnAddress()
    {
        server::registerDriver();
        db::StringList parameters{QStringLiteral("SERVER NAME=") + address, QStringLiteral("USER NAME=") + credentials.user,
                                  QStringLiteral("PASSWORD=") + credentials.password};
        auto session = db::Drivers::open(QStringLiteral("ORACLE"), parameters);
        QCOMPARE(session->sessionUser(), QStringLiteral("NORVA"));
        execute(*session, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY ") + credentials.rolePassword);
        QCOMPARE(firstValue(*session, QStringLiteral("select count(*) from norva_fis.empresa")), QStringLiteral("3"));
        try {
            execute(*session, QStringLiteral("SET ROLE NORVA_USER IDENTIFIED BY ERRADA1"));
            QFAIL("a wrong role password must be refused");
        } catch (const db::Error &error) {
            QCOMPARE(error.message(), QStringLiteral("ORA-01979: missing or invalid password for role 'NORVA_USER'"));
        }
        // SET ROLE NONE gives the rights back; the role can be enabled again.
        execute(*session, QStringLiteral("SET ROLE NONE"));
        try {
            firstValue(*session, QStringLiteral("select count(*) from norva_fis.empresa"));
            QFAIL("without the role the tables are out of reach");
        } catch (const db::Error &error) {
            QVERIFY2(error.message().startsWith(u"ORA-01031"), qPrintable(error.message()));
        }
        execute(*session, QStringLiteral("set role norva_user identified by ") + credentials.rolePassword);
        QCOMPARE(firstValue(*session, QStringLiteral("select count(*) from norva_fis.empresa")), QStringLiteral("3"));
    }

    void unreachableServersAreExplained_data()
    {
        QVERIFY(silentPort.port() != 0);
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const int port = cluster.port();
        QTest::newRow("wrong password") << address << "Errada123" << "Usuário ou senha inválidos no servidor postgresql://norva_admin@127.0.0.1:";
        QTest::newRow("missing database") << cluster.address(QStringLiteral("nao_existe"), QStringLiteral("norva_admin")) << ""
                                          << "não foi encontrado";
        QTest::newRow("nothing listening") << QStringLiteral("postgresql://norva@127.0.0.1:%1/estoque").arg(silentPort.port())
                                           << "x" << "Nenhum servidor respondeu em postgresql://norva@127.0.0.1:";
        QTest::newRow("bad port") << QStringLiteral("postgresql://norva@127.0.0.1:porta/estoque") << "x" << "porta inválida";
        QTest::newRow("password in the address") << QStringLiteral("postgresql://norva:Segredo9@127.0.0.1:%1/estoque").arg(port)
                                                 << "x" << "ORA-12154";
    }

    void unreachableServersAreExplained()
    {
        QFETCH(QString, serverName);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const Run run = host({QStringLiteral("check"), QStringLiteral("--server"), serverName, QStringLiteral("--user"),
                              QStringLiteral("norva_admin")}, password.isEmpty() ? cluster.adminPassword() : password);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QStringLiteral("Segredo9")) && !run.err.contains(cluster.adminPassword()),
                 "a password was printed");
    }

    // The server stops under an open session: the next statement fails at once with the lost
    // link, and once the server is back the session goes on with what it had set.
    void sessionRecoversWhenTheServerIsBack()
    {
        auto session = suiteSession();
        execute(*session, QStringLiteral("BEGIN NORVA.SET_NLS_PARAMETERS; END;"));
        execute(*session, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:e); END;"), {{"e", Variant(2.0)}});
        QVERIFY(cluster.stopServer());
        try {
            fetchAll(*session, QStringLiteral("select count(*) from norva_fis.empresa"));
            QFAIL("a statement on a stopped server must fail");
        } catch (const db::Error &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("ORA-0311")), qPrintable(error.message()));
        }
        QVERIFY_THROWS_EXCEPTION(db::Error, fetchAll(*session, QStringLiteral("select 1 from dual")));
        QVERIFY2(cluster.startServerAgain(), qPrintable(cluster.failure()));
        QCOMPARE(firstValue(*session, QStringLiteral("select count(*) from norva_fis.empresa")), QStringLiteral("3"));
        QCOMPARE(firstValue(*session, QStringLiteral("select NORVA.PKG_NORVA.Get_Empresa EMPRESA from dual")), QStringLiteral("2"));
        QCOMPARE(firstValue(*session, QStringLiteral("select to_char(:d, 'MON') from dual"), {{"d", date(2026, 2, 10)}}),
                 QStringLiteral("FEV"));
    }
};

QTEST_GUILESS_MAIN(TestPostgresSuite)
#include "tst_postgres_suite.moc"
