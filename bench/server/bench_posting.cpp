// Posting: a bulk insert of 1,000,000 stock movements (1,000 materials × 2 warehouses × 500 days,
// in date order, as a migration loads them) into an empty server, with the kept month-end balances
// (the server's triggers on) and without them (the triggers dropped or disabled), on the embedded
// server and on a throw-away PostgreSQL cluster. Each run starts from an empty movements table.
// The embedded server is measured three ways: kept=0 without the balances, kept=1 with the
// trigger that keeps them row by row, kept=2 through the bulk load (server::MovementLoad), which
// makes them once at the end.
#include "platform/db/Error.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "server/Server.h"
#include "server/SuiteServer.h"
#include "server/postgres/AdminStatements.h"
#include "server/sqlite/MovementLoad.h"
#include "server/sqlite/SqliteConnection.h"
#include "tests/support/PostgresCluster.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int materials = 1000;
constexpr int days = 500;

// The day count of 01/01/2025 (days since 30/12/1899).
constexpr double firstDay = 45658;

// The movement of a day, material and warehouse: an entry of 30 every third day, else an issue.
struct Movement {
    bool entry = false;
    double date = 0;
    double quantity = 0;
};

Movement movementOf(int day, int material)
{
    const bool entry = (day + material) % 3 == 0;
    return {entry, firstDay + day + 0.375, entry ? 30.0 : 1.0 + material % 7};
}

void postEmbedded(benchmark::State &state)
{
    const int way = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir directory;
        const QString folder = directory.filePath(QStringLiteral("servidor"));
        const server::Credentials credentials = server::createSuiteServer(folder, QStringLiteral("NORVA"));
        auto session = server::Server::open(folder).connectAsOwner(credentials.user);
        sqlite3 *database = session->handle();
        if (way == 0)
            server::executeSqlite(database, "DROP TRIGGER NORVA_MAT.MOVIMENTO_ESTOQUE_SALDO_INCLUI");
        sqlite3_stmt *prepared = nullptr;
        sqlite3_prepare_v2(database, "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE VALUES (?1, ?2, ?3, ?4, ?5)", -1, &prepared, nullptr);
        server::SqliteStatementHandle insert(prepared);
        state.ResumeTiming();
        if (way == 2) {
            server::MovementLoad load(database);
            for (int day = 0; day < days; ++day)
                for (int material = 1; material <= materials; ++material)
                    for (int warehouse = 11; warehouse <= 12; ++warehouse) {
                        const Movement movement = movementOf(day, material);
                        load.add(material, warehouse, movement.date, movement.entry ? 'E' : 'S', movement.quantity);
                    }
            load.finish();
            continue;
        }
        server::executeSqlite(database, "BEGIN");
        for (int day = 0; day < days; ++day)
            for (int material = 1; material <= materials; ++material)
                for (int warehouse = 11; warehouse <= 12; ++warehouse) {
                    const Movement movement = movementOf(day, material);
                    sqlite3_bind_double(prepared, 1, material);
                    sqlite3_bind_double(prepared, 2, warehouse);
                    sqlite3_bind_double(prepared, 3, movement.date);
                    sqlite3_bind_text(prepared, 4, movement.entry ? "E" : "S", 1, SQLITE_STATIC);
                    sqlite3_bind_double(prepared, 5, movement.quantity);
                    if (sqlite3_step(prepared) != SQLITE_DONE)
                        throw std::runtime_error(sqlite3_errmsg(database));
                    sqlite3_reset(prepared);
                }
        server::executeSqlite(database, "COMMIT");
    }
    state.counters["movements"] = double(materials) * 2 * days;
}
BENCHMARK(postEmbedded)->Arg(0)->Arg(1)->Arg(2)->ArgName("kept")->Unit(benchmark::kMillisecond)->Iterations(2);

struct PostgresServer {
    support::PostgresCluster cluster;
    std::unique_ptr<db::PostgresConnection> admin;
    QTemporaryDir directory;

    PostgresServer()
    {
        if (!cluster.ready())
            throw std::runtime_error(cluster.failure().toStdString());
        qputenv("XDG_CONFIG_HOME", directory.filePath(QStringLiteral("config")).toUtf8());
        qputenv("PGPASSWORD", cluster.adminPassword().toUtf8());
        cluster.run({QStringLiteral("CREATE DATABASE posting")});
        server::createSuiteServer(cluster.address(QStringLiteral("posting")), QStringLiteral("NORVA"));
        admin = cluster.connect(QStringLiteral("posting"));
    }
    static PostgresServer &instance()
    {
        static PostgresServer server;
        return server;
    }
};

// One INSERT … SELECT of the million movements, as a bulk load sends them.
void postPostgres(benchmark::State &state)
{
    const bool kept = state.range(0) == 1;
    PostgresServer &server = PostgresServer::instance();
    db::PostgresConnection &admin = *server.admin;
    for (auto _ : state) {
        state.PauseTiming();
        server::runStatement(admin, QStringLiteral("TRUNCATE norva_mat.movimento_estoque, norva_mat.saldo_mensal, "
                                                   "norva_mat.saldo_mensal_posicao"));
        server::runStatement(admin, kept ? QStringLiteral("ALTER TABLE norva_mat.movimento_estoque ENABLE TRIGGER USER")
                                         : QStringLiteral("ALTER TABLE norva_mat.movimento_estoque DISABLE TRIGGER USER"));
        server::runStatement(admin, QStringLiteral("CHECKPOINT"));
        state.ResumeTiming();
        server::runStatement(admin, QStringLiteral(
            "INSERT INTO norva_mat.movimento_estoque "
            "SELECT m, w, timestamp '2025-01-01 09:00' + d * interval '1 day', "
            "       CASE WHEN (d + m) % 3 = 0 THEN 'E' ELSE 'S' END, CASE WHEN (d + m) % 3 = 0 THEN 30 ELSE 1 + m % 7 END "
            "  FROM generate_series(0, %1) d, generate_series(1, %2) m, generate_series(11, 12) w")
                                        .arg(days - 1).arg(materials));
    }
    server::runStatement(admin, QStringLiteral("ALTER TABLE norva_mat.movimento_estoque ENABLE TRIGGER USER"));
    state.counters["movements"] = double(materials) * 2 * days;
}
BENCHMARK(postPostgres)->Arg(0)->Arg(1)->ArgName("kept")->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
