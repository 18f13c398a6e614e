// The monthly series statement as the report runs it: one statement per material, 12 months, on
// the demo server. Reports the whole run for 1,000 materials and the part spent translating.
//
// The server: NORVA_BENCH_SERVER names an existing demo server to reuse (a folder or a
// postgresql:// address); otherwise one is made (seed 1, movements to 30/11/2026): embedded, or on
// a throw-away PostgreSQL cluster when NORVA_BENCH_POSTGRES=1. NORVA_BENCH_YEARS (default 3) gives
// the years of movements, NORVA_BENCH_DENSITY (default 1) that many copies of each movement (each
// a quarter of an hour after the one before), for the cost of long and dense histories.
#include "ModuleStatements.h"

#include "platform/db/StatementPrefetch.h"
#include "server/dialect/OracleDialect.h"
#include "server/dialect/TranslationCache.h"
#include "server/Server.h"
#include "server/SuiteServer.h"
#include "server/postgres/AdminStatements.h"
#include "tests/support/PostgresCluster.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct DemoServer {
    QTemporaryDir directory;
    std::unique_ptr<support::PostgresCluster> cluster;
    std::unique_ptr<db::Connection> session;
    std::vector<std::pair<double, double>> positions; // material, warehouse

    DemoServer()
    {
        QString serverName = qEnvironmentVariable("NORVA_BENCH_SERVER");
        if (serverName.isEmpty()) {
            serverName = directory.filePath(QStringLiteral("demo"));
            if (qEnvironmentVariable("NORVA_BENCH_POSTGRES") == u"1") {
                cluster = std::make_unique<support::PostgresCluster>();
                if (!cluster->ready())
                    throw std::runtime_error(cluster->failure().toStdString());
                qputenv("XDG_CONFIG_HOME", directory.filePath(QStringLiteral("config")).toUtf8());
                qputenv("PGPASSWORD", cluster->adminPassword().toUtf8());
                cluster->run({QStringLiteral("CREATE DATABASE demo")});
                serverName = cluster->address(QStringLiteral("demo"));
            }
            const int years = qEnvironmentVariableIntValue("NORVA_BENCH_YEARS");
            const server::Credentials credentials = server::createSuiteServer(serverName, QStringLiteral("NORVA"));
            server::addSuiteDemoData(serverName, credentials, 1, QDate(2026, 11, 30), {}, 2000,
                                     years > 0 ? years : 3); // fixed, for figures that compare
            const int density = qEnvironmentVariableIntValue("NORVA_BENCH_DENSITY");
            if (density > 1) {
                auto owner = server::connectAsTool(serverName, QString());
                server::runStatement(*owner, QStringLiteral(
                    "INSERT INTO NORVA_MAT.MOVIMENTO_ESTOQUE SELECT M.CODIGO_MATERIAL, M.CODIGO_ALMOXARIFADO, "
                    "M.DATA + C.N / 96, M.TIPO_MOVIMENTO, M.QUANTIDADE FROM NORVA_MAT.MOVIMENTO_ESTOQUE M, "
                    "(SELECT LEVEL N FROM DUAL CONNECT BY LEVEL <= %1) C").arg(density - 1));
            }
        }
        session = server::connectAsTool(serverName, QString());
        auto driver = session->prepare(statements::stockPositions());
        driver->bind(QStringLiteral("CODIGO_EMPRESA"), 1.0);
        driver->bind(QStringLiteral("CODIGO_ALMOXARIFADO"), 0.0);
        driver->bind(QStringLiteral("CODIGO_FAMILIA"), 0.0);
        driver->bind(QStringLiteral("CODIGO_MATERIAL"), 0.0);
        double previous = -1;
        while (driver->step() && positions.size() < 1000) {
            const double material = driver->value(0).toNumber();
            if (material != previous)
                positions.emplace_back(material, driver->value(1).toNumber());
            previous = material;
        }
    }

    static DemoServer &instance()
    {
        static DemoServer server;
        return server;
    }
};

db::StatementPrefetch::Parameters seriesParameters(double material, double warehouse)
{
    return {{QStringLiteral("DATA_INICIO"), db::Variant(db::DateTime::fromParts(2025, 12, 1))},
            {QStringLiteral("DATA_FINAL"), db::Variant(db::DateTime::fromParts(2026, 11, 30))},
            {QStringLiteral("CODIGO_EMPRESA"), 1.0},
            {QStringLiteral("CODIGO_ALMOXARIFADO"), warehouse},
            {QStringLiteral("CODIGO_FAMILIA"), 0.0},
            {QStringLiteral("CODIGO_MATERIAL"), material}};
}

