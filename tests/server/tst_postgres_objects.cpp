/*
 * Starts one temporary PostgreSQL cluster, installs the schemas in it and asks the stored routines
 * for results that are then compared with known values. Three sessions stay open for the whole
 * run: admin changes tables and users, while ana and bruno are ordinary logins with the role
 * norva_user set. Private tables and settings belong to a session, so what one test leaves in ana
 * or bruno is still there for the next, and the order of the slots matters. Tests that need a
 * session in another state, such as one before SET ROLE, open their own. The last test compares
 * the demo data with that of the embedded server, in a database apart from the fixture.
 */
#include "platform/db/DateTime.h"
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/postgres/PostgresOracleErrors.h"
#include "server/demo/DemoData.h"
#include "server/Server.h"
#include "server/postgres/AdminStatements.h"
#include "server/demo/PostgresDemoData.h"
#include "server/postgres/PostgresSchema.h"
#include "server/postgres/RolePasswordProof.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/PostgresCluster.h"

#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>
#include <memory>
#include <utility>

// Lets Qt Test carry a db::Variant in a data column, which QTest::addColumn and QFETCH need for a
// type Qt does not know.
Q_DECLARE_METATYPE(db::Variant)

namespace {

using server::runStatement;
using server::singleValue;

using support::errorOf;

// Leaving out hour and minute gives midnight, so at(1899, 12, 30) is the very start of that day.
// Seconds are zero in either case.
db::DateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return db::DateTime::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// The day's text as PostgreSQL writes a timestamp(0).
QString dayText(const db::Variant &value)
{
    // The format is fixed here, so the comparison does not depend on the date style of a session
    // or the locale of the machine.
    return value.toDateTime().toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The passwords hold spaces, capitals and hyphens on purpose of the checks below: "papel secreto",
// for one, is later tried with a single letter in another case.
const QString anaPassword = QStringLiteral("Senha da Ana 1");
const QString brunoPassword = QStringLiteral("senha-do-bruno");
const QString rolePassword = QStringLiteral("papel secreto");

} // namespace

// The suite's schemas, routines, session state, users and demo data on a throw-away PostgreSQL
// cluster, against a small fixture whose answers are worked out by hand.
class PostgresObjectsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase before the other slots and cleanupTestCase after them; the rest
    // run in the order they are declared here. keepsSessionStateApart, for one, expects that no
    // earlier slot has set a company in ana or put rows in bruno's private table.
    void initTestCase();
    void cleanupTestCase();

    void computesStockFigures_data();
    void computesStockFigures();
    void answersCompanyPermissionsPerUser_data();
    void answersCompanyPermissionsPerUser();
    void findsErrorMessages_data();
    void findsErrorMessages();
    void reachesTablesOnlyThroughTheRole();
    void keepsSessionStateApart();
    void keepsTheFailedPostingsInconsistencies();
    void checksTheRolePassword();
    void logsUsersInWithTheirPasswords();
    void refusesBadUserNames_data();
    void refusesBadUserNames();
    void copiesAwkwardValues();
    void copiesTheDemoData();

private:
    // A session of user with its private tables opened and the role set, as the module has it.
    std::unique_ptr<db::PostgresConnection> userSession(const QString &user, const QString &password) const;

    // Members are destroyed in the reverse of this order. With the cluster declared first, the
    // connections would still close before it if cleanupTestCase had not run.
    std::unique_ptr<support::PostgresCluster> cluster;
    std::unique_ptr<db::PostgresConnection> admin;
    std::unique_ptr<db::PostgresConnection> ana;
    std::unique_ptr<db::PostgresConnection> bruno;
};

// The private tables are opened as the login itself, and the role is set after that. The Oracle
// wording is passed in so that errors of this session start with an ORA code, which the tests look
// for. The caller owns the session; dropping it ends the private tables with it.
std::unique_ptr<db::PostgresConnection> PostgresObjectsTest::userSession(const QString &user, const QString &password) const
{
    auto session = std::make_unique<db::PostgresConnection>(db::parsePostgresAddress(cluster->address()), user, password,
                                                            server::postgresOracleWording());
    runStatement(*session, QStringLiteral("CALL norva.abrir_sessao()"));
    runStatement(*session, QStringLiteral("SET ROLE norva_user"));
    return session;
}

