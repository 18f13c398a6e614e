// The monthly series statement as the report runs it: one statement per material, 12 months, on
// the demo server. Reports the whole run for 1,000 materials and the part spent translating.
#include "ModuleStatements.h"

#include "server/dialect/OracleDialect.h"
#include "server/dialect/TranslationCache.h"
#include "server/Server.h"
#include "server/SuiteServer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct DemoServer {
    QTemporaryDir directory;
    std::unique_ptr<db::Connection> session;
    std::vector<std::pair<double, double>> positions; // material, warehouse

    // NORVA_BENCH_SERVER names an existing demo server to reuse (a folder or a postgresql://
    // address); otherwise an embedded one is made (seed 1).
    DemoServer()
    {
        QString serverName = qEnvironmentVariable("NORVA_BENCH_SERVER");
        if (serverName.isEmpty()) {
            serverName = directory.filePath(QStringLiteral("demo"));
            const server::Credentials credentials = server::createSuiteServer(serverName, QStringLiteral("NORVA"));
            server::addSuiteDemoData(serverName, credentials, 1, QDate(2026, 11, 30), {}); // fixed, for figures that compare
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

void runSeries(db::Connection &session, double material, double warehouse)
{
    auto statement = session.prepare(statements::series());
    statement->bind(QStringLiteral("DATA_INICIO"), db::Variant(db::DateTime::fromParts(2025, 12, 1)));
    statement->bind(QStringLiteral("DATA_FINAL"), db::Variant(db::DateTime::fromParts(2026, 11, 30)));
    statement->bind(QStringLiteral("CODIGO_EMPRESA"), 1.0);
    statement->bind(QStringLiteral("CODIGO_ALMOXARIFADO"), warehouse);
    statement->bind(QStringLiteral("CODIGO_FAMILIA"), 0.0);
    statement->bind(QStringLiteral("CODIGO_MATERIAL"), material);
    int rows = 0;
    while (statement->step()) {
        for (int column = 0; column < statement->columnCount(); ++column)
            benchmark::DoNotOptimize(statement->value(column));
        ++rows;
    }
    if (rows != 12)
        throw std::runtime_error("expected 12 months");
}

// 1,000 materials × 12 months, one statement per material.
void seriesForThousandMaterials(benchmark::State &state)
{
    DemoServer &demo = DemoServer::instance();
    for (auto _ : state)
        for (const auto &[material, warehouse] : demo.positions)
            runSeries(*demo.session, material, warehouse);
    state.counters["materials"] = double(demo.positions.size());
}
BENCHMARK(seriesForThousandMaterials)->Unit(benchmark::kMillisecond)->Iterations(3);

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