// Reads a material's series to its end, as the report does; throws unless it has 12 months.
void readSeries(db::Statement &statement)
{
    int rows = 0;
    while (statement.step()) {
        for (int column = 0; column < statement.columnCount(); ++column)
            benchmark::DoNotOptimize(statement.value(column));
        ++rows;
    }
    if (rows != 12)
        throw std::runtime_error("expected 12 months");
}

void runSeries(db::Connection &session, double material, double warehouse)
{
    auto statement = session.prepare(statements::series());
    for (const auto &[name, value] : seriesParameters(material, warehouse))
        statement->bind(name, value);
    readSeries(*statement);
}

// 1,000 materials × 12 months, one statement per material.
void seriesForThousandMaterials(benchmark::State &state)
{
    DemoServer &demo = DemoServer::instance();
    for (auto _ : state)
        for (const auto &[material, warehouse] : demo.positions)
            runSeries(*demo.session, material, warehouse);
    state.counters["materials"] = double(demo.positions.size());
    state.counters["movements"] = server::singleValue(*demo.session, QStringLiteral("SELECT COUNT(*) FROM NORVA_MAT.MOVIMENTO_ESTOQUE")).toNumber();
}
BENCHMARK(seriesForThousandMaterials)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same through the report's read-ahead, on a session of its own: every material queued at once
// and taken in order; the argument is how many runs may go ahead (a batch on PostgreSQL's
// pipeline). The CPU time is the process's, the read-ahead's thread included.
void seriesReadAheadForThousandMaterials(benchmark::State &state)
{
    DemoServer &demo = DemoServer::instance();
    std::unique_ptr<db::Connection> sibling = demo.session->openSibling();
    if (!sibling) {
        state.SkipWithError("the server opens no sibling session");
        return;
    }
    db::StatementPrefetch prefetch(std::move(sibling), statements::series(), int(state.range(0)));
    for (auto _ : state) {
        for (const auto &[material, warehouse] : demo.positions)
            prefetch.queue(seriesParameters(material, warehouse));
        for (const auto &[material, warehouse] : demo.positions) {
            const std::unique_ptr<db::Statement> rows = prefetch.take(seriesParameters(material, warehouse));
            if (!rows)
                throw std::runtime_error("a queued run was not found");
            readSeries(*rows);
        }
    }
    state.counters["materials"] = double(demo.positions.size());
}
BENCHMARK(seriesReadAheadForThousandMaterials)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// The same on two read-ahead sessions, the materials dealt to them in turn (16 ahead on each): what
// a second session would give when the server's work, not the asker, bounds the run. The report
// reads ahead on one session.
void seriesTwoReadAheadSessionsForThousandMaterials(benchmark::State &state)
{
    DemoServer &demo = DemoServer::instance();
    std::unique_ptr<db::Connection> first = demo.session->openSibling(), second = demo.session->openSibling();
    if (!first || !second) {
        state.SkipWithError("the server opens no sibling session");
        return;
    }
    db::StatementPrefetch prefetches[2] = {{std::move(first), statements::series(), 16},
                                          {std::move(second), statements::series(), 16}};
    for (auto _ : state) {
        for (size_t index = 0; index < demo.positions.size(); ++index)
            prefetches[index % 2].queue(seriesParameters(demo.positions[index].first, demo.positions[index].second));
        for (size_t index = 0; index < demo.positions.size(); ++index) {
            const std::unique_ptr<db::Statement> rows =
                prefetches[index % 2].take(seriesParameters(demo.positions[index].first, demo.positions[index].second));
            if (!rows)
                throw std::runtime_error("a queued run was not found");
            readSeries(*rows);
        }
    }
    state.counters["materials"] = double(demo.positions.size());
}
BENCHMARK(seriesTwoReadAheadSessionsForThousandMaterials)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();

// What one statement costs in translation once cached (the lookup), and the first time.
void cachedTranslation(benchmark::State &state)
{
    const QString sql = statements::series();
    server::cachedTranslation(sql);
    for (auto _ : state)
        benchmark::DoNotOptimize(server::cachedTranslation(sql));
}
BENCHMARK(cachedTranslation)->Unit(benchmark::kMicrosecond);

void uncachedTranslation(benchmark::State &state)
{
    const QString sql = statements::series();
    for (auto _ : state)
        benchmark::DoNotOptimize(server::translateOracle(sql));
}
BENCHMARK(uncachedTranslation)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