// The order matters: schemas first, then the role password and the users, then the fixture rows,
// and the two user sessions last, since they log in with the accounts made here. Rows go in
// through admin, before a test can read them.
void PostgresObjectsTest::initTestCase()
{
    cluster = std::make_unique<support::PostgresCluster>();
    NORVA_REQUIRE_POSTGRES(*cluster);
    admin = cluster->connect();
    server::installPostgresSchemas(*admin);
    server::installPostgresSchemas(*admin); // a second run keeps what is there
    server::setPostgresRolePassword(*admin, rolePassword);
    // "ANA" and "ana" are one user, since case does not count in these names. This first password
    // is replaced by the next call, and logsUsersInWithTheirPasswords checks that it no longer
    // opens a session.
    server::addPostgresUser(*admin, QStringLiteral("ANA"), QStringLiteral("a primeira senha"));
    server::addPostgresUser(*admin, QStringLiteral("ana"), anaPassword); // an existing user: new password
    server::addPostgresUser(*admin, QStringLiteral("Bruno"), brunoPassword);
    // Material 100: company 1 has warehouses 11 and 12, company 2 has 21.
    for (const char *sql : {
             "INSERT INTO norva_mat.almoxarifado VALUES (11, 'Central', 1, 1), (12, 'Produção', 1, 1), (21, 'Loja', 1, 2)",
             "INSERT INTO norva_mat.movimento_estoque VALUES"
             " (100, 11, '2026-01-10 08:00', 'E', 50), (100, 11, '2026-01-15 09:00', 'S', 10),"
             " (100, 11, '2026-01-31 23:30', 'S', 5), (100, 12, '2026-01-20 10:00', 'S', 7),"
             " (100, 21, '2026-01-20 10:00', 'S', 100), (100, 11, '2026-02-01 00:00', 'E', 20),"
             " (100, 11, '2026-03-05 10:00', 'S', 4), (100, 12, '2026-03-06 10:00', 'S', 2),"
             " (200, 11, '2026-01-12 10:00', 'S', 99)",
             "INSERT INTO norva.usuario_empresa VALUES ('ANA', 1), ('ANA', 2), ('BRUNO', 2)",
             "INSERT INTO norva.mensagem_erro VALUES ('ORA-00001', 'Este registro já existe.'), ('ORA-01476', NULL)",
         })
        runStatement(*admin, QString::fromUtf8(sql));
    // The lower-case names match the users added as "ana" and "Bruno". Both sessions are shared by
    // the tests that follow, so their private tables and settings last until cleanupTestCase.
    ana = userSession(QStringLiteral("ana"), anaPassword);
    bruno = userSession(QStringLiteral("bruno"), brunoPassword);
}

// Sessions close before the cluster they are connected to goes away. Calling reset() on an empty
// pointer does nothing, so this also works when initTestCase stopped early.
void PostgresObjectsTest::cleanupTestCase()
{
    ana.reset();
    bruno.reset();
    admin.reset();
    cluster.reset();
}

// Each row holds a complete query and its answer. An empty db::Variant stands for SQL null, which
// is a different answer from 0: a null argument gives null, while a company without warehouses
// gives 0.
void PostgresObjectsTest::computesStockFigures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<db::Variant>("expected");
    // Balance in warehouse 11: +50 (10/01) -10 (15/01) -5 (31/01 23:30) +20 (01/02) -4 (05/03).
    QTest::newRow("balance before the first movement")
        << "SELECT norva_mat.estoque_atual_almoxarifado(100, 11, '2026-01-09 23:59')" << db::Variant(0);
    // The time given is midnight, yet the issue at 23:30 that day counts: 50 - 10 - 5 = 35. The
    // entry at 00:00 on 1 February must stay out, or the answer would be 55.
    QTest::newRow("balance counts the whole day")
        << "SELECT norva_mat.estoque_atual_almoxarifado(100, 11, '2026-01-31 00:00')" << db::Variant(35);
    // One day earlier the issue of 31 January is not yet in: 50 - 10 = 40.
    QTest::newRow("balance the day before") << "SELECT norva_mat.estoque_atual_almoxarifado(100, 11, '2026-01-30')"
                                            << db::Variant(40);
    // 50 - 10 - 5 + 20 - 4 = 51. The issues of warehouse 12 and those of material 200, 99 units in
    // this same warehouse, must not enter the sum.
    QTest::newRow("balance later") << "SELECT norva_mat.estoque_atual_almoxarifado(100, 11, '2026-12-31')"
                                   << db::Variant(51);
    QTest::newRow("balance of a null") << "SELECT norva_mat.estoque_atual_almoxarifado(100, NULL, '2026-12-31')"
                                       << db::Variant();
    // Issues of company 1 (warehouses 11 and 12), whole days: 15/01 09:00 and 20/01 10:00.
    QTest::newRow("issues from the start of the first day to the end of the last")
        << "SELECT norva_mat.saidas(100, '2026-01-15 12:00', '2026-01-20 00:00', 1)" << db::Variant(17);
    // Warehouse 11 issued 10 + 5 + 4 and warehouse 12 issued 7 + 2, which makes 28. Entries of
    // type 'E' are left out, and so is material 200.
    QTest::newRow("issues of company 1") << "SELECT norva_mat.saidas(100, '2026-01-01', '2026-03-31', 1)"
                                         << db::Variant(28);
    // Warehouse 21 alone belongs to company 2, with its single issue of 100.
    QTest::newRow("issues of company 2") << "SELECT norva_mat.saidas(100, '2026-01-01', '2026-03-31', 2)"
                                         << db::Variant(100);
    QTest::newRow("issues of a company without warehouses")
        << "SELECT norva_mat.saidas(100, '2026-01-01', '2026-03-31', 3)" << db::Variant(0);
    QTest::newRow("issues of a null") << "SELECT norva_mat.saidas(100, NULL, '2026-03-31', 1)" << db::Variant();
    // Monthly issues in warehouse 11: January 15, February 0, March 4: mean 19/3, squares
    // (26/3)² + (19/3)² + (7/3)² = 1086/9, sample variance 543/9, deviation 7.76745...
    QTest::newRow("deviation over whole months, an empty one included")
        << "SELECT norva_mat.consumo_medio_desvio_padrao(100, '2026-01-20', '2026-03-01', 11)"
        << db::Variant(7.767453465154029);
    // Every warehouse (0): January 122, February 0, March 6: mean 128/3, squares
    // (238/3)² + (128/3)² + (110/3)² = 85128/9, variance 42564/9, deviation 68.7701...
    QTest::newRow("deviation over every warehouse")
        << "SELECT norva_mat.consumo_medio_desvio_padrao(100, '2026-01-01', '2026-03-31', 0)"
        << db::Variant(68.77014856268185);
    // A sample variance divides by the number of months less one, which is zero for a single
    // month. The routine answers 0 in that case, not null and not an error.
    QTest::newRow("deviation of one month") << "SELECT norva_mat.consumo_medio_desvio_padrao(100, '2026-01-01', '2026-01-31', 0)"
                                            << db::Variant(0);
    QTest::newRow("deviation of a null") << "SELECT norva_mat.consumo_medio_desvio_padrao(NULL, '2026-01-01', '2026-03-31', 0)"
                                         << db::Variant();
}

