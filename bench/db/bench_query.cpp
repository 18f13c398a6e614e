// Reading rows through db::Query against a bare sqlite3_step loop over the same statement, and
// the time to open a query over a million rows and read its first twenty.
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "server/sqlite/SqliteConnection.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>

namespace {

// BareSqliteStep and ThroughQuery run this same text, so their times differ by the way rows are
// read and not by the SQL. Both pick columns by position, so a change in the column order must be
// carried into them.
const char *const wideSelect = "select codigo, nome, custo, quantidade, unidade from material";

// Members are destroyed in reverse order: the database, which was given the bare connection
// pointer, goes first, then the connection, and last the folder that holds its file.
struct Fixture {
    QTemporaryDir folder;
    std::unique_ptr<server::SqliteConnection> connection;
    db::Database database;

    Fixture()
    {
        connection = std::make_unique<server::SqliteConnection>(folder.filePath(QStringLiteral("bench.db")));
        // The recursion starts at 1 and adds a row while x < 100000, so the last row has codigo
        // 100000 and custo 150000. The item counts of both reading benchmarks repeat this 100000
        // and must change with it.
        connection->execute(QStringLiteral(
            "create table material (codigo number, nome varchar(40), custo number, quantidade number, unidade varchar(4));"
            "insert into material with recursive n(x) as (select 1 union all select x + 1 from n where x < 100000)"
            " select x, 'Material numero ' || x, x * 1.5, x % 97, 'UN' from n;"));
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.attachHandle(connection.get());
    }
};

Fixture &fixture()
{
    // Built on the first call; each benchmark makes that call before its loop, which keeps loading
    // the table out of the timing.
    static Fixture shared;
    return shared;
}

struct Row {
    double codigo, custo, quantidade;
    std::string nome, unidade;
};

void BareSqliteStep(benchmark::State &state)
{
    sqlite3 *handle = fixture().connection->handle();
    for (auto _ : state) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(handle, wideSelect, -1, &statement, nullptr);
        std::vector<Row> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Row lists its numbers before its texts, hence the column order 0, 2, 3, 1, 4.
            // SQLite's text pointers last only until the next step, so the strings copy them.
            rows.push_back({sqlite3_column_double(statement, 0), sqlite3_column_double(statement, 2),
                            sqlite3_column_double(statement, 3),
                            reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)),
                            reinterpret_cast<const char *>(sqlite3_column_text(statement, 4))});
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

void ThroughQuery(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(QString::fromLatin1(wideSelect));
        query.setRowsetSize(200);
        query.open();
        double total = 0;
        while (!query.eof()) {
            total += query.field(0).asFloat();
            query.next();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

void OpenMillionRowsReadTwenty(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 1000000)"
                                    " select x, 'linha ' || x from n"));
        query.open();
        // The query opens on row 1, so twenty steps leave it on row 21 and the value read below is
        // 21.
        for (int row = 0; row < 20; ++row)
            query.next();
        benchmark::DoNotOptimize(query.field(0).asFloat());
    }
}

} // namespace

BENCHMARK(BareSqliteStep)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenMillionRowsReadTwenty)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
