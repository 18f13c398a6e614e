// The server console: creating servers and running statements as a support person would.
#include "ProgramRun.h"
#include "ServerFixture.h"

#include "platform/db/Error.h"
#include "server/ConsoleText.h"
#include "server/demo/DemoData.h"
#include "server/Server.h"

#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using db::Variant;

// Runs the norvadb program as a child process and checks its exit code, standard output and
// standard error, down to exact text in many cases. Some tests also call the server library
// directly, to make a server in a chosen state, read its credentials or log in, so both ways in
// are held to the same files. Servers live in folders under one temporary directory, and whatever
// one run must hand to the next has to be on disk by then. The expected dates depend on the clock
// fixed before the first test.
class TestNorvadb : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests and deleted with its contents when the test object goes. Each test
    // takes folder names of its own inside it, so none depends on what another left or on the
    // order they run in.
    QTemporaryDir directory;

    using Run = ProgramRun;

    // Waits for the program to end and returns its exit code and both outputs together, so a test
    // can check that what belongs on one stream did not reach the other.
    Run norvadb(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(NORVADB_PATH), arguments, 120000);
    }

private slots:
    // Qt Test calls this once before any other test function. Child processes inherit the
    // environment set here, which is why a demo made by the console must end on 14/12/2026, the
    // day before this one.
    void initTestCase()
    {
        // The programs run here read the same fixed day as the test: no midnight between them.
        qputenv("NORVA_FIXED_CLOCK", "2026-12-15T10:00:00");
    }

    // Qt Test pairs this with the function of the same name without _data and runs that one once
    // per row. The large number is there because the usual six-digit formatting would turn it into
    // an exponent, and the two date rows show that the time is written only when there is one,
    // then with its seconds.
    void valuesAsTheConsoleWritesThem_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number") << Variant(2000.0) << "2000";
        QTest::newRow("fraction") << Variant(11.667) << "11.667";
        QTest::newRow("large, no exponent") << Variant(12345678901.5) << "12345678901.5";
        QTest::newRow("small, no exponent") << Variant(0.000125) << "0.000125";
        QTest::newRow("negative") << Variant(-3.5) << "-3.5";
        QTest::newRow("date") << date(2024, 2, 29) << "29/02/2024";
        QTest::newRow("date and time") << date(2024, 2, 29, 18, 5) << "29/02/2024 18:05:00";
        QTest::newRow("null") << Variant() << "";
        QTest::newRow("text") << Variant(QStringLiteral("Ação")) << "Ação";
    }

    // Calls the formatting function in this process, without a server, so a failure here points at
    // the text itself and not at a query.
    void valuesAsTheConsoleWritesThem()
    {
        QFETCH(Variant, value);
        QFETCH(QString, text);
        QCOMPARE(server::consoleText(value), text);
    }

    // The typed form decides the type: text that reads as a number becomes a number, the date:
    // prefix asks for a date with or without a time, and anything else, such as Central, stays
    // text.
    void bindValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Variant>("value");
        QTest::newRow("number") << "12.5" << Variant(12.5);
        QTest::newRow("text") << "Central" << Variant(QStringLiteral("Central"));
        QTest::newRow("date") << "date:29/02/2024" << date(2024, 2, 29);
        QTest::newRow("date and time") << "date:01/03/2024 08:30:00" << date(2024, 3, 1, 8, 30);
    }

    void bindValues()
    {
        QFETCH(QString, typed);
        QFETCH(Variant, value);
        Variant parsed;
        QString error;
        QVERIFY(server::parseConsoleValue(typed, parsed, error));
        QCOMPARE(parsed, value);
        // Even in the leap year 2024 February has no day 30. A value with the date: prefix that is
        // no real day must be refused with a message, not bound as ordinary text.
        QVERIFY(!server::parseConsoleValue(QStringLiteral("date:30/02/2024"), parsed, error));
        QVERIFY(!error.isEmpty());
    }

    // Follows a server without demo data from its creation to its first statements, with the exact
    // output of a run that mixes queries and a change.
    void createThenQuery()
    {
        const QString folder = directory.filePath(QStringLiteral("empty"));
        const Run created = norvadb({"create", folder, "--user", "maria"});
        QCOMPARE(created.exitCode, 0);
        const server::Credentials credentials = server::Server::readCredentials(folder);
        // The name was typed as maria: user names are kept in upper case, and the last column of
        // the query below gives MARIA as well.
        QCOMPARE(credentials.user, QStringLiteral("MARIA"));
        // The credentials are read back from the server's folder, so the test knows the real
        // passwords and can check that the console did not print either of them.
        QVERIFY(!created.out.contains(credentials.password) && !created.out.contains(credentials.rolePassword));

        // One run takes several statements, and the binds serve all of them: :n is used by the
        // second and the third, while the first uses none. With d as 31/01/2024 and n as 2,
        // add_months gives 31/03/2024 and :n * 1.5 gives 3, written without decimals.
        const Run queried = norvadb({"sql", folder, "--bind", "d=date:31/01/2024", "--bind", "n=2",
                                     "select count(*) from norva_mat.material",
                                     "select add_months(:d, :n) proxima, :n * 1.5 \"Metade\", null vazio, user from dual",
                                     "insert into norva_mat.familia values (:n, 'Tintas')"});
        // Standard error is compared before the exit code so that, when a statement fails, the
        // test log shows its message and not just a number.
        QCOMPARE(queried.err, QString());
        QCOMPARE(queried.exitCode, 0);
        // Columns are separated by tabs and results by an empty line. A heading is in upper case
        // unless its alias was quoted, as Metade was, and the null leaves nothing between its two
        // tabs. The insert answers with the number of rows changed.
        QCOMPARE(queried.out, QStringLiteral("COUNT(*)\n0\n\nPROXIMA\tMetade\tVAZIO\tUSER\n31/03/2024\t3\t\tMARIA\n\nLinhas alteradas: 1\n"));
    }

    // Covers failures after the arguments were accepted, then what a second create does to a
    // server that already holds data.
    void errorsGoToStandardError()
    {
        const QString folder = directory.filePath(QStringLiteral("errors"));
        QCOMPARE(norvadb({"create", folder}).exitCode, 0);
        const Run failed = norvadb({"sql", folder, "select nada from norva_mat.material"});
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.out, QString());
        // The name comes back in upper case although it was typed as nada, since unquoted
        // identifiers are folded before they are looked up.
        QCOMPARE(failed.err.trimmed(), QStringLiteral("ORA-00904: \"NADA\": invalid identifier"));
        QCOMPARE(norvadb({"sql", directory.filePath(QStringLiteral("missing")), "select 1 from dual"}).exitCode, 1);
        // This row marks the server's contents. Each call is a process of its own, so the count
        // further down finds it only if the insert was committed before its process ended, and if
        // neither create that follows replaced the data.
        QCOMPARE(norvadb({"sql", folder, "insert into norva_mat.familia values (1, 'Tintas')"}).exitCode, 0);
        QCOMPARE(norvadb({"create", folder, "--demo"}).exitCode, 1); // no demo over an existing server
        QCOMPARE(norvadb({"create", folder}).exitCode, 0);            // a plain create completes it
        QCOMPARE(norvadb({"sql", folder, "select count(*) from norva_mat.familia"}).out, QStringLiteral("COUNT(*)\n1\n"));
        const Run help = norvadb({"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains(QStringLiteral("norvadb create SERVIDOR")) && help.out.contains(QStringLiteral("norvadb sql SERVIDOR")));
    }

    // Every row expects exit code 1 and the start of the message. The folder named here is one
    // that no test creates, which lets the test function check that a refused command left nothing
    // behind.
    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        const QString folder = directory.filePath(QStringLiteral("never"));
        QTest::newRow("create without folder") << QStringList{"create", "--demo"} << 1 << QString::fromUtf8("Informe o servidor (um diretório ou um endereço postgresql://).");
        QTest::newRow("create with two folders") << QStringList{"create", folder, "other"} << 1 << "Argumento inesperado: other";
        QTest::newRow("create, unknown option") << QStringList{"create", folder, "--senha", "x"} << 1 << "Argumento inesperado: --senha";
        // An option that needs a value and stands last is reported as an unexpected argument,
        // under its own name.
        QTest::newRow("create, seed without value") << QStringList{"create", folder, "--seed"} << 1 << "Argumento inesperado: --seed";
        QTest::newRow("create, bad seed") << QStringList{"create", folder, "--seed", "dez"} << 1 << QString::fromUtf8("Semente inválida: dez");
        QTest::newRow("create, no materials") << QStringList{"create", folder, "--demo", "--materials", "0"} << 1
                                             << QString::fromUtf8("Número de materiais inválido: 0 (informe um inteiro a partir de 1).");
        // There is no --demo in this row: the number of materials is checked even when no demo was
        // asked for, and so is the number of years in the row with doze.
        QTest::newRow("create, materials not a number") << QStringList{"create", folder, "--materials=mil"} << 1
                                                        << QString::fromUtf8("Número de materiais inválido: mil (informe um inteiro a partir de 1).");
        QTest::newRow("create, no years") << QStringList{"create", folder, "--demo", "--years", "0"} << 1
                                         << QString::fromUtf8("Número de anos inválido: 0 (informe um inteiro de 1 a 50).");
        QTest::newRow("create, years not a number") << QStringList{"create", folder, "--years", "doze"} << 1
                                                    << QString::fromUtf8("Número de anos inválido: doze (informe um inteiro de 1 a 50).");
        QTest::newRow("create, bad user") << QStringList{"create", folder, "--user", "1abc"} << 1 << QString::fromUtf8("Nome de usuário inválido: 1abc");
        QTest::newRow("sql without statement") << QStringList{"sql", folder} << 1 << QString::fromUtf8("Informe o servidor e ao menos um comando.");
        QTest::newRow("sql, bad bind") << QStringList{"sql", folder, "--bind", "x", "select 1 from dual"} << 1 << QString::fromUtf8("Parâmetro inválido: x (use NOME=VALOR).");
        QTest::newRow("unknown command") << QStringList{"drop", folder} << 1 << "Comando desconhecido: drop";
    }

    void refusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const Run run = norvadb(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Only the start is compared, so the program may add further help after the message. The
        // whole of standard error is shown on failure.
        QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        // The arguments must be refused before anything is written. The check holds for each row
        // because they all share this one folder name.
        QVERIFY(!QFileInfo::exists(directory.filePath(QStringLiteral("never"))));
    }

    // Options may come before the folder and take their value after an equals sign, for create and
    // sql alike.
    void readsOptionsAnywhereAndAfterEquals()
    {
        const QString folder = directory.filePath(QStringLiteral("options"));
        QCOMPARE(norvadb({"create", "--user=ESTOQUE", folder}).exitCode, 0);
        // Only the first equals sign ends the option's name. What remains, codigo=7, is then split
        // again into the bind's name and value, and 7 * 2 gives the 14 expected below.
        const Run queried = norvadb({"sql", "--bind=codigo=7", folder, "select :codigo * 2 as dobro from dual"});
        QCOMPARE(queried.exitCode, 0);
        QCOMPARE(queried.out, QStringLiteral("DOBRO\n14\n"));
        const Run user = norvadb({"sql", folder, "select user from dual"});
        QCOMPARE(user.out, QStringLiteral("USER\nESTOQUE\n"));
        const Run version = norvadb({"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith(QStringLiteral("norvadb ")));
    }

    // Fills servers through the library, because the test has to choose both the seed and the last
    // day, and compares one summary row per server.
    void demoDataIsDeterministic()
    {
        // Makes a new server, fills it and returns its summary, one row with its columns joined by
        // a bar. Columns 0 to 4 describe materials, warehouses and companies; 5 and 6 are the
        // first and last day of the movements, 7 and 8 their number and total quantity. The sum of
        // family times material code in column 4 changes if a material moves to a family with
        // another code, which a plain count would miss.
        auto summary = [&](const QString &name, quint32 seed, const QDate &lastDay) {
            const QString folder = directory.filePath(name);
            const server::Credentials credentials = server::Server::create(folder, QStringLiteral("NORVA"));
            auto session = server::Server::open(folder).connectAsOwner(credentials.user);
            server::addDemoData(session->handle(), seed, credentials.user, lastDay);
            return rowTexts(fetchAll(*session, QStringLiteral(
                "select (select count(*) from norva_mat.material), (select count(*) from norva_mat.almoxarifado where ativo = 0), "
                "(select count(*) from norva_fis.empresa where logotipo is not null), "
                "(select count(*) from norva_fis.empresa where norva.permissao_empresa(codigo_empresa) = 1), "
                "(select sum(codigo_familia * codigo_material) from norva_mat.material where tipo_material = 'M'), "
                "trunc(min(data)), trunc(max(data)), count(*), sum(quantidade) "
                "from norva_mat.movimento_estoque")));
        };
        const QStringList first = summary(QStringLiteral("demo1"), 5, QDate(2026, 11, 30));
        QCOMPARE(first.value(0).section(u'|', 0, 3), QStringLiteral("2000|3|3|2"));
        // Three years of movements up to the given day.
        QCOMPARE(first.value(0).section(u'|', 5, 6), QStringLiteral("01/12/2023|30/11/2026"));
        // The same seed and day in another folder must give every column again, including the
        // number of movements and their total quantity.
        QCOMPARE(summary(QStringLiteral("demo2"), 5, QDate(2026, 11, 30)), first);
        QVERIFY(summary(QStringLiteral("demo3"), 6, QDate(2026, 11, 30)) != first);
        // Another day moves the movements and keeps the materials.
        const QStringList later = summary(QStringLiteral("demo4"), 5, QDate(2026, 12, 14));
        // The first day is the first of the month after the last day's month, three years back:
        // 30/11/2026 starts at 01/12/2023, and 14/12/2026 at 01/01/2024. The period is therefore a
        // little short of three years when the last month is not complete.
        QCOMPARE(later.value(0).section(u'|', 5, 6), QStringLiteral("01/01/2024|14/12/2026"));
        QCOMPARE(later.value(0).section(u'|', 0, 4), first.value(0).section(u'|', 0, 4));
    }

    // check runs SQLite's integrity check on every schema file; a damaged server is named as such,
    // in Portuguese, by check and by the statements run on it.
    void checkFindsDamagedFiles()
    {
        const QString folder = directory.filePath(QStringLiteral("check"));
        QCOMPARE(norvadb({"create", folder, "--demo", "--materials", "30"}).exitCode, 0);
        const Run sound = norvadb({"check", folder});
        QCOMPARE(sound.exitCode, 0);
        QVERIFY2(sound.out.startsWith(QString::fromUtf8("Servidor %1 íntegro: os arquivos dos esquemas passaram na verificação e os ").arg(folder)),
                 qPrintable(sound.out));
        QCOMPARE(sound.out.count(u'\n'), 1);

        // Pages of the movements' file overwritten, past its header and first pages.
        QFile file(QDir(folder).filePath(QStringLiteral("norva_mat.db")));
        // The write below starts at the middle and covers 16 KiB. Above 64 KiB the middle lies
        // more than 32 KiB from either end, so the beginning stays intact and the write ends
        // inside the file: in one of 100 KiB it covers 50 to 66.
        QVERIFY(file.size() > 64 * 1024);
        // Opening for writing alone would empty the file; with reading as well, the bytes around
        // the overwritten ones stay.
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(16 * 1024, '\x5a'));
        file.close();
        const Run damaged = norvadb({"check", folder});
        QCOMPARE(damaged.exitCode, 1);
        // Each stream has its part: the findings, under the name of the schema file, go to
        // standard output, and the line that counts the problems goes to standard error.
        QVERIFY2(damaged.out.startsWith(QStringLiteral("norva_mat.db: ")), qPrintable(damaged.out));
        QVERIFY2(damaged.err.contains(QStringLiteral("problema(s) encontrado(s)")), qPrintable(damaged.err));

        // A file that is not a database at all: the statements' message says the files are damaged.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Opening the file again puts the position back at zero, so these 100 bytes cover exactly
        // the header of an SQLite database, including the signature by which SQLite knows its
        // files.
        file.write(QByteArray(100, '\x5a'));
        file.close();
        QCOMPARE(norvadb({"check", folder}).exitCode, 1);
        const Run query = norvadb({"sql", folder, "select count(*) from norva_mat.material"});
        QCOMPARE(query.exitCode, 1);
        QVERIFY2(query.err.startsWith(QString::fromUtf8("Os arquivos do servidor %1 estão danificados").arg(folder)), qPrintable(query.err));
        QVERIFY2(query.err.contains(QStringLiteral("ORA-01578")), qPrintable(query.err));
    }

    // A schema file removed or emptied is never made again: every way in (a statement, check, a
    // login) says which file is missing or empty and what to do, and the file stays as it was.
    void refusesAMissingOrEmptySchemaFile_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<QString>("state");
        QTest::newRow("removed") << false << QStringLiteral("está faltando");
        QTest::newRow("emptied") << true << QStringLiteral("está vazio");
    }
    void refusesAMissingOrEmptySchemaFile()
    {
        QFETCH(bool, emptied);
        QFETCH(QString, state);
        const QString folder = directory.filePath(emptied ? QStringLiteral("emptied") : QStringLiteral("removed"));
        QCOMPARE(norvadb({"create", folder, "--demo", "--materials", "5", "--years", "1"}).exitCode, 0);
        const QString file = QDir(folder).filePath(QStringLiteral("norva_mat.db"));
        // SQLite's two side files go as well, so that neither is left beside a database it no
        // longer belongs to. The results are ignored because the files may not be there.
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        if (emptied) {
            QFile truncated(file);
            // Opening is enough to bring the file to zero bytes, and the QFile closes it at the
            // end of this block, before any program reads it.
            QVERIFY(truncated.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else {
            QVERIFY(QFile::remove(file));
        }
        // Passing both values in one call to arg fills the two places in a single pass, so a
        // percent sign in the folder's path cannot be taken for a place to fill.
        const QString sentence = QString::fromUtf8("O arquivo norva_mat.db do servidor %1 %2: restaure a cópia de segurança ou "
                                                   "crie o servidor de novo com norvadb create.")
                                     .arg(folder, state);
        // The second round shows that the first did not quietly create the file: had a statement
        // or check done so, the next one would no longer give the same sentence.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Run query = norvadb({"sql", folder, "select count(*) from norva_mat.material"});
            QCOMPARE(query.exitCode, 1);
            QVERIFY2(query.err.contains(sentence), qPrintable(query.err));
            const Run check = norvadb({"check", folder});
            QCOMPARE(check.exitCode, 1);
            QVERIFY2(check.out.contains(sentence), qPrintable(check.out));
            QVERIFY2(!check.out.contains(QStringLiteral("conferem")), qPrintable(check.out));
        }
        const server::Credentials credentials = server::Server::readCredentials(folder);
        // Stays empty if the login is accepted, and then the comparison after the catch fails, so
        // no separate check that something was thrown is needed.
        QString refusal;
        try {
            server::Server::open(folder).connect(credentials.user, credentials.password);
        } catch (const db::Error &error) {
            refusal = error.message();
        }
        // The login's message has to agree only up to the advice that begins with ": restaure",
        // and it names the folder by its absolute path, so the expected sentence is cut and
        // adapted in the same way.
        QVERIFY2(refusal.startsWith(sentence.section(QStringLiteral(": restaure"), 0, 0).replace(folder, QDir(folder).absolutePath())),
                 qPrintable(refusal));
        // The emptied file must still exist and the removed one must still be absent, so the flag
        // of the row is itself the expected answer.
        QCOMPARE(QFileInfo::exists(file), emptied);
        if (emptied)
            QCOMPARE(QFileInfo(file).size(), qint64(0));
    }

    // A creation that did not end (stopped while it filled the demo) leaves a folder that no one
    // takes for a server: check finds it, statements are refused, and create starts it over.
    void anUnfinishedCreationIsNoServer()
    {
        const QString folder = directory.filePath(QStringLiteral("unfinished"));
        // Leaves the folder in the unfinished state without having to interrupt a process at the
        // right moment; the test after this one does that with a real signal.
        server::Server::create(folder, QStringLiteral("NORVA"), server::Creation::Unfinished);
        const QString sentence = QString::fromUtf8("A criação do servidor em %1 não terminou (foi interrompida): crie o "
                                                   "servidor de novo com norvadb create.").arg(folder);
        const Run query = norvadb({"sql", folder, "select count(*) from norva_mat.material"});
        QCOMPARE(query.exitCode, 1);
        QVERIFY2(query.err.contains(sentence), qPrintable(query.err));
        const Run check = norvadb({"check", folder});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(check.out.contains(QString::fromUtf8("A criação do servidor não terminou")), qPrintable(check.out));

        // A finished server refuses --demo, as errorsGoToStandardError checks, but an unfinished
        // one accepts it. The count of 5 at the end shows that the server made here holds just the
        // new demo.
        const Run again = norvadb({"create", folder, "--demo", "--materials", "5", "--years", "1"});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QCOMPARE(norvadb({"check", folder}).exitCode, 0);
        const Run count = norvadb({"sql", folder, "select count(*) from norva_mat.material"});
        QCOMPARE(count.out, QStringLiteral("COUNT(*)\n5\n"));
    }

    // create --demo stopped by SIGTERM while it fills the demo: what it left is no server.
    void aStoppedDemoCreationIsNoServer()
    {
        const QString folder = directory.filePath(QStringLiteral("stopped"));
        QProcess creating;
        creating.setReadChannel(QProcess::StandardOutput);
        // Far more work than the five-material servers of the other tests, so that the signal
        // finds the program still filling the demo.
        creating.start(QStringLiteral(NORVADB_PATH), {"create", folder, "--demo", "--materials", "2000", "--years", "3"});
        QVERIFY(creating.waitForStarted());
        // The first progress line comes once the schemas and users are made.
        QByteArray said;
        // Output may arrive in pieces, so it is gathered until the words appear whole. The check
        // of the state ends the loop if the program stops without having said them, and the line
        // after it then fails with what was read.
        while (!said.contains("Gerando dados") && creating.state() == QProcess::Running)
            if (creating.waitForReadyRead(30000))
                said += creating.readAllStandardOutput();
        QVERIFY2(said.contains("Gerando dados"), said.constData());
        creating.terminate();
        QVERIFY(creating.waitForFinished(30000));
        // Shows that the creation had really begun, so the refusals below come from its unfinished
        // state and not from a folder that does not exist.
        QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("server.ini"))));
        QCOMPARE(norvadb({"check", folder}).exitCode, 1);
        QCOMPARE(norvadb({"sql", folder, "select count(*) from norva_mat.material"}).exitCode, 1);
    }

    // Whatever the umask, a server's folder and every file in it are its owner's alone, also
    // the files its sessions make later.
    void keepsTheServerPrivateWhateverTheUmask()
    {
        const QString folder = directory.filePath(QStringLiteral("umask"));
        // A umask of 0 takes no permission away, so the modes found later are the ones the code
        // asked for. Child processes inherit it, and the call on the next server object runs under
        // it in this process.
        const mode_t previous = ::umask(0);
        const Run made = norvadb({"create", folder, "--demo", "--materials", "5", "--years", "1"});
        const Run used = norvadb({"sql", folder, "insert into norva_mat.familia values (99, 'Nova')"});
        server::Server::open(folder).setClockOffsetHours(1);
        ::umask(previous);
        // The exit codes are compared only after the umask is restored: a failed comparison
        // returns from the function at once and would leave the other tests running with a umask
        // of 0.
        QCOMPARE(made.exitCode, 0);
        QCOMPARE(used.exitCode, 0);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &status), 0);
        // The mask 07777 keeps the set-user, set-group and sticky bits next to the ordinary
        // permissions, so an extra one of those fails the comparison too.
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // Without this, an empty listing would let the loop pass having checked nothing.
        QVERIFY(files.contains(QStringLiteral("norva_mat.db")));
        for (const QString &name : files) {
            QCOMPARE(::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &status), 0);
            // Names the file and prints its mode in octal, the form in which permissions are read.
            QVERIFY2((status.st_mode & 07777) == 0600, qPrintable(QStringLiteral("%1: %2").arg(name).arg(status.st_mode & 07777, 0, 8)));
        }
    }

    // The console makes a demo server whose movements end the day before it was made.
    void consoleDemoEndsYesterday()
    {
        const QString folder = directory.filePath(QStringLiteral("yesterday"));
        QCOMPARE(norvadb({"create", folder, "--demo"}).exitCode, 0);
        const Run last = norvadb({"sql", folder, "select to_char(max(data), 'DD/MM/YYYY') ultimo from norva_mat.movimento_estoque"});
        QCOMPARE(last.out, QStringLiteral("ULTIMO\n14/12/2026\n"));

        // A demo of another size: the materials it shares with the default one are the same.
        const QString small = directory.filePath(QStringLiteral("small"));
        QCOMPARE(norvadb({"create", small, "--demo", "--materials", "30"}).exitCode, 0);
        QCOMPARE(norvadb({"sql", small, "select count(*) quantos from norva_mat.material"}).out, QStringLiteral("QUANTOS\n30\n"));
        const QString shared = QStringLiteral("select codigo_material, nome, codigo_familia, tipo_material, lead_time, codigo_almoxarifado "
                                              "from norva_mat.material where codigo_material <= 30 order by 1");
        const Run fromSmall = norvadb({"sql", small, shared});
        // One heading and thirty rows. The count also keeps the next comparison from passing on
        // two outputs that are equally empty.
        QCOMPARE(fromSmall.out.count(u'\n'), 31);
        // No run here gives a seed, so this equality also needs the default seed to be the same
        // each time, and a material's values not to depend on how many are made.
        QCOMPARE(fromSmall.out, norvadb({"sql", folder, shared}).out);

        // Twelve years of movements for the same materials: from 01/01/2015 (the month after
        // December, twelve years before 2026) to the day before.
        const QString longer = directory.filePath(QStringLiteral("twelve"));
        QCOMPARE(norvadb({"create", longer, "--demo", "--materials", "30", "--years", "12"}).exitCode, 0);
        QCOMPARE(norvadb({"sql", longer, "select to_char(min(data), 'DD/MM/YYYY') primeiro, to_char(max(data), 'DD/MM/YYYY') "
                                         "ultimo from norva_mat.movimento_estoque"}).out,
                 QStringLiteral("PRIMEIRO\tULTIMO\n01/01/2015\t14/12/2026\n"));
        // More years of movements must not disturb the materials either: they come out the same as
        // with the default period.
        QCOMPARE(norvadb({"sql", longer, shared}).out, fromSmall.out);
        QCOMPARE(norvadb({"check", longer}).exitCode, 0);
    }
};

// Supplies a main with a core application and no graphical one, so the tests need no display. The
// moc file is included after it because a class with Q_OBJECT declared in a source file needs its
// generated code in that same file.
QTEST_GUILESS_MAIN(TestNorvadb)
#include "tst_norvadb.moc"