// Nulls are compared as they are, because a null has no number to subtract. Numbers may differ by
// less than 1e-9, since the deviations come from a square root and their last digits can vary. On
// failure the value is printed with 17 digits, enough to show a double exactly.
void PostgresObjectsTest::computesStockFigures()
{
    QFETCH(QString, sql);
    QFETCH(db::Variant, expected);
    const db::Variant actual = singleValue(*ana, sql);
    if (expected.isNull() || actual.isNull())
        QCOMPARE(actual, expected);
    else
        QVERIFY2(std::fabs(actual.toNumber() - expected.toNumber()) < 1e-9,
                 qPrintable(QString::number(actual.toNumber(), 'g', 17)));
}

// The answers follow from the fixture's usuario_empresa rows: ANA has companies 1 and 2, BRUNO has
// 2. Company 3 appears in no row, so it tests a company nobody was given.
void PostgresObjectsTest::answersCompanyPermissionsPerUser_data()
{
    QTest::addColumn<bool>("asAna");
    QTest::addColumn<int>("company");
    QTest::addColumn<int>("expected");
    QTest::newRow("ANA, 1") << true << 1 << 1;
    QTest::newRow("ANA, 2") << true << 2 << 1;
    QTest::newRow("ANA, 3") << true << 3 << 0;
    QTest::newRow("BRUNO, 1") << false << 1 << 0;
    QTest::newRow("BRUNO, 2") << false << 2 << 1;
}

void PostgresObjectsTest::answersCompanyPermissionsPerUser()
{
    QFETCH(bool, asAna);
    QFETCH(int, company);
    QFETCH(int, expected);
    // The login counts, not the role set on the session.
    db::PostgresConnection &session = asAna ? *ana : *bruno;
    // Both sessions report the same current_user, so the different answers for company 1, 1 for
    // ANA and 0 for BRUNO, cannot come from it.
    QCOMPARE(singleValue(session, QStringLiteral("SELECT current_user")), db::Variant("norva_user"));
    QCOMPARE(singleValue(session, QStringLiteral("SELECT norva.permissao_empresa(:EMPRESA)"), {{"EMPRESA", company}}),
             db::Variant(expected));
}

// The fixture has two codes: ORA-00001 with a message and ORA-01476 with a null one. The general
// text, with its line break as \r\n, is the answer when a code leads to no message.
void PostgresObjectsTest::findsErrorMessages_data()
{
    const QString general = QStringLiteral("Ocorreu um erro inesperado no servidor de banco de dados.\r\n"
                                           "Verifique as informações técnicas e, se o erro persistir, procure o suporte.");
    QTest::addColumn<db::Variant>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("known code") << db::Variant("ORA-00001: unique constraint (X) violated") << "Este registro já existe.";
    // The code is found wherever it stands in the text, not just at its start.
    QTest::newRow("code inside the text") << db::Variant("erro: ORA-00001") << "Este registro já existe.";
    QTest::newRow("unknown code") << db::Variant("ORA-00942: table or view does not exist") << general;
    // This code has a row in mensagem_erro, but the message in it is null. It has to end in the
    // general text like an unknown code, and not in a null answer.
    QTest::newRow("code without message") << db::Variant("ORA-01476: divisor is equal to zero") << general;
    // Without an ORA code the text is taken to be a message for the user already and comes back
    // unchanged.
    QTest::newRow("no code: the text itself") << db::Variant("Não foi possível iniciar a impressão")
                                              << "Não foi possível iniciar a impressão";
    QTest::newRow("null") << db::Variant() << general;
}

void PostgresObjectsTest::findsErrorMessages()
{
    QFETCH(db::Variant, text);
    QFETCH(QString, expected);
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT norva.pkg_erro__mensagem_erro(:TEXTO)"), {{"TEXTO", text}}),
             db::Variant(expected));
}

// Follows one login from before SET ROLE to after it. The same count of movements is refused first
// and answered later, so the right to read the tables comes from the role and not from the login.
void PostgresObjectsTest::reachesTablesOnlyThroughTheRole()
{
    // Opened by hand and not with userSession, which would set the role at once and hide the first
    // half of the test.
    db::PostgresConnection login(db::parsePostgresAddress(cluster->address()), QStringLiteral("ana"), anaPassword,
                                 server::postgresOracleWording());
    runStatement(login, QStringLiteral("CALL norva.abrir_sessao()"));
    // Before SET ROLE only what every user has: the session's own tables and the password check.
    QVERIFY(errorOf([&] { singleValue(login, QStringLiteral("SELECT COUNT(*) FROM norva_mat.movimento_estoque")); })
                .startsWith(u"ORA-01031"));
    // The routine is refused as well as the table, so a login without the role cannot ask about
    // companies either.
    QVERIFY(errorOf([&] { singleValue(login, QStringLiteral("SELECT norva.permissao_empresa(1)")); }).startsWith(u"ORA-01031"));
    runStatement(login, QStringLiteral("INSERT INTO pg_temp.norva_session VALUES ('ANTES', 'a', 1)"));
    runStatement(login, QStringLiteral("SET ROLE norva_user"));
    // The fixture has nine movements, eight of them for material 100; the ninth belongs to
    // material 200.
    QCOMPARE(singleValue(login, QStringLiteral("SELECT COUNT(*) FROM norva_mat.movimento_estoque WHERE codigo_material = 100")),
             db::Variant(8));
    // The private tables made before SET ROLE stay usable after it.
    runStatement(login, QStringLiteral("INSERT INTO pg_temp.norva_session VALUES ('DEPOIS', 'b', 2)"));
    // Sorted by n_value, 1 before 2, so the joined text has one possible order. It also shows that
    // the row written before SET ROLE is still readable after it.
    QCOMPARE(singleValue(login, QStringLiteral("SELECT string_agg(name, ',' ORDER BY n_value) FROM pg_temp.norva_session")),
             db::Variant("ANTES,DEPOIS"));
    // Opening the session again keeps its rows.
    runStatement(login, QStringLiteral("CALL norva.abrir_sessao()"));
    QCOMPARE(singleValue(login, QStringLiteral("SELECT COUNT(*) FROM pg_temp.norva_session")), db::Variant(2));
}

