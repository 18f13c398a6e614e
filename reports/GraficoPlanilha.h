#pragma once
#include "platform/db/Variant.h"
#include "platform/sheet/Workbook.h"
#include "reports/ProjecaoEstoque.h"

#include <QString>
#include <functional>
#include <vector>

class TF_Rel_GraficoAcompanhamentoEstoque;

// One month of a material's series, as the series statement gives it.
struct GraficoMes {
    QString mes;          // MES_DESC, "JAN/26"
    db::Variant data;     // DATA: the month's last day (the period's end in its last month)
    db::Variant saldo;    // ESTOQUE_ATUAL
    db::Variant consumo;  // CONSUMO
};

// One material of the report: its keys and figures and its months in order.
struct GraficoMaterial {
    double codigo = 0;
    QString nome;
    db::Variant dmm;
    db::Variant estoqueSeguranca;
    std::vector<GraficoMes> meses;
    std::optional<PaginaProjetada> projecao; // what its page foresees, when the projection is on
};

// The filters the report's page header shows.
struct GraficoCabecalho {
    QString empresa;
    QString almoxarifado;
    QString familia;
    db::DateTime inicio;
    db::DateTime fim;
};

// The chart report as a workbook: a first sheet "Resumo" with the filters above a table of one row
// per material (code, name, DMM, safety stock as numbers; header row frozen), printed one A4 page
// wide under the report's title; then one sheet per material named by its code ("code (2)" and so
// on when a material comes back), with month, the month's date as a date cell, balance and
// consumption as numbers (header row frozen), and a column chart of the balance with the
// consumption as a line ("Saldo Estoque", "Consumo", "Mês"), printed on one landscape A4 page with
// "code - name" in the page header. Column widths fit the longest text of each column.
// A material with a projection also gets, after its months, the projected months (month, month-end
// date and the projected balance in a column "Projeção", hatched in the column chart), the safety
// stock and the reorder point on every row (dashed lines in the line chart), and under the table
// the page's texts: cover, order month, stock-out month and, when so, the missing lead time.
sheet::Workbook graficoWorkbook(const GraficoCabecalho &cabecalho, const std::vector<GraficoMaterial> &materiais);

// Collects the materials and their series while the report form's report runs, from the report's
// own statements as the report engine walks them: each group of the driver opens the series, and
// every series row the subreport prints is recorded. Attaches to the form's report events for its
// lifetime and puts the previous handlers back when it ends.
class GraficoColeta {
public:
    explicit GraficoColeta(TF_Rel_GraficoAcompanhamentoEstoque &form);
    ~GraficoColeta();
    GraficoColeta(const GraficoColeta &) = delete;
    GraficoColeta &operator=(const GraficoColeta &) = delete;

    const std::vector<GraficoMaterial> &materiais() const { return colhidos; }
    // The filters as the form's page header shows them.
    GraficoCabecalho cabecalho() const;

private:
    TF_Rel_GraficoAcompanhamentoEstoque &form;
    std::function<void()> groupHeaderAfterPrint;
    std::function<void()> seriesDetailBeforePrint;
    std::vector<GraficoMaterial> colhidos;
};
