#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/report/DetailPrefetch.h"
#include "tests/support/RecordingConnection.h"
#include "tests/support/TestServer.h"
#include "server/sqlite/OracleConnection.h"
#include "server/sqlite/SqliteConnection.h"

#include <QtTest>

using namespace report;

namespace {

// Materials by family, ordered: families 1 (two materials), 2, 3, 4 (three materials) and 5.
// The group statement divides by (family - 3): family 3's group fails with ORA-01476.
const QString groupSql = QStringLiteral(
    "SELECT NOME, 12 / (CODIGO_FAMILIA - 3) QUOCIENTE, TO_CHAR(TO_DATE('15/03/2024'), 'MON') MES, TRIM(USER) USUARIO"
    " FROM NORVA_MAT.FAMILIA WHERE CODIGO_FAMILIA = :FAMILIA");

} // namespace

// A report's group query read ahead on a sibling session: the same rows in the same order, failures
// where they belong, and the report's own session when there is no sibling or the run has ended.
class DetailPrefetchTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsEachGroupAheadOnASibling_data();
    void readsEachGroupAheadOnASibling();
    void stopsWhenTheDriverCloses();
    void readsOnTheReportsSessionWhileItHoldsUncommittedChanges();

private:
    // Walks the driver as a report does, opening the group query at each new family; one line per
    // group: its rows, or the error its open threw.
    QStringList walkGroups();

    std::unique_ptr<support::TestServer> norva;
    std::unique_ptr<support::RecordingConnection> link;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> driver, group;
};

void DetailPrefetchTest::init()
{
    norva = std::make_unique<support::TestServer>();
    QStringList fixture;
    for (int family = 1; family <= 5; ++family)
        fixture << QStringLiteral("insert into norva_mat.familia values (%1, 'Família %1')").arg(family);
    int code = 0;
    for (int family : {1, 1, 2, 3, 4, 4, 4, 5})
        fixture << QStringLiteral("insert into norva_mat.material values (%1, 'Material %1', %2, 'M', 30, 1)").arg(++code).arg(family);
    norva->run(fixture);
    link = std::make_unique<support::RecordingConnection>(norva->session());
    database = std::make_unique<db::Database>();
    database->setDatabaseName(QStringLiteral("Prefetch"));
    database->attachHandle(link.get());
    driver = std::make_unique<db::Query>(QStringLiteral("Prefetch"));
    driver->setSql(QStringLiteral("SELECT CODIGO_FAMILIA FROM NORVA_MAT.MATERIAL ORDER BY CODIGO_FAMILIA, CODIGO_MATERIAL"));
    driver->setRowsetSize(3); // the prefetch must fetch driver rows beyond the first row set
    group = std::make_unique<db::Query>(QStringLiteral("Prefetch"));
    group->setSql(groupSql);
}

void DetailPrefetchTest::cleanup()
{
    group.reset();
    driver.reset();
    database.reset();
    link.reset();
    norva.reset();
}

QStringList DetailPrefetchTest::walkGroups()
{
    QStringList lines;
    db::Variant previous;
    for (driver->first(); !driver->eof(); driver->next()) {
        const db::Variant family = driver->field(0).value();
        if (family == previous)
            continue;
        previous = family;
        group->close();
        group->paramByName(QStringLiteral("FAMILIA")).setValue(family);
        try {
            group->open();
            QStringList values;
            for (int column = 0; column < group->fieldCount(); ++column)
                values << group->field(column).value().toString();
            lines << values.join(QLatin1Char('|'));
        } catch (const db::Error &error) {
            lines << error.message();
        }
    }
    return lines;
}

void DetailPrefetchTest::readsEachGroupAheadOnASibling_data()
{
    QTest::addColumn<bool>("siblings");
    QTest::addColumn<int>("ahead");
    QTest::newRow("no sibling: the report's session") << false << 4;
    QTest::newRow("one group ahead") << true << 1;
    QTest::newRow("four groups ahead") << true << 4;
}

void DetailPrefetchTest::readsEachGroupAheadOnASibling()
{
    QFETCH(bool, siblings);
    QFETCH(int, ahead);
    link->offerSiblings(siblings);
    driver->open();
    DetailPrefetch prefetch(*driver, *group, QStringLiteral("CODIGO_FAMILIA"), [this](int row) {
        return db::StatementPrefetch::Parameters{{QStringLiteral("familia"), driver->rowValue(row, 0)}};
    }, ahead);
    QCOMPARE(prefetch.running(), siblings);
    const QStringList expected{QStringLiteral("Família 1|-6|MAR|NORVA"), QStringLiteral("Família 2|-12|MAR|NORVA"),
                               QStringLiteral("ORA-01476: divisor is equal to zero"), QStringLiteral("Família 4|12|MAR|NORVA"),
                               QStringLiteral("Família 5|6|MAR|NORVA")};
    QCOMPARE(walkGroups(), expected);
    // Each group ran once, on the sibling when there was one and on the report's session otherwise.
    QCOMPARE(link->siblingStatements().filter(QStringLiteral("QUOCIENTE")).size(), siblings ? 5 : 0);
    QCOMPARE(link->statements().filter(QStringLiteral("QUOCIENTE")).size(), siblings ? 0 : 5);
}

void DetailPrefetchTest::stopsWhenTheDriverCloses()
{
    link->offerSiblings(true);
    driver->open();
    DetailPrefetch prefetch(*driver, *group, QStringLiteral("CODIGO_FAMILIA"), [this](int row) {
        return db::StatementPrefetch::Parameters{{QStringLiteral("FAMILIA"), driver->rowValue(row, 0)}};
    }, 2);
    group->paramByName(QStringLiteral("FAMILIA")).setFloat(1);
    group->open();
    QCOMPARE(group->field(0).value().toString(), QStringLiteral("Família 1"));
    driver->close(); // the report ended (or was cancelled)
    QVERIFY(!prefetch.running());
    QVERIFY(!group->statementSource);
    group->close();
    group->paramByName(QStringLiteral("FAMILIA")).setFloat(2);
    group->open();
    QCOMPARE(group->field(0).value().toString(), QStringLiteral("Família 2"));
    QCOMPARE(link->statements().filter(QStringLiteral("QUOCIENTE")).size(), 1); // family 2, on the report's own session
}

// A report's session with a change it has not committed: the groups are read on that session,
// which sees the change (a sibling would read the committed name).
void DetailPrefetchTest::readsOnTheReportsSessionWhileItHoldsUncommittedChanges()
{
    link->offerSiblings(true);
    sqlite3 *handle = dynamic_cast<server::OracleConnection &>(norva->session()).handle();
    server::executeSqlite(handle, "BEGIN; UPDATE NORVA_MAT.FAMILIA SET NOME = 'Ainda não gravada' WHERE CODIGO_FAMILIA = 2");
    driver->open();
    DetailPrefetch prefetch(*driver, *group, QStringLiteral("CODIGO_FAMILIA"), [&](int row) {
        return db::StatementPrefetch::Parameters{{QStringLiteral("FAMILIA"), driver->rowValue(row, 0)}};
    });
    QVERIFY(!prefetch.running());
    QVERIFY(walkGroups().value(1).startsWith(QStringLiteral("Ainda não gravada|")));
    QVERIFY(link->siblingStatements().isEmpty());
    server::executeSqlite(handle, "ROLLBACK");
}

QTEST_GUILESS_MAIN(DetailPrefetchTest)
#include "tst_detail_prefetch.moc"