// Changes state in one of two open sessions and reads it in the other. Four kinds are covered:
// rows in a private table, the current company, the NLS settings and the pending accounting
// inconsistencies.
void PostgresObjectsTest::keepsSessionStateApart()
{
    runStatement(*ana, QStringLiteral("INSERT INTO pg_temp.norva_session VALUES ('CODIGO_MATERIAL', NULL, 100)"));
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT n_value FROM pg_temp.norva_session WHERE name = 'CODIGO_MATERIAL'")),
             db::Variant(100));
    // Both sessions use the same name, pg_temp.norva_session, but pg_temp means the temporary
    // schema of the session that asks, so bruno sees his own empty table.
    QCOMPARE(singleValue(*bruno, QStringLiteral("SELECT COUNT(*) FROM pg_temp.norva_session")), db::Variant(0));

    // Null until a company is set. This line needs a session in which no earlier test has called
    // pkg_norva__set_empresa.
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT norva.pkg_norva__get_empresa()")), db::Variant());
    runStatement(*ana, QStringLiteral("CALL norva.pkg_norva__set_empresa(:EMPRESA)"), {{"EMPRESA", 1}});
    runStatement(*bruno, QStringLiteral("CALL norva.pkg_norva__set_empresa(:EMPRESA)"), {{"EMPRESA", 2}});
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT norva.pkg_norva__get_empresa()")), db::Variant(1));
    QCOMPARE(singleValue(*bruno, QStringLiteral("SELECT norva.pkg_norva__get_empresa()")), db::Variant(2));
    // Setting null clears the company in bruno's session; the 1 set by ana has to survive it.
    runStatement(*bruno, QStringLiteral("CALL norva.pkg_norva__set_empresa(NULL)"));
    QCOMPARE(singleValue(*bruno, QStringLiteral("SELECT norva.pkg_norva__get_empresa()")), db::Variant());
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT norva.pkg_norva__get_empresa()")), db::Variant(1));

    runStatement(*ana, QStringLiteral("CALL norva.set_nls_parameters()"));
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT current_setting('norva.nls_date_format') || '|' || "
                                         "current_setting('norva.nls_date_language')")),
             db::Variant("DD/MM/YYYY|BRAZILIAN PORTUGUESE"));
    // The second argument makes current_setting answer null for a setting that does not exist.
    // Without it the query would fail in bruno's session, where set_nls_parameters was not called.
    QCOMPARE(singleValue(*bruno, QStringLiteral("SELECT current_setting('norva.nls_date_format', true)")), db::Variant());

    // Debit 10 against credit 20 makes the posting fail on purpose, which leaves one inconsistency
    // pending in ana's session. The wording of the error is checked in the next test; here it
    // matters only that there is one.
    QVERIFY(!errorOf([&] {
                 runStatement(*ana, QStringLiteral("CALL norva_fis.pkg_contabilizacao__contabiliza(1, '2026-05-02', 'NF 9', 10, 20)"));
             }).isEmpty());
    runStatement(*ana, QStringLiteral("CALL norva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
    // Both sessions ask for their pending inconsistencies to be written, and bruno, who posted
    // nothing, must get no row.
    runStatement(*bruno, QStringLiteral("CALL norva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT COUNT(*) FROM pg_temp.inconsistencia_contabilizacao")), db::Variant(1));
    QCOMPARE(singleValue(*bruno, QStringLiteral("SELECT COUNT(*) FROM pg_temp.inconsistencia_contabilizacao")), db::Variant(0));
    runStatement(*bruno, QStringLiteral("CALL norva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"));
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT COUNT(*) FROM pg_temp.inconsistencia_contabilizacao")), db::Variant(1));
    // Empties ana's table again, because the next test expects to find exactly one row there.
    runStatement(*ana, QStringLiteral("CALL norva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"));
}

