// The PostgreSQL driver on a throw-away local cluster: opening a lookup over a million rows and
// reading its first twenty (the target is 0.1 s), a short query per material, and reading a whole
// result through db::Query.
#include "platform/db/Database.h"
#include "platform/db/postgres/PostgresConnection.h"
#include "platform/db/Query.h"
#include "tests/support/PostgresCluster.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

struct Fixture {
    support::PostgresCluster cluster;
    std::unique_ptr<db::PostgresConnection> connection;
    db::Database database;

    // Codes are numeric, as Oracle's NUMBER columns are: a bound number is numeric, and an
    // integer column compared with one could not use its index.
    Fixture()
    {
        if (!cluster.ready()) {
            std::fprintf(stderr, "PostgreSQL de teste indisponível: %s\n", qPrintable(cluster.failure()));
            std::exit(1);
        }
        cluster.run({QStringLiteral("create table material (codigo numeric(10) primary key, nome varchar(60), "
                                    "custo numeric(15, 4), unidade varchar(4))"),
                     QStringLiteral("insert into material select g, 'Material numero ' || g, g * 1.5, 'UN' "
                                    "from generate_series(1, 1000000) g"),
                     QStringLiteral("vacuum analyze material")});
        connection = cluster.connect();
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.attachHandle(connection.get());
    }
};

Fixture &fixture()
{
    static Fixture shared;
    return shared;
}

// Reads every row of an open query; the sum of one column, so nothing is optimised away.
double readToTheEnd(db::Query &query, int column)
{
    double total = 0;
    while (!query.eof()) {
        total += query.field(column).asFloat();
        query.next();
    }
    return total;
}

// The lookup dialog's case: every material, in code order, the first twenty shown.
void OpenMillionRowsReadTwenty(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(QStringLiteral("select codigo, nome, custo, unidade from material order by codigo"));
        query.open();
        for (int row = 0; row < 20; ++row)
            query.next();
        benchmark::DoNotOptimize(query.field(0).asFloat());
    }
}

// The same with a filter typed in the dialog, a parameter of the statement.
void OpenFilteredReadTwenty(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(QStringLiteral("select codigo, nome from material where nome like :filtro order by codigo"));
        query.paramByName(QStringLiteral("filtro")).setText(QStringLiteral("Material numero 9%"));
        query.open();
        for (int row = 0; row < 20; ++row)
            query.next();
        benchmark::DoNotOptimize(query.field(0).asFloat());
    }
}

// Every row of a 100,000-row result through db::Query.
void ReadHundredThousandRows(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(QStringLiteral("select codigo, nome, custo, unidade from material where codigo <= 100000"));
        query.setRowsetSize(200);
        query.open();
        benchmark::DoNotOptimize(readToTheEnd(query, 0));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

// One short query per material, as the report's series runs: the driver's cost per statement
// (describe, cursor, fetch, close) for twelve rows each.
void TwelveRowQueryPerMaterial(benchmark::State &state)
{
    fixture();
    const QString sql = QStringLiteral("select codigo, custo from material where codigo between :codigo and :codigo + 11");
    double codigo = 1;
    for (auto _ : state) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(sql);
        query.paramByName(QStringLiteral("codigo")).setFloat(codigo);
        query.open();
        benchmark::DoNotOptimize(readToTheEnd(query, 1));
        codigo = codigo > 990000 ? 1 : codigo + 12;
    }
}

// A statement run while the lookup's cursor is open: it commits on its own, and the commit makes
// the server keep the rest of the open cursor's rows (it reads them all at that moment).
void StatementWhileMillionRowCursorOpen(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        db::Query query(QStringLiteral("Data_Base"));
        query.setSql(QStringLiteral("select codigo, nome, custo, unidade from material order by codigo"));
        query.open();
        const auto statement = fixture().connection->prepare(QStringLiteral("update material set unidade = 'UN' where codigo = 1"));
        while (statement->step()) {
        }
        for (int row = 0; row < 40; ++row)
            query.next();
        benchmark::DoNotOptimize(query.field(0).asFloat());
    }
}

} // namespace

BENCHMARK(StatementWhileMillionRowCursorOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(TwelveRowQueryPerMaterial)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenMillionRowsReadTwenty)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFilteredReadTwenty)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadHundredThousandRows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
