// The lookup dialog over 1,000,000 materials with a stock row each: opening it (the statement, the
// first rows, the column list, showing and closing the window) and a search typed by the user, by the
// start of the name and by a part of it.
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "framework/search/C_PesquisaGlobal5.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int materials = 1000000;

QString materialLookup()
{
    return QStringLiteral(" Select M.Codigo_Material \"Código\", M.Nome \"Material\" FROM NORVA_MAT.Material M,"
                          " NORVA_MAT.Estoque E WHERE M.Codigo_Material = E.Codigo_Material"
                          " AND M.Tipo_Material = 'M' AND M.Codigo_Familia = decode(0,0,M.Codigo_Familia,0)"
                          " AND E.Codigo_Almoxarifado = decode(0,0,E.Codigo_Almoxarifado,0)");
}

struct MillionMaterials {
    support::TestServer server;
    db::Database database;
    TF_PesquisaGlobal5 *dialog = nullptr;

    MillionMaterials()
    {
        const char *fill =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)"
            " INSERT INTO NORVA_MAT.MATERIAL(CODIGO_MATERIAL, NOME, CODIGO_FAMILIA, TIPO_MATERIAL)"
            " SELECT i, printf('MATERIAL %07d', i), i % 50, 'M' FROM n;"
            "INSERT INTO NORVA_MAT.ESTOQUE SELECT CODIGO_MATERIAL, 1 + CODIGO_MATERIAL % 5 FROM NORVA_MAT.MATERIAL;";
        char *message = nullptr;
        if (sqlite3_exec(server.session().handle(), fill, nullptr, nullptr, &message) != SQLITE_OK) {
            fprintf(stderr, "fill failed: %s\n", message);
            sqlite3_free(message);
            std::abort();
        }
        database.setDatabaseName(QStringLiteral("Data_Base"));
        database.attachHandle(&server.session());
        dialog = ui::Application::instance().createForm<TF_PesquisaGlobal5>();
    }
};

MillionMaterials &fixture()
{
    static MillionMaterials materials;
    return materials;
}

void BM_OpenMaterialLookup(benchmark::State &state)
{
    MillionMaterials &data = fixture();
    int shownRows = 0;
    for (auto _ : state) {
        ui::DialogSeam::setModalAnswerer([&](ui::Form &form) {
            shownRows = static_cast<TF_PesquisaGlobal5 &>(form).Query.fetched();
            form.closeForm();
        });
        benchmark::DoNotOptimize(data.dialog->Open(materialLookup(), 1, 2, 1, pgWordSearch, QString()));
    }
    state.counters["rows_read"] = shownRows;
}
BENCHMARK(BM_OpenMaterialLookup)->Unit(benchmark::kMillisecond);

// One search typed in the dialog's default case mode (capitals) with the given operator, over the
// material names: "Iniciado" reads the name index; "Contendo" the trigram index of the names, then
// tests each stock row the lookup reads, in its own order, against the matches (without that index
// it compared every name).
void BM_SearchMaterialLookup(benchmark::State &state, const QString &operatorText, const QString &typed)
{
    MillionMaterials &data = fixture();
    double chosen = 0;
    for (auto _ : state) {
        ui::DialogSeam::setModalAnswerer([&](ui::Form &form) {
            auto &lookup = static_cast<TF_PesquisaGlobal5 &>(form);
            lookup.ComboBox2->setCurrentText(operatorText);
            lookup.Word_Search->setText(typed);
            lookup.Localizar1->performClick();
        });
        chosen = data.dialog->Open(materialLookup(), 1, 2, 1, pgWordSearch, QString()).toNumber();
    }
    if (chosen != 765432)
        state.SkipWithError("the search did not find material 765432 alone");
    state.counters["chosen"] = chosen;
}
BENCHMARK_CAPTURE(BM_SearchMaterialLookup, Iniciado, QStringLiteral("Iniciado"), QStringLiteral("material 0765432"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchMaterialLookup, Contendo, QStringLiteral("Contendo"), QStringLiteral("0765432"))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    ui::DialogSeam::setModalAnswerer({});
    ui::Application::instance().freeForms();
    return 0;
}