// An error undoes what the failed statement wrote, yet the user still has to see why the posting
// failed. The test checks both halves: no entry reaches lancamento_contabil, while the reason
// stays pending in the session until grava_inconsistencia writes it to the private table.
void PostgresObjectsTest::keepsTheFailedPostingsInconsistencies()
{
    const QString post = QStringLiteral(
        "CALL norva_fis.pkg_contabilizacao__contabiliza(:EMPRESA, :DATA, :DOCUMENTO, :DEBITO, :CREDITO)");
    // Prepared once and run four times. Values bound earlier stay in place, so the later runs bind
    // again only the amounts that matter to them.
    const auto posting = ana->prepare(post);
    posting->bind(QStringLiteral("EMPRESA"), 1);
    posting->bind(QStringLiteral("DATA"), at(2026, 3, 5, 10, 30));
    posting->bind(QStringLiteral("DOCUMENTO"), QStringLiteral("NF 7"));
    posting->bind(QStringLiteral("DEBITO"), 100);
    posting->bind(QStringLiteral("CREDITO"), 90.5);
    QCOMPARE(errorOf([&] { posting->step(); }),
             QStringLiteral("ORA-20100: CTB_ONLINE - Contabilização inconsistente do documento NF 7."));
    // The entry itself must be gone: an unbalanced posting leaves nothing in the ledger.
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT COUNT(*) FROM norva_fis.lancamento_contabil WHERE documento = 'NF 7'")),
             db::Variant(0));

    runStatement(*ana, QStringLiteral("CALL norva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
    const auto rows = ana->prepare(QStringLiteral("SELECT * FROM pg_temp.inconsistencia_contabilizacao"));
    QVERIFY(rows->step());
    QCOMPARE(rows->value(0), db::Variant(1));
    // The posting was bound with 10:30, and the inconsistency keeps the day alone, at midnight.
    QCOMPARE(dayText(rows->value(1)), QStringLiteral("2026-03-05 00:00:00"));
    QCOMPARE(rows->value(2), db::Variant("NF 7"));
    QCOMPARE(rows->value(3), db::Variant("LANÇAMENTO CONTÁBIL"));
    QCOMPARE(rows->value(4), db::Variant("NF 7"));
    // Amounts are written with two decimals and a point, so 100 appears as 100.00 and 90.5 as
    // 90.50.
    QCOMPARE(rows->value(5), db::Variant("Débito (100.00) diferente do crédito (90.50) no documento NF 7."));
    QVERIFY(!rows->step());

    // Clearing has to empty the pending list as well as the table. The second grava_inconsistencia
    // proves it: had something stayed pending, a row would appear again and the count would be 1.
    runStatement(*ana, QStringLiteral("CALL norva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()"));
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT COUNT(*) FROM pg_temp.inconsistencia_contabilizacao")), db::Variant(0));
    runStatement(*ana, QStringLiteral("CALL norva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT COUNT(*) FROM pg_temp.inconsistencia_contabilizacao")), db::Variant(0));

    // The same entry fails again; a balanced one is posted and leaves nothing pending; a null
    // amount is not a number.
    posting->bind(QStringLiteral("DEBITO"), 100);
    QVERIFY(errorOf([&] { posting->step(); }).startsWith(u"ORA-20100"));
    // Debit and credit are now both 100, so this run succeeds. The failure just before it left an
    // inconsistency pending, and the count of 0 further down shows that it does not outlive the
    // successful posting.
    posting->bind(QStringLiteral("CREDITO"), 100);
    posting->step();
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT valor_debito FROM norva_fis.lancamento_contabil WHERE documento = 'NF 7'")),
             db::Variant(100));
    runStatement(*ana, QStringLiteral("CALL norva_fis.pkg_inconsistencia_contabil__grava_inconsistencia()"));
    QCOMPARE(singleValue(*ana, QStringLiteral("SELECT COUNT(*) FROM pg_temp.inconsistencia_contabilizacao")), db::Variant(0));
    // The credit is still 100 from the run before; only the debit becomes null.
    posting->bind(QStringLiteral("DEBITO"), db::Variant());
    QVERIFY(errorOf([&] { posting->step(); }).startsWith(u"ORA-01722"));
}

