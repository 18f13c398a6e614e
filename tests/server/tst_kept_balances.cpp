// The month-end balances both servers keep: the stock routines that read them answer as the plain
// sums of the movements, every change of a movement keeps them (and a failing one leaves them as
// they were), concurrent sessions lose no update, norvadb check reports a broken row, and
// norvadb create completes a server made without them.
#include "platform/db/Clock.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/KeptBalances.h"
#include "server/SuiteServer.h"
#include "server/postgres/AdminStatements.h"
#include "server/sqlite/MovementLoad.h"
#include "server/sqlite/OracleConnection.h"
#include "server/sqlite/SqliteConnection.h"
#include "tests/support/PostgresCluster.h"
#include "ProgramRun.h"
#include "ServerFixture.h"

#include <QDir>
#include <QtTest>
#include <cmath>
#include <map>
#include <atomic>
#include <barrier>
#include <thread>

namespace {

using Run = ProgramRun;

Run norvadb(const QStringList &arguments)
{
    return runProgram(QStringLiteral(NORVADB_PATH), arguments);
}

double number(db::Connection &session, const QString &sql, const Binds &binds = {})
{
    return fetchAll(session, sql, binds).rows.value(0).value(0).toNumber();
}

// The movements of the fixture that the change tests start from: material 500 in warehouse 11 of
// company 1 (warehouse 12 is the company's too).
const char *fixtureMovements[] = {
    "INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (11, 'Central', 1, 1)",
    "INSERT INTO NORVA_MAT.ALMOXARIFADO VALUES (12, 'Produção', 1, 1)",
    "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (500, 11, TO_DATE('10/01/2026'), 'E', 50)",
    "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (500, 11, TO_DATE('15/01/2026'), 'S', 10)",
    "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (500, 11, TO_DATE('05/03/2026'), 'S', 4)",
};

const QString keptRowsOf500 = QStringLiteral(
    "SELECT CODIGO_ALMOXARIFADO, MES, QUANTIDADE_FINAL, SAIDAS FROM NORVA_MAT.SALDO_MENSAL "
    "WHERE CODIGO_MATERIAL = 500 ORDER BY CODIGO_ALMOXARIFADO, MES");

} // namespace

class KeptBalancesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<support::PostgresCluster> cluster;
    QTemporaryDir work;
    std::unique_ptr<db::FixedClock> clock;
    QString embeddedDemo, postgresDemo;       // demo servers, 40 materials, three years to 14/12/2026
    QString embeddedChanges, postgresChanges; // empty servers for the change tests

    QString serverFor(bool postgres, bool demo) const
    {
        return postgres ? (demo ? postgresDemo : postgresChanges) : (demo ? embeddedDemo : embeddedChanges);
    }
    static void addServerColumns()
    {
        QTest::addColumn<bool>("postgres");
        QTest::newRow("embedded") << false;
        QTest::newRow("postgres") << true;
    }
    // Runs native SQL on the server itself, below the suite's sessions (the embedded server's
    // NORVA_MAT file opened alone; PostgreSQL as its administrator).
    void runNative(bool postgres, const QString &serverName, const QStringList &statements) const
    {
        if (postgres) {
            cluster->run(statements, db::parsePostgresAddress(serverName).database);
            return;
        }
        server::SqliteDatabaseHandle database = server::openSqliteDatabase(QDir(serverName).filePath(QStringLiteral("norva_mat.db")));
        for (const QString &statement : statements)
            server::executeSqlite(database.get(), statement.toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        cluster = std::make_unique<support::PostgresCluster>();
        NORVA_REQUIRE_POSTGRES(*cluster);
        qputenv("NORVA_FIXED_CLOCK", "2026-12-15T10:00:00");
        clock = std::make_unique<db::FixedClock>(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
        qputenv("PGPASSWORD", cluster->adminPassword().toUtf8());
        cluster->run({QStringLiteral("CREATE DATABASE demo"), QStringLiteral("CREATE DATABASE alteracoes")});
        embeddedDemo = work.filePath(QStringLiteral("demo"));
        postgresDemo = cluster->address(QStringLiteral("demo"));
        embeddedChanges = work.filePath(QStringLiteral("alteracoes"));
        postgresChanges = cluster->address(QStringLiteral("alteracoes"));
        for (const QString &name : {embeddedDemo, postgresDemo}) {
            const Run made = norvadb({QStringLiteral("create"), name, QStringLiteral("--demo"), QStringLiteral("--materials"),
                                      QStringLiteral("40")});
            QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        }
        // The change tests' servers: a second user on PostgreSQL (users belong to the whole cluster).
        server::createSuiteServer(embeddedChanges, QStringLiteral("NORVA"));
        server::createSuiteServer(postgresChanges, QStringLiteral("ESTOQUISTA"));
        for (const QString &name : {embeddedChanges, postgresChanges}) {
            auto session = server::connectAsTool(name, QString());
            for (const char *sql : fixtureMovements)
                execute(*session, QString::fromUtf8(sql));
        }
    }

    void cleanupTestCase()
    {
        cluster.reset();
    }

    // Every stock position of company 1 in the demo, every month of its three years: the balance at
    // the first, the 14th and the last day, the issues of each month, of a period from the 15th to
    // the 14th and of one that spans whole months between broken ones, and the deviation over
    // years and over the whole period, all as the plain sums of the movements (kept here as the
    // reference) give them, to the last decimal.
    void answersAsThePlainSums_data() { addServerColumns(); }
    void answersAsThePlainSums()
    {
        QFETCH(bool, postgres);
        auto session = server::connectAsTool(serverFor(postgres, true), QString());
        const QString positions = QStringLiteral(
            "FROM NORVA_MAT.ESTOQUE E, NORVA_MAT.ALMOXARIFADO A WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
            "AND A.CODIGO_EMPRESA = 1");
        const QString balances = QStringLiteral(
            "SELECT E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, "
            "NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, :DIA) GUARDADO, "
            "(SELECT NVL(SUM(DECODE(M.TIPO_MOVIMENTO, 'E', M.QUANTIDADE, -M.QUANTIDADE)), 0) FROM NORVA_MAT.MOVIMENTO_ESTOQUE M "
            "WHERE M.CODIGO_MATERIAL = E.CODIGO_MATERIAL AND M.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
            "AND M.DATA < TRUNC(:DIA) + 1) SOMA ") + positions;
        const QString issues = QStringLiteral(
            "SELECT E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, NORVA_MAT.SAIDAS(E.CODIGO_MATERIAL, :DE, :ATE, 1) GUARDADO, "
            "(SELECT NVL(SUM(M.QUANTIDADE), 0) FROM NORVA_MAT.MOVIMENTO_ESTOQUE M WHERE M.CODIGO_MATERIAL = E.CODIGO_MATERIAL "
            "AND M.TIPO_MOVIMENTO = 'S' AND M.DATA >= TRUNC(:DE) AND M.DATA < TRUNC(:ATE) + 1 "
            "AND M.CODIGO_ALMOXARIFADO IN (SELECT A2.CODIGO_ALMOXARIFADO FROM NORVA_MAT.ALMOXARIFADO A2 "
            "WHERE A2.CODIGO_EMPRESA = 1)) SOMA ") + positions;
        int compared = 0;
        auto compareAll = [&](const QString &sql, const Binds &binds) {
            const ResultRows result = fetchAll(*session, sql, binds);
            QVERIFY(!result.rows.isEmpty());
            for (const QList<db::Variant> &row : result.rows) {
                ++compared;
                QVERIFY2(row[2].toNumber() == row[3].toNumber(),
                         qPrintable(QStringLiteral("%1 with %2: %3 against the plain sum %4")
                                        .arg(rowText(row.mid(0, 2)), rowText({binds.value(0).second, binds.value(1).second}),
                                             QString::number(row[2].toNumber(), 'g', 17), QString::number(row[3].toNumber(), 'g', 17))));
            }
        };
        for (QDate month(2024, 1, 1); month <= QDate(2026, 12, 1); month = month.addMonths(1)) {
            const QDate last = month.addMonths(1).addDays(-1);
            for (const QDate &day : {month, QDate(month.year(), month.month(), 14), last})
                compareAll(balances, {{"DIA", date(day.year(), day.month(), day.day(), 15)}});
            compareAll(issues, {{"DE", date(month.year(), month.month(), 1)}, {"ATE", date(last.year(), last.month(), last.day())}});
            const QDate next = month.addMonths(1);
            compareAll(issues, {{"DE", date(month.year(), month.month(), 15, 9)}, {"ATE", date(next.year(), next.month(), 14)}});
            const QDate later = month.addMonths(2);
            compareAll(issues, {{"DE", date(month.year(), month.month(), 10)}, {"ATE", date(later.year(), later.month(), 20)}});
        }
        QVERIFY(compared > 36 * 6 * 10);

        // The deviation: the reference takes the plain monthly issues and the sample deviation of
        // the months' totals, an empty month counting as 0.
        const ResultRows monthly = fetchAll(
            *session, QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, TO_CHAR(DATA, 'MM/YYYY') MES, SUM(QUANTIDADE) "
                                     "FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE TIPO_MOVIMENTO = 'S' "
                                     "GROUP BY CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, TO_CHAR(DATA, 'MM/YYYY')"));
        std::map<std::tuple<double, double, QString>, double> issuesOf; // warehouse 0: every one
        for (const QList<db::Variant> &row : monthly.rows) {
            issuesOf[{row[0].toNumber(), row[1].toNumber(), row[2].toString()}] += row[3].toNumber();
            issuesOf[{row[0].toNumber(), 0.0, row[2].toString()}] += row[3].toNumber();
        }
        const ResultRows deviations = fetchAll(
            *session, QStringLiteral("SELECT E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, "
                                     "NORVA_MAT.CONSUMO_MEDIO_DESVIO_PADRAO(E.CODIGO_MATERIAL, :DE, :ATE, E.CODIGO_ALMOXARIFADO), "
                                     "NORVA_MAT.CONSUMO_MEDIO_DESVIO_PADRAO(E.CODIGO_MATERIAL, :DE, :ATE, 0) ") + positions,
            {{"DE", date(2024, 1, 20)}, {"ATE", date(2026, 11, 3)}});
        QVERIFY(!deviations.rows.isEmpty());
        for (const QList<db::Variant> &row : deviations.rows) {
            for (int column : {2, 3}) {
                const double warehouse = column == 2 ? row[1].toNumber() : 0;
                double sum = 0, squares = 0;
                const int months = 35; // 01/2024 to 11/2026
                for (QDate month(2024, 1, 1); month <= QDate(2026, 11, 1); month = month.addMonths(1)) {
                    const double total = issuesOf[std::make_tuple(row[0].toNumber(), warehouse, month.toString(QStringLiteral("MM/yyyy")))];
                    sum += total;
                    squares += total * total;
                }
                const double expected = std::sqrt(std::max((squares - sum * sum / months) / (months - 1), 0.0));
                QVERIFY2(std::fabs(row[column].toNumber() - expected) <= 1e-9 * std::max(1.0, expected),
                         qPrintable(QStringLiteral("%1: %2 against %3").arg(rowText(row.mid(0, 2)))
                                        .arg(row[column].toNumber(), 0, 'g', 17).arg(expected, 0, 'g', 17)));
            }
        }
        // Nothing differs after the bulk load.
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
    }

    // A report's series asks, in one statement, for the same position month after month: each
    // month's balance and issues are still the plain sums, whichever order the months come in.
    void answersMonthAfterMonthInOneStatement_data()
    {
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("month"); // the month of LEVEL, from 01/2024
        QTest::newRow("embedded, months forward") << false << QStringLiteral("LEVEL - 1");
        QTest::newRow("embedded, months backward") << false << QStringLiteral("36 - LEVEL");
        QTest::newRow("postgres, months forward") << true << QStringLiteral("LEVEL - 1");
        QTest::newRow("postgres, months backward") << true << QStringLiteral("36 - LEVEL");
    }
    void answersMonthAfterMonthInOneStatement()
    {
        QFETCH(bool, postgres);
        QFETCH(QString, month);
        auto session = server::connectAsTool(serverFor(postgres, true), QString());
        const ResultRows result = fetchAll(*session, QStringLiteral(
            "SELECT E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, X.DIA, "
            "NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(E.CODIGO_MATERIAL, E.CODIGO_ALMOXARIFADO, X.DIA), "
            "(SELECT NVL(SUM(DECODE(M.TIPO_MOVIMENTO, 'E', M.QUANTIDADE, -M.QUANTIDADE)), 0) FROM NORVA_MAT.MOVIMENTO_ESTOQUE M "
            "WHERE M.CODIGO_MATERIAL = E.CODIGO_MATERIAL AND M.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
            "AND M.DATA < X.DIA + 1), "
            "NORVA_MAT.SAIDAS(E.CODIGO_MATERIAL, TRUNC(X.DIA, 'MM'), X.DIA, 1), "
            "(SELECT NVL(SUM(M.QUANTIDADE), 0) FROM NORVA_MAT.MOVIMENTO_ESTOQUE M WHERE M.CODIGO_MATERIAL = E.CODIGO_MATERIAL "
            "AND M.TIPO_MOVIMENTO = 'S' AND M.DATA >= TRUNC(X.DIA, 'MM') AND M.DATA < X.DIA + 1 "
            "AND M.CODIGO_ALMOXARIFADO IN (SELECT A2.CODIGO_ALMOXARIFADO FROM NORVA_MAT.ALMOXARIFADO A2 "
            "WHERE A2.CODIGO_EMPRESA = 1)) "
            "FROM (SELECT LAST_DAY(ADD_MONTHS(TO_DATE('01/01/2024'), %1)) DIA FROM DUAL CONNECT BY LEVEL <= 36) X, "
            "NORVA_MAT.ESTOQUE E, NORVA_MAT.ALMOXARIFADO A WHERE A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
            "AND A.CODIGO_EMPRESA = 1").arg(month));
        QVERIFY(result.rows.size() > 36 * 10);
        for (const QList<db::Variant> &row : result.rows)
            for (const int column : {3, 5})
                QVERIFY2(row[column].toNumber() == row[column + 1].toNumber(),
                         qPrintable(QStringLiteral("%1 on %2, %3: %4 against the plain sum %5")
                                        .arg(rowText(row.mid(0, 2)), row[2].toString(),
                                             column == 3 ? QStringLiteral("balance") : QStringLiteral("issues"))
                                        .arg(row[column].toNumber(), 0, 'g', 17)
                                        .arg(row[column + 1].toNumber(), 0, 'g', 17)));
    }

    // check recounts the kept balances: all agree after the demo's bulk load; a row broken by hand
    // and a row removed are each reported with the recomputed figures, and the exit code is 1.
    void checkReportsBrokenRows_data() { addServerColumns(); }
    void checkReportsBrokenRows()
    {
        QFETCH(bool, postgres);
        const QString name = serverFor(postgres, true);
        const Run sound = norvadb({QStringLiteral("check"), name});
        QCOMPARE(sound.exitCode, 0);
        QCOMPARE(sound.out.count(u'\n'), 1);
        QVERIFY2(sound.out.contains(QStringLiteral("saldos mensais guardados conferem com os movimentos")), qPrintable(sound.out));
        QCOMPARE(sound.out.contains(QStringLiteral("pg_amcheck")), postgres);

        auto session = server::connectAsTool(name, QString());
        // Material 1 in warehouse 12 (its own, of company 1): the balance at the end of 02/2024
        // and that month's issues, from the movements.
        const Binds february{{"DE", date(2024, 2, 1)}, {"ATE", date(2024, 2, 29)}};
        const double balance = number(*session, QStringLiteral(
            "SELECT SUM(DECODE(TIPO_MOVIMENTO, 'E', QUANTIDADE, -QUANTIDADE)) FROM NORVA_MAT.MOVIMENTO_ESTOQUE "
            "WHERE CODIGO_MATERIAL = 1 AND CODIGO_ALMOXARIFADO = 12 AND DATA < :ATE + 1"), {february[1]});
        const double issued = number(*session, QStringLiteral(
            "SELECT NVL(SUM(QUANTIDADE), 0) FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 1 "
            "AND CODIGO_ALMOXARIFADO = 12 AND TIPO_MOVIMENTO = 'S' AND DATA >= :DE AND DATA < :ATE + 1"), february);
        QCOMPARE(execute(*session, QStringLiteral("UPDATE NORVA_MAT.SALDO_MENSAL SET QUANTIDADE_FINAL = QUANTIDADE_FINAL + 3 "
                                                  "WHERE CODIGO_MATERIAL = 1 AND CODIGO_ALMOXARIFADO = 12 AND MES = :DE"),
                         {february[0]}),
                 1);
        const Run broken = norvadb({QStringLiteral("check"), name});
        QCOMPARE(broken.exitCode, 1);
        QCOMPARE(broken.out, QStringLiteral("Material 1, almoxarifado 12, 02/2024: guardado %1 (saídas %2), recalculado %3 (saídas %2)\n")
                                 .arg(balance + 3).arg(issued).arg(balance));
        QVERIFY2(broken.err.contains(QStringLiteral("1 problema(s) encontrado(s)")), qPrintable(broken.err));

        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = 1 AND CODIGO_ALMOXARIFADO = 12 "
                                         "AND MES = :DE"), {february[0]});
        const Run missing = norvadb({QStringLiteral("check"), name});
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.out, QStringLiteral("Material 1, almoxarifado 12, 02/2024: guardado: nenhum, recalculado %1 (saídas %2)\n")
                                  .arg(balance).arg(issued));
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.SALDO_MENSAL VALUES (1, 12, :DE, :SALDO, :SAIDAS)"),
                {february[0], {"SALDO", balance}, {"SAIDAS", issued}});
        QCOMPARE(norvadb({QStringLiteral("check"), name}).exitCode, 0);
    }

    // A server made before the kept balances: create run again adds them, filled from the
    // movements, and changes no movement.
    void createCompletesAnEarlierServer_data() { addServerColumns(); }
    void createCompletesAnEarlierServer()
    {
        QFETCH(bool, postgres);
        const QString name = serverFor(postgres, true);
        const QString countKept = QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.SALDO_MENSAL");
        const QString movements = QStringLiteral("SELECT COUNT(*), SUM(QUANTIDADE) FROM NORVA_MAT.MOVIMENTO_ESTOQUE");
        double keptRows = 0;
        QStringList movementsBefore;
        {
            auto session = server::connectAsTool(name, QString());
            keptRows = number(*session, countKept);
            movementsBefore = rowTexts(fetchAll(*session, movements));
        }
        QVERIFY(keptRows > 1000);
        const QStringList triggers{QStringLiteral("MOVIMENTO_ESTOQUE_SALDO_INCLUI"), QStringLiteral("MOVIMENTO_ESTOQUE_SALDO_ALTERA"),
                                   QStringLiteral("MOVIMENTO_ESTOQUE_SALDO_EXCLUI")};
        QStringList drops;
        for (const QString &trigger : triggers)
            drops << (postgres ? QStringLiteral("DROP TRIGGER %1 ON norva_mat.movimento_estoque").arg(trigger.toLower())
                               : QStringLiteral("DROP TRIGGER %1").arg(trigger));
        drops << (postgres ? QStringLiteral("DROP TABLE norva_mat.saldo_mensal") : QStringLiteral("DROP TABLE SALDO_MENSAL"));
        runNative(postgres, name, drops);

        const Run completed = norvadb({QStringLiteral("create"), name});
        QVERIFY2(completed.exitCode == 0, qPrintable(completed.err));
        QVERIFY2(completed.out.contains(QStringLiteral("atualizado; os dados foram mantidos.")), qPrintable(completed.out));
        auto session = server::connectAsTool(name, QString());
        QCOMPARE(number(*session, countKept), keptRows);
        QCOMPARE(rowTexts(fetchAll(*session, movements)), movementsBefore);
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
        // The triggers are back: a new movement reaches its month.
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (1, 12, TO_DATE('10/02/2024'), 'E', 1000)"));
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 1 AND QUANTIDADE = 1000"));
    }

    // Inserts (one dated before every other), a movement moved to another warehouse, one moved to
    // another month with another quantity, a deletion: the kept rows, worked out by hand, and the
    // routines that read them.
    void keepsMonthsThroughChanges_data() { addServerColumns(); }
    void keepsMonthsThroughChanges()
    {
        QFETCH(bool, postgres);
        auto session = server::connectAsTool(serverFor(postgres, false), QString());
        QCOMPARE(rowTexts(fetchAll(*session, keptRowsOf500)),
                 QStringList({"11|01/01/2026|40|10", "11|01/03/2026|36|4"}));
        // The routines read the kept rows again in every statement: the same statement, run again
        // after a change, sees it.
        const QString balanceAtNewYear = QStringLiteral(
            "SELECT NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(500, 11, TO_DATE('31/12/2025')) FROM DUAL");
        const QString januaryIssues = QStringLiteral(
            "SELECT NORVA_MAT.SAIDAS(500, TO_DATE('01/01/2026'), TO_DATE('31/01/2026'), 1) FROM DUAL");
        QCOMPARE(number(*session, balanceAtNewYear), 0.0);
        QCOMPARE(number(*session, januaryIssues), 10.0);
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (500, 11, TO_DATE('20/12/2025'), 'E', 7)"));
        QCOMPARE(rowTexts(fetchAll(*session, keptRowsOf500)),
                 QStringList({"11|01/12/2025|7|0", "11|01/01/2026|47|10", "11|01/03/2026|43|4"}));
        QCOMPARE(number(*session, balanceAtNewYear), 7.0);
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (500, 12, TO_DATE('31/01/2026'), 'S', 2)"));
        QCOMPARE(number(*session, januaryIssues), 12.0);
        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 500 "
                                         "AND CODIGO_ALMOXARIFADO = 12 AND DATA = TO_DATE('31/01/2026')"));
        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = 500 AND CODIGO_ALMOXARIFADO = 12"));
        execute(*session, QStringLiteral("UPDATE NORVA_MAT.MOVIMENTO_ESTOQUE SET CODIGO_ALMOXARIFADO = 12 "
                                         "WHERE CODIGO_MATERIAL = 500 AND DATA = TO_DATE('05/03/2026')"));
        execute(*session, QStringLiteral("UPDATE NORVA_MAT.MOVIMENTO_ESTOQUE SET DATA = TO_DATE('02/02/2026'), QUANTIDADE = 6 "
                                         "WHERE CODIGO_MATERIAL = 500 AND DATA = TO_DATE('15/01/2026')"));
        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 500 "
                                         "AND DATA = TO_DATE('20/12/2025')"));
        // Left: +50 on 10/01 and -6 on 02/02 in warehouse 11, -4 on 05/03 in warehouse 12. The
        // months of warehouse 11 left without movements keep their row, the balance carried over.
        QCOMPARE(rowTexts(fetchAll(*session, keptRowsOf500)),
                 QStringList({"11|01/12/2025|0|0", "11|01/01/2026|50|0", "11|01/02/2026|44|6", "11|01/03/2026|44|0",
                              "12|01/03/2026|-4|4"}));
        const server::KeptBalanceRecount recount = server::recountKeptBalances(*session);
        QCOMPARE(recount.differences.size(), size_t(0));
        QCOMPARE(recount.monthsCompared, qint64(5));
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(500, 11, TO_DATE('01/02/2026')) FROM DUAL")), 50.0);
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(500, 11, TO_DATE('28/02/2026')) FROM DUAL")), 44.0);
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(500, 12, TO_DATE('31/12/2026')) FROM DUAL")), -4.0);
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.SAIDAS(500, TO_DATE('02/02/2026'), TO_DATE('05/03/2026'), 1) FROM DUAL")), 10.0);
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.SAIDAS(500, TO_DATE('03/02/2026'), TO_DATE('04/03/2026'), 1) FROM DUAL")), 0.0);
        // Within one month, no whole month between the days: 6 issued on 02/02. Any null argument
        // gives null, as the routines are strict.
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.SAIDAS(500, TO_DATE('01/02/2026'), TO_DATE('27/02/2026'), 1) FROM DUAL")), 6.0);
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral(
                     "SELECT NORVA_MAT.SAIDAS(500, NULL, TO_DATE('05/03/2026'), 1), "
                     "NORVA_MAT.SAIDAS(500, TO_DATE('02/02/2026'), TO_DATE('05/03/2026'), NULL), "
                     "NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(500, NULL, TO_DATE('28/02/2026')), "
                     "NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(500, 11, NULL), "
                     "NORVA_MAT.CONSUMO_MEDIO_DESVIO_PADRAO(500, TO_DATE('20/12/2025'), TO_DATE('01/03/2026'), NULL) FROM DUAL"))),
                 QStringList({"NULL|NULL|NULL|NULL|NULL"}));
        // Issues per month in warehouse 11 from 12/2025 to 03/2026: 0, 0, 6, 0: mean 1.5, sample
        // variance (3 × 2.25 + 20.25) / 3 = 9, deviation 3.
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.CONSUMO_MEDIO_DESVIO_PADRAO(500, TO_DATE('20/12/2025'), "
                                                 "TO_DATE('01/03/2026'), 11) FROM DUAL")), 3.0);
        // Back to the fixture's figures for the next test.
        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 500"));
        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = 500"));
    }

    // Dates hold whole seconds, as Oracle's DATE: a movement posted a hair before midnight of
    // 01/03 (a fraction of a second computed in the statement) and one moved there in 24 steps of
    // an hour are stored at 01/03 00:00:00, and the kept months, the routines and a plain sum of
    // the movements all place both in March: 5 + 1 issued in March, none in February.
    void placesSubSecondDatesInOneMonth_data() { addServerColumns(); }
    void placesSubSecondDatesInOneMonth()
    {
        QFETCH(bool, postgres);
        auto session = server::connectAsTool(serverFor(postgres, false), QString());
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (800, 11, "
                                         "TO_DATE('01/03/2026', 'DD/MM/YYYY') - 0.00000000004, 'S', 5)"));
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (800, 11, TO_DATE('28/02/2026'), 'S', 1)"));
        for (int hour = 0; hour < 24; ++hour)
            execute(*session, QStringLiteral("UPDATE NORVA_MAT.MOVIMENTO_ESTOQUE SET DATA = DATA + 1/24 "
                                             "WHERE CODIGO_MATERIAL = 800 AND QUANTIDADE = 1"));
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral(
                     "SELECT QUANTIDADE, TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') FROM NORVA_MAT.MOVIMENTO_ESTOQUE "
                     "WHERE CODIGO_MATERIAL = 800 ORDER BY QUANTIDADE"))),
                 QStringList({"1|01/03/2026 00:00:00", "5|01/03/2026 00:00:00"}));
        // The plain sums of each month, by the dates as stored.
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral(
                     "SELECT NVL(SUM(CASE WHEN DATA < TO_DATE('01/03/2026') THEN QUANTIDADE ELSE 0 END), 0), "
                     "NVL(SUM(CASE WHEN DATA >= TO_DATE('01/03/2026') THEN QUANTIDADE ELSE 0 END), 0) "
                     "FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 800"))),
                 QStringList({"0|6"}));
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral(
                     "SELECT MES, QUANTIDADE_FINAL, SAIDAS FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = 800 "
                     "AND QUANTIDADE_FINAL <> 0 OR CODIGO_MATERIAL = 800 AND SAIDAS <> 0 ORDER BY MES"))),
                 QStringList({"01/03/2026|-6|6"}));
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.SAIDAS(800, TO_DATE('01/02/2026'), TO_DATE('28/02/2026'), 1) FROM DUAL")), 0.0);
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.SAIDAS(800, TO_DATE('01/03/2026'), TO_DATE('31/03/2026'), 1) FROM DUAL")), 6.0);
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(800, 11, TO_DATE('28/02/2026')) FROM DUAL")), 0.0);
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 800"));
        execute(*session, QStringLiteral("DELETE FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = 800"));
    }

    // An embedded server of an earlier version, whose triggers kept a date's fraction of a second:
    // create run on it rounds the stored dates, makes the kept months again and the triggers anew.
    void createMendsFractionalDates()
    {
        const QString folder = work.filePath(QStringLiteral("fracoes"));
        server::createSuiteServer(folder, QStringLiteral("NORVA"));
        // 46081.99999999996 is 01/03/2026 less 3.5 microseconds: an earlier trigger placed it in
        // March, the earlier routines in February.
        runNative(false, folder,
                  {QStringLiteral("DROP TRIGGER MOVIMENTO_ESTOQUE_DATA_INCLUI"),
                   QStringLiteral("DROP TRIGGER MOVIMENTO_ESTOQUE_SALDO_ALTERA"),
                   QStringLiteral("CREATE TRIGGER MOVIMENTO_ESTOQUE_SALDO_ALTERA AFTER UPDATE ON MOVIMENTO_ESTOQUE BEGIN SELECT 1; END"),
                   QStringLiteral("INSERT INTO MOVIMENTO_ESTOQUE VALUES (810, 11, 46081.99999999996, 'E', 9)"),
                   QStringLiteral("INSERT INTO SALDO_MENSAL VALUES (810, 11, 46053, 9, 0)")});
        const Run mended = norvadb({QStringLiteral("create"), folder});
        QVERIFY2(mended.exitCode == 0, qPrintable(mended.err));
        auto session = server::connectAsTool(folder, QString());
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral("SELECT DATA * 86400 - 3981484800 FROM NORVA_MAT.MOVIMENTO_ESTOQUE"))),
                 QStringList({"0"}));
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral("SELECT MES, QUANTIDADE_FINAL FROM NORVA_MAT.SALDO_MENSAL"))),
                 QStringList({"01/03/2026|9"}));
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
        // The triggers are this version's: a fraction posted now is stored rounded.
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (810, 11, TO_DATE('01/04/2026') - 0.000001, 'S', 1)"));
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral("SELECT TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS') FROM NORVA_MAT.MOVIMENTO_ESTOQUE "
                                                            "WHERE QUANTIDADE = 1"))),
                 QStringList({"01/04/2026 00:00:00"}));
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
    }

    // A statement whose second movement is refused (a rule of the site's own, here a trigger that
    // refuses the quantity 13) after the kept balances took its first: neither the movements nor
    // their balances stay.
    void rollsBackAFailingChange_data() { addServerColumns(); }
    void rollsBackAFailingChange()
    {
        QFETCH(bool, postgres);
        const QString name = serverFor(postgres, false);
        if (postgres)
            runNative(postgres, name,
                      {QStringLiteral("CREATE FUNCTION norva_mat.recusa_treze() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                      "IF EXISTS (SELECT 1 FROM novos WHERE quantidade = 13) THEN RAISE EXCEPTION 'treze recusado'; "
                                      "END IF; RETURN NULL; END $$"),
                       // Named to fire after the kept balances' trigger (PostgreSQL fires them by name).
                       QStringLiteral("CREATE TRIGGER zz_recusa_treze AFTER INSERT ON norva_mat.movimento_estoque "
                                      "REFERENCING NEW TABLE AS novos FOR EACH STATEMENT EXECUTE FUNCTION norva_mat.recusa_treze()")});
        else
            runNative(postgres, name,
                      {QStringLiteral("CREATE TRIGGER RECUSA_TREZE AFTER INSERT ON MOVIMENTO_ESTOQUE WHEN NEW.QUANTIDADE = 13 "
                                      "BEGIN SELECT RAISE(ABORT, 'treze recusado'); END")});
        auto session = server::connectAsTool(name, QString());
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (600, 11, TO_DATE('12/01/2026'), 'E', 5)"));
        const QString both = QStringLiteral(
            "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE SELECT 600, 11, TO_DATE('13/01/2026'), 'E', 2 FROM DUAL "
            "UNION ALL SELECT 600, 11, TO_DATE('14/02/2026'), 'S', 13 FROM DUAL");
        bool failed = false;
        try {
            execute(*session, both);
        } catch (const db::Error &error) {
            failed = error.message().contains(QStringLiteral("treze recusado"));
        }
        QVERIFY(failed);
        QCOMPARE(number(*session, QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 600")), 1.0);
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral("SELECT CODIGO_ALMOXARIFADO, MES, QUANTIDADE_FINAL, SAIDAS "
                                                            "FROM NORVA_MAT.SALDO_MENSAL WHERE CODIGO_MATERIAL = 600"))),
                 QStringList({"11|01/01/2026|5|0"}));
        session.reset();
        runNative(postgres, name,
                  {postgres ? QStringLiteral("DROP TRIGGER zz_recusa_treze ON norva_mat.movimento_estoque")
                            : QStringLiteral("DROP TRIGGER RECUSA_TREZE")});
    }

    // A bulk load on the embedded server, which leaves the row-by-row trigger out and makes the
    // kept months once at the end: into a position that already keeps months, movements dated
    // before, between and after them, and a new position. The kept rows are the ones worked out by
    // hand, check finds nothing, and the next posting keeps its balance again (the trigger is
    // back). A load with a refused row leaves neither its movements nor any balance, and the
    // trigger stays.
    void bulkLoadMakesTheKeptMonths()
    {
        auto session = server::connectAsTool(embeddedChanges, QString());
        sqlite3 *database = dynamic_cast<server::OracleConnection &>(*session).handle();
        const QString keptRowsOf700 = QStringLiteral(
            "SELECT CODIGO_ALMOXARIFADO, MES, QUANTIDADE_FINAL, SAIDAS FROM NORVA_MAT.SALDO_MENSAL "
            "WHERE CODIGO_MATERIAL = 700 ORDER BY CODIGO_ALMOXARIFADO, MES");
        auto day = [](int year, int month, int dayOfMonth) { return db::DateTime::fromParts(year, month, dayOfMonth).days(); };
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (700, 11, TO_DATE('10/01/2026'), 'E', 50)"));
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (700, 11, TO_DATE('05/03/2026'), 'S', 4)"));
        {
            server::MovementLoad load(database);
            load.add(700, 11, day(2025, 12, 20), 'E', 7);
            load.add(700, 11, day(2026, 2, 15), 'S', 10);
            load.add(700, 12, day(2026, 3, 3), 'E', 9);
            load.add(700, 11, day(2026, 4, 2), 'S', 6);
            load.finish();
        }
        // Warehouse 11: +7 in 12/2025, +50 in 01, -10 in 02, -4 in 03, -6 in 04; warehouse 12: +9 in 03.
        QCOMPARE(rowTexts(fetchAll(*session, keptRowsOf700)),
                 QStringList({"11|01/12/2025|7|0", "11|01/01/2026|57|0", "11|01/02/2026|47|10", "11|01/03/2026|43|4",
                              "11|01/04/2026|37|6", "12|01/03/2026|9|0"}));
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (700, 11, TO_DATE('10/04/2026'), 'E', 3)"));
        QCOMPARE(rowTexts(fetchAll(*session, keptRowsOf700)).value(4), QStringLiteral("11|01/04/2026|40|6"));

        const QString countOf700 = QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.MOVIMENTO_ESTOQUE WHERE CODIGO_MATERIAL = 700");
        const QStringList keptBefore = rowTexts(fetchAll(*session, keptRowsOf700));
        QString refusal;
        {
            server::MovementLoad load(database);
            load.add(700, 11, day(2026, 1, 20), 'E', 100);
            try {
                load.add(700, 11, day(2026, 1, 21), 'X', 1);
            } catch (const db::Error &error) {
                refusal = error.message();
            }
        }
        QCOMPARE(refusal, QStringLiteral("ORA-02290: check constraint violated"));
        QCOMPARE(number(*session, countOf700), 7.0);
        QCOMPARE(rowTexts(fetchAll(*session, keptRowsOf700)), keptBefore);
        execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (700, 12, TO_DATE('04/03/2026'), 'S', 2)"));
        QCOMPARE(rowTexts(fetchAll(*session, keptRowsOf700)).value(5), QStringLiteral("12|01/03/2026|7|2"));
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
    }

    // Four sessions of the embedded server post at once, while a fifth reads the stock routines
    // as a report does: single statements, and blocks that read (the company's rights), post and
    // move a date in one unit. A
    // writer waits for the others' turn, as Oracle waits on a lock, instead of being refused; no
    // posting is lost and the kept months agree with the movements.
    void embeddedWritersWaitTheirTurn()
    {
        const QString folder = work.filePath(QStringLiteral("concorrencia"));
        server::createSuiteServer(folder, QStringLiteral("NORVA"));
        QString failures[5];
        std::atomic<int> writing{4};
        auto post = [&](int index) {
            try {
                auto session = server::connectAsTool(folder, QString());
                for (int count = 0; count < 150; ++count) {
                    const QString day = QStringLiteral("TO_DATE('%1/0%2/2026')").arg(1 + count % 28, 2, 10, QLatin1Char('0')).arg(1 + index);
                    execute(*session, QStringLiteral("INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (900, 11, %1, 'E', 2)").arg(day));
                    execute(*session, QStringLiteral("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); "
                                                     "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (901, 11, %1, 'S', 1); "
                                                     "UPDATE NORVA_MAT.MOVIMENTO_ESTOQUE SET DATA = DATA + 31 WHERE CODIGO_MATERIAL = 901 "
                                                     "AND DATA = %1; END;").arg(day));
                }
            } catch (const db::Error &error) {
                failures[index] = error.message();
            }
            --writing;
        };
        auto read = [&] {
            try {
                auto session = server::connectAsTool(folder, QString());
                while (writing > 0)
                    fetchAll(*session, QStringLiteral("SELECT NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(900, 11, TO_DATE('31/12/2026')), "
                                                      "NORVA_MAT.SAIDAS(901, TO_DATE('01/01/2026'), TO_DATE('31/12/2026'), 1) FROM DUAL"));
            } catch (const db::Error &error) {
                failures[4] = error.message();
            }
        };
        std::vector<std::thread> sessions;
        for (int index = 0; index < 4; ++index)
            sessions.emplace_back(post, index);
        sessions.emplace_back(read);
        for (std::thread &session : sessions)
            session.join();
        for (const QString &failure : failures)
            QCOMPARE(failure, QString());
        auto session = server::connectAsTool(folder, QString());
        // 900: 600 × 2 in; 901: 600 × 1 out.
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral(
                     "SELECT CODIGO_MATERIAL, COUNT(*), SUM(QUANTIDADE) FROM NORVA_MAT.MOVIMENTO_ESTOQUE GROUP BY CODIGO_MATERIAL "
                     "ORDER BY 1"))),
                 QStringList({"900|600|1200", "901|600|600"}));
        QCOMPARE(number(*session, QStringLiteral("SELECT NORVA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(901, 11, TO_DATE('31/12/2026')) FROM DUAL")), -600.0);
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
        QCOMPARE(norvadb({QStringLiteral("check"), folder}).exitCode, 0);
    }

    // Two PostgreSQL sessions post 1,000 movements each at once into the same material and month;
    // then 1,000 more each, every one into a month of its own that both reach together (a new
    // month row, later ones already there), and now and then a statement with two positions in
    // opposite orders: nothing is lost, no session fails or deadlocks.
    void concurrentSessionsLoseNoUpdate()
    {
        const QString name = serverFor(true, false);
        QString failures[2];
        std::barrier together(2); // the second round: both sessions post each month at once
        auto post = [&](int index) {
            try {
                db::PostgresConnection session(db::parsePostgresAddress(name));
                const QString insert = QStringLiteral("INSERT INTO norva_mat.movimento_estoque VALUES (%1, 11, '%2', '%3', %4)");
                const QString kind = index == 0 ? QStringLiteral("E") : QStringLiteral("S");
                const int quantity = index == 0 ? 2 : 1;
                for (int count = 0; count < 1000; ++count) {
                    const QString day = QStringLiteral("2026-04-%1 10:00").arg(1 + count % 28, 2, 10, QLatin1Char('0'));
                    server::runStatement(session, insert.arg(700).arg(day, kind).arg(quantity));
                    if (count % 10 == 0)
                        server::runStatement(session, index == 0
                            ? QStringLiteral("INSERT INTO norva_mat.movimento_estoque VALUES (701, 11, '%1', 'E', 1), (702, 11, '%1', 'E', 1)").arg(day)
                            : QStringLiteral("INSERT INTO norva_mat.movimento_estoque VALUES (702, 11, '%1', 'S', 3), (701, 11, '%1', 'S', 3)").arg(day));
                }
                // Months from 01/2030 on, the latest one first, then the next one back.
                for (int count = 0; count < 1000; ++count) {
                    together.arrive_and_wait();
                    const QDate month = QDate(2030, 1, 1).addMonths(999 - count);
                    server::runStatement(session, insert.arg(703).arg(month.toString(QStringLiteral("yyyy-MM-15")), kind).arg(quantity));
                }
            } catch (const db::Error &error) {
                failures[index] = error.message();
                together.arrive_and_drop(); // the other session goes on alone
            }
        };
        std::thread first(post, 0);
        std::thread second(post, 1);
        first.join();
        second.join();
        QCOMPARE(failures[0], QString());
        QCOMPARE(failures[1], QString());
        auto session = server::connectAsTool(name, QString());
        // 700: 1,000 × 2 in, 1,000 × 1 out; 701 and 702: 100 × 1 in, 100 × 3 out.
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral(
                     "SELECT CODIGO_MATERIAL, MES, QUANTIDADE_FINAL, SAIDAS FROM NORVA_MAT.SALDO_MENSAL "
                     "WHERE CODIGO_MATERIAL BETWEEN 700 AND 702 ORDER BY 1"))),
                 QStringList({"700|01/04/2026|1000|1000", "701|01/04/2026|-200|300", "702|01/04/2026|-200|300"}));
        // 703: each month 2 in and 1 out, so the balance at the end of the k-th month is k.
        QCOMPARE(rowTexts(fetchAll(*session, QStringLiteral(
                     "SELECT COUNT(*), MIN(QUANTIDADE_FINAL), MAX(QUANTIDADE_FINAL), SUM(SAIDAS) FROM NORVA_MAT.SALDO_MENSAL "
                     "WHERE CODIGO_MATERIAL = 703"))),
                 QStringList({"1000|1|1000|1000"}));
        QCOMPARE(server::recountKeptBalances(*session).differences.size(), size_t(0));
    }
};

QTEST_GUILESS_MAIN(KeptBalancesTest)
#include "tst_kept_balances.moc"