// The password of the role is proved without being sent: the server gives a challenge,
// roleChallengeAnswer works out an answer from it and the password, and the server replies 1 or 0.
// The test then varies one part at a time, the password, the answer, the role and the challenge,
// and each change has to give 0.
void PostgresObjectsTest::checksTheRolePassword()
{
    // A plain login with neither private tables nor role, since the check has to work before SET
    // ROLE.
    db::PostgresConnection login(db::parsePostgresAddress(cluster->address()), QStringLiteral("bruno"), brunoPassword,
                                 server::postgresOracleWording());
    const auto challenge = [&](const char *role) { return singleValue(login, QStringLiteral("SELECT norva.desafio_papel(:PAPEL)"), {{"PAPEL", role}}); };
    const QString check = QStringLiteral("SELECT norva.verifica_resposta_papel(:PAPEL, :DESAFIO, :RESPOSTA)");
    // The answer is computed here on the client, so the query carries the role, the challenge and
    // the answer, but not the password.
    const auto answered = [&](const char *role, const QString &given, const QString &password) {
        return singleValue(login, check, {{"PAPEL", role}, {"DESAFIO", given}, {"RESPOSTA", server::roleChallengeAnswer(given, password)}});
    };
    const QString given = challenge("NORVA_USER").toString();
    // "SALT:WHEN.PROCESS.START.RANDOM": 32 hex digits of salt, 32 of random.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}:[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9a-f]{32}$")).match(given).hasMatch(),
             qPrintable(given));
    QCOMPARE(answered("NORVA_USER", given, rolePassword), db::Variant(1));
    // Differs from the right password in one capital letter.
    QCOMPARE(answered("NORVA_USER", given, QStringLiteral("papel Secreto")), db::Variant(0));
    // A null answer gives 0 and not null, so a caller that tests for 1 or 0 gets a definite reply.
    QCOMPARE(singleValue(login, check, {{"PAPEL", "NORVA_USER"}, {"DESAFIO", given}, {"RESPOSTA", db::Variant()}}), db::Variant(0));
    QCOMPARE(answered("OUTRO_PAPEL", given, rolePassword), db::Variant(0));
    // An unknown role gets no challenge at all, and the answer is null and not an error.
    QCOMPARE(challenge("OUTRO_PAPEL"), db::Variant());
    // A challenge of another session (its process and start in the text), or one made up, proves
    // nothing here, even answered with the password.
    const QString salt = given.section(u':', 0, 0);
    const QString rest = given.section(u':', 1);
    // Rebuilds the challenge with the process number one higher and the other fields as they were:
    // "WHEN.41.START.RANDOM" becomes "WHEN.42.START.RANDOM". The answer is computed for the
    // changed text, so the refusal is due to the challenge and not to a mismatch.
    const QString otherProcess = rest.section(u'.', 0, 0) + u'.' + QString::number(rest.section(u'.', 1, 1).toInt() + 1) + u'.'
                                 + rest.section(u'.', 2);
    QCOMPARE(answered("NORVA_USER", salt + u':' + otherProcess, rolePassword), db::Variant(0));
    // The first field counts seconds, so taking 3600 from it dates the challenge one hour back.
    const QString anHourAgo = QString::number(rest.section(u'.', 0, 0).toLongLong() - 3600) + u'.' + rest.section(u'.', 1);
    QCOMPARE(answered("NORVA_USER", salt + u':' + anHourAgo, rolePassword), db::Variant(0));
    db::PostgresConnection another(db::parsePostgresAddress(cluster->address()), QStringLiteral("bruno"), brunoPassword,
                                   server::postgresOracleWording());
    // An unaltered challenge with the right answer, presented by the same user in a second
    // session. It is refused because it was issued to the first one.
    QCOMPARE(singleValue(another, check, {{"PAPEL", "NORVA_USER"}, {"DESAFIO", given}, {"RESPOSTA", server::roleChallengeAnswer(given, rolePassword)}}),
             db::Variant(0));
    // Only the salt and verifier are kept, and no user reads them, with the role set or not.
    QVERIFY(!singleValue(*admin, QStringLiteral("SELECT sal || verificador FROM norva.senha_papel")).toString().contains(rolePassword));
    // The first session has no role set and bruno's has norva_user, so both cases are covered.
    QVERIFY(errorOf([&] { singleValue(login, QStringLiteral("SELECT * FROM norva.senha_papel")); }).startsWith(u"ORA-01031"));
    QVERIFY(errorOf([&] { singleValue(*bruno, QStringLiteral("SELECT * FROM norva.senha_papel")); }).startsWith(u"ORA-01031"));

    // A new password counts at once, in a session that was already open. The challenge is asked
    // for again, this time with the role in lower case, which is accepted as the same name.
    server::setPostgresRolePassword(*admin, QStringLiteral("outra senha"));
    const QString next = challenge("norva_user").toString();
    QCOMPARE(answered("norva_user", next, rolePassword), db::Variant(0));
    QCOMPARE(answered("norva_user", next, QStringLiteral("outra senha")), db::Variant(1));
    // Puts the role's first password back, as the cluster is shared with the other tests.
    server::setPostgresRolePassword(*admin, rolePassword);
}

void PostgresObjectsTest::logsUsersInWithTheirPasswords()
{
    const db::PostgresAddress address = db::parsePostgresAddress(cluster->address());
    // The login is typed in lower case, while sessionUser answers in capitals, the form
    // usuario_empresa uses.
    QCOMPARE(db::PostgresConnection(address, QStringLiteral("ana"), anaPassword).sessionUser(), QStringLiteral("ANA"));
    // The password from the first addPostgresUser call in initTestCase, which the second call
    // replaced.
    QVERIFY(errorOf([&] { db::PostgresConnection(address, QStringLiteral("ana"), QStringLiteral("a primeira senha"), server::postgresOracleWording()); })
                .startsWith(u"ORA-01017"));
    QVERIFY(errorOf([&] { db::PostgresConnection(address, QStringLiteral("bruno"), anaPassword, server::postgresOracleWording()); }).startsWith(u"ORA-01017"));
    // The server keeps a SCRAM verifier, never the password.
    QCOMPARE(singleValue(*admin, QStringLiteral("SELECT left(rolpassword, 14) FROM pg_authid WHERE rolname = 'ana'")),
             db::Variant("SCRAM-SHA-256$"));
    // Without inheritance, a member of a role gets its rights only after SET ROLE. This is what
    // makes the refusals in reachesTablesOnlyThroughTheRole possible. The boolean false arrives as
    // 0.
    QCOMPARE(singleValue(*admin, QStringLiteral("SELECT rolinherit FROM pg_roles WHERE rolname = 'ana'")), db::Variant(0));
    // A name the server treats as a keyword is still a plain user name.
    server::addPostgresUser(*admin, QStringLiteral("USER"), QStringLiteral("senha do user"));
    QCOMPARE(db::PostgresConnection(address, QStringLiteral("user"), QStringLiteral("senha do user")).sessionUser(),
             QStringLiteral("USER"));
}

// The expected texts are only the start of each message. Names are judged before the password: the
// rows with a bad name have one, "x", and the row without a password has a good name.
void PostgresObjectsTest::refusesBadUserNames_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    const QString badName = QStringLiteral("Nome de usuário inválido");
    QTest::newRow("empty") << "" << "x" << badName;
    QTest::newRow("hyphen") << "ana-maria" << "x" << badName;
    // The quote would end a quoted name and let the rest run as SQL, so the whole name is refused
    // and not escaped.
    QTest::newRow("quote") << "ana\"; DROP ROLE ana; --" << "x" << badName;
    QTest::newRow("digit first") << "1ana" << "x" << badName;
    QTest::newRow("accent") << "joão" << "x" << badName;
    // Letters alone, which would be fine in a shorter name; 31 of them are already too many.
    QTest::newRow("too long") << QString(31, u'a') << "x" << badName;
    QTest::newRow("the role") << "NORVA_USER" << "x" << "O nome NORVA_USER é reservado";
    // The administrator exists already, and addPostgresUser gives an existing user a new password.
    // Without this refusal the call would change the account the tests use to manage the cluster.
    QTest::newRow("the administrator") << support::PostgresCluster::adminUser() << "x" << "NORVA_ADMIN é um administrador";
    QTest::newRow("no password") << "carla" << "" << "Informe a senha do usuário CARLA.";
}

// Runs through admin, which has the right to create users, so a refusal comes from the check of
// the name or password. The new connection at the end shows that the administrator can still log
// in afterwards.
void PostgresObjectsTest::refusesBadUserNames()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    const QString error = errorOf([&] { server::addPostgresUser(*admin, user, password); });
    QVERIFY2(error.startsWith(expected), qPrintable(error));
    // The administrator keeps its password.
    QVERIFY(cluster->connect());
}

// Sends values through copyRows that are easily damaged on the way: control characters,
// backslashes, quotes, accents, nulls and bytes that are not text. It then checks that a copy that
// fails halfway leaves no rows.
void PostgresObjectsTest::copiesAwkwardValues()
{
    // The width of t matters: the refused row further down has 41 characters, one more than fits.
    runStatement(*admin, QStringLiteral("CREATE TABLE copia (n numeric, t varchar(40), d timestamp(0), b bytea)"));
    // The length is given because the first byte is zero, and a constructor without it would stop
    // there and make an empty array. The five bytes are zero, backslash, tab, newline and 0xff.
    const QByteArray bytes("\x00\\\t\n\xff", 5);
    // The second row holds \N as ordinary text. PostgreSQL's COPY uses the same two characters for
    // null in its text format, so it has to come back as text while its neighbours come back as
    // null. The third row has an empty byte array, which must not turn into null either.
    const std::vector<std::vector<db::Variant>> rows = {
        {1.5, QStringLiteral("tab\there\nnova linha\\barra\r"), at(2026, 12, 15, 9, 30), db::Variant::fromBytes(bytes)},
        {db::Variant(), QStringLiteral("\\N"), db::Variant(), db::Variant()},
        {-0.1, QStringLiteral("Ação \"aspas\" 'plicas'"), at(1899, 12, 30), db::Variant::fromBytes({})},
    };
    size_t next = 0;
    // The source is called for one row at a time: it fills row and returns true, or returns false
    // when nothing is left. The counter next lives outside the lambda, so it has to be set to 0
    // before another copy.
    admin->copyRows(QStringLiteral("copia"), {QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("b")},
                    [&](std::vector<db::Variant> &row) {
                        if (next == rows.size())
                            return false;
                        row = rows[next++];
                        return true;
                    });
    // Sorted by n, the rows come back as -0.1, 1.5 and null, which is the third, the first and the
    // second of the list above.
    const auto select = admin->prepare(QStringLiteral("SELECT n, t, d, b FROM copia ORDER BY n NULLS LAST"));
    QVERIFY(select->step());
    QCOMPARE(select->value(0), db::Variant(-0.1));
    QCOMPARE(select->value(1), db::Variant("Ação \"aspas\" 'plicas'"));
    QCOMPARE(dayText(select->value(2)), QStringLiteral("1899-12-30 00:00:00"));
    QCOMPARE(select->value(3), db::Variant::fromBytes({}));
    QVERIFY(select->step());
    QCOMPARE(select->value(1), db::Variant("tab\there\nnova linha\\barra\r"));
    QCOMPARE(dayText(select->value(2)), QStringLiteral("2026-12-15 09:30:00"));
    QCOMPARE(select->value(3), db::Variant::fromBytes(bytes));
    QVERIFY(select->step());
    QVERIFY(select->value(0).isNull());
    QCOMPARE(select->value(1), db::Variant("\\N"));
    QVERIFY(select->value(2).isNull());
    QVERIFY(select->value(3).isNull());
    QVERIFY(!select->step());

    // A row the server refuses leaves none of the copy behind; so does a failing source.
    next = 0;
    // The first row is acceptable and the second is too long for t. If the copy were not undone as
    // a whole, the row with 2 would remain and the count below would be 4.
    const std::vector<std::vector<db::Variant>> refused = {{2, QStringLiteral("ok"), db::Variant(), db::Variant()},
                                                           {3, QString(41, u'x'), db::Variant(), db::Variant()}};
    QVERIFY(errorOf([&] {
                admin->copyRows(QStringLiteral("copia"), {QStringLiteral("n"), QStringLiteral("t"), QStringLiteral("d"),
                                                          QStringLiteral("b")},
                                [&](std::vector<db::Variant> &row) {
                                    if (next == refused.size())
                                        return false;
                                    row = refused[next++];
                                    return true;
                                });
            }).startsWith(u"ORA-12899"));
    QVERIFY(errorOf([&] {
                // The return type is written out because the lambda only throws; it would
                // otherwise be deduced as void. The row is filled before the error, so there is
                // data at hand that must not be stored.
                admin->copyRows(QStringLiteral("copia"), {QStringLiteral("n")}, [&](std::vector<db::Variant> &row) -> bool {
                    row = {4};
                    throw db::Error(QStringLiteral("fonte indisponível"));
                });
            }) == u"fonte indisponível");
    // The three rows of the first copy and nothing from the two that failed.
    QCOMPARE(singleValue(*admin, QStringLiteral("SELECT COUNT(*) FROM copia")), db::Variant(3));
    runStatement(*admin, QStringLiteral("DROP TABLE copia"));
}

// Builds the demo data twice, in PostgreSQL and in the embedded server, and compares the row
// counts table by table and a few values. Seed, user and last day are fixed, so both runs start
// from the same input and the dates checked below do not move with the calendar.
void PostgresObjectsTest::copiesTheDemoData()
{
    const quint32 seed = 7;
    const QDate lastDay(2026, 11, 30);
    // A separate database keeps the fixture's rows out of the counts. Schemas belong to one
    // database, so they have to be installed again in this one.
    cluster->run({QStringLiteral("CREATE DATABASE demo")});
    const auto demo = cluster->connect(QStringLiteral("demo"));
    server::installPostgresSchemas(*demo);
    std::vector<int> reported;
    server::addPostgresDemoData(*demo, seed, QStringLiteral("norva"), lastDay, [&](int percent) { reported.push_back(percent); });
    // Progress may repeat a value but must not go back, and the last report has to be 100.
    QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    QCOMPARE(reported.back(), 100);
    // The copy moves the progress on too (it starts where making the rows ends, at 60).
    QVERIFY(std::count_if(reported.begin(), reported.end(), [](int percent) { return percent > 60 && percent < 100; }) >= 10);

    // The embedded server made with the same seed and day holds the same rows.
    QTemporaryDir folder;
    // A path inside the temporary folder, which QTemporaryDir removes with its contents when the
    // test ends.
    const QString directory = folder.filePath(QStringLiteral("servidor"));
    const server::Credentials credentials = server::Server::create(directory, QStringLiteral("norva"));
    const auto embedded = server::Server::open(directory).connectAsOwner(credentials.user);
    server::addDemoData(embedded->handle(), seed, credentials.user, lastDay);
    for (const char *table : {"NORVA.USUARIO_EMPRESA", "NORVA.MENSAGEM_ERRO", "NORVA_MAT.ALMOXARIFADO", "NORVA_MAT.FAMILIA",
                              "NORVA_MAT.MATERIAL", "NORVA_MAT.ESTOQUE", "NORVA_MAT.PARAMETRO_MATERIAIS",
                              "NORVA_MAT.MOVIMENTO_ESTOQUE", "NORVA_FIS.EMPRESA", "NORVA_FIS.LANCAMENTO_CONTABIL"}) {
        // The names are written in capitals for the embedded server, and the whole query is put in
        // lower case for PostgreSQL.
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table));
        QCOMPARE(singleValue(*demo, count.toLower()), singleValue(*embedded, count));
    }
    // The user was passed as "norva" and is stored as NORVA, with companies 1 and 2 and not the
    // third.
    QCOMPARE(singleValue(*demo, QStringLiteral("SELECT string_agg(usuario || ':' || codigo_empresa, ',' ORDER BY codigo_empresa)"
                                          " FROM norva.usuario_empresa")),
             db::Variant("NORVA:1,NORVA:2"));
    QCOMPARE(singleValue(*demo, QStringLiteral("SELECT razao_social FROM norva_fis.empresa WHERE codigo_empresa = 2")),
             db::Variant("Norva Comércio de Tintas S.A."));
    // The logo is binary, so equal values show that its bytes passed through the copy unchanged.
    QCOMPARE(singleValue(*demo, QStringLiteral("SELECT logotipo FROM norva_fis.empresa WHERE codigo_empresa = 3")),
             singleValue(*embedded, QStringLiteral("SELECT LOGOTIPO FROM NORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 3")));
    // Movements span three years up to the last day: the opening entries on 01/12/2023, issues at 09:00.
    QCOMPARE(dayText(singleValue(*demo, QStringLiteral("SELECT min(data) FROM norva_mat.movimento_estoque"))),
             QStringLiteral("2023-12-01 00:00:00"));
    // The cast drops the time, so a movement at 09:00 on the last day counts as that day. The
    // comparison is done in the server and its true arrives as 1.
    QCOMPARE(singleValue(*demo, QStringLiteral("SELECT max(data)::date = '2026-11-30' FROM norva_mat.movimento_estoque")),
             db::Variant(1));
    QCOMPARE(singleValue(*demo, QStringLiteral("SELECT COUNT(*) FROM norva_mat.movimento_estoque"
                                          " WHERE tipo_movimento = 'S' AND data::time <> '09:00'")),
             db::Variant(0));
    // A second run would duplicate keys: it fails and leaves the rows as they were.
    const db::Variant movements = singleValue(*demo, QStringLiteral("SELECT COUNT(*) FROM norva_mat.movimento_estoque"));
    // The progress function is left empty here, and an error of some kind is all that is required.
    // The count taken before shows that the failed run added no movements.
    QVERIFY(!errorOf([&] { server::addPostgresDemoData(*demo, seed, QStringLiteral("norva"), lastDay, {}); }).isEmpty());
    QCOMPARE(singleValue(*demo, QStringLiteral("SELECT COUNT(*) FROM norva_mat.movimento_estoque")), movements);
}

QTEST_GUILESS_MAIN(PostgresObjectsTest)
#include "tst_postgres_objects.moc"
