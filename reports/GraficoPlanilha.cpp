/*
 * Turns the stock chart report into a workbook in two stages. GraficoColeta hooks into the report
 * form's print events and records materials and monthly rows while the report runs;
 * graficoWorkbook then writes them out as a summary sheet and one sheet per material, with its
 * chart. The collector must therefore exist before the run starts, and its results must be read
 * before it is destroyed. Rows and columns are counted from 0 throughout, and the column numbers
 * in the chart setup must match those used when the table is written.
 */
#include "reports/GraficoPlanilha.h"

#include "platform/db/NumberFormat.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include <QSet>
#include <cmath>

namespace {

// Goes through an integer because QString::number on a double keeps six significant digits by
// default, turning 1234567 into 1.23457e+06.
QString wholeNumber(double value)
{
    return QString::number(qint64(std::llround(value)));
}

// Widths that fit each column's longest text, counted in characters, with a small margin.
class ColumnFit {
public:
    void see(int column, const QString &text)
    {
        if (int(longest.size()) <= column)
            longest.resize(size_t(column) + 1, 0);
        longest[size_t(column)] = std::max(longest[size_t(column)], int(text.size()));
    }
    void apply(sheet::Worksheet &target) const
    {
        // A longest text of 40 characters gives a width of 42. Columns that were skipped count as
        // 0 and get the default width.
        for (size_t column = 0; column < longest.size(); ++column)
            target.setColumnWidth(int(column), std::max(sheet::Worksheet::defaultColumnWidth, longest[column] + 2.0));
    }

private:
    std::vector<int> longest;
};

void writeNumber(sheet::Worksheet &target, ColumnFit &fit, int row, int column, const db::Variant &value,
                 const QString &numberFormat = QString())
{
    // A null value leaves the cell empty rather than showing 0.
    if (value.isNull())
        return;
    target.writeNumber(row, column, value.toNumber(), numberFormat);
    // The width is measured with three decimals whatever format the cell has, so 1234.5 counts as
    // the nine characters of "1,234.500".
    fit.see(column, db::formatNumber(value.toNumber(), QStringLiteral("#,##0.000")));
}

void writeText(sheet::Worksheet &target, ColumnFit &fit, int row, int column, const QString &text)
{
    target.writeText(row, column, text);
    fit.see(column, text);
}

// The sheet name for a material: its code, with " (2)", " (3)"… when the report gives the same
// material more than once.
QString sheetName(double codigo, QSet<QString> &taken)
{
    const QString code = wholeNumber(codigo);
    QString name = code;
    // For a code of 15 given three times, the names are "15", "15 (2)" and "15 (3)".
    for (int copy = 2; taken.contains(name); ++copy)
        name = QStringLiteral("%1 (%2)").arg(code).arg(copy);
    taken.insert(name);
    return name;
}

// The title is in row 0, the three filters in rows 1 to 3 and the period in row 4, which leaves
// row 5 blank above the headers. Another filter line would need this moved down.
constexpr int summaryHeaderRow = 6;

void writeSummary(sheet::Worksheet &resumo, const GraficoCabecalho &cabecalho, const std::vector<GraficoMaterial> &materiais)
{
    ColumnFit fit;
    // Written without telling fit, as are the filter values below, so that long ones don't widen
    // the table's columns.
    resumo.writeText(0, 0, QStringLiteral("Gráfico Acompanhamento de Estoque"));
    const std::pair<const char *, QString> filters[] = {{"Empresa:", cabecalho.empresa},
                                                        {"Almoxarifado:", cabecalho.almoxarifado},
                                                        {"Família:", cabecalho.familia}};
    int row = 1;
    for (const auto &[label, value] : filters) {
        writeText(resumo, fit, row, 0, QString::fromUtf8(label));
        resumo.writeText(row, 1, value);
        ++row;
    }
    writeText(resumo, fit, row, 0, QStringLiteral("Período:"));
    resumo.writeDateTime(row, 1, cabecalho.inicio.days());
    resumo.writeText(row, 2, QStringLiteral("a"));
    resumo.writeDateTime(row, 3, cabecalho.fim.days());

    row = summaryHeaderRow;
    const char *headers[] = {"Código", "Material", "DMM", "Estoque Segurança"};
    for (int column = 0; column < 4; ++column)
        writeText(resumo, fit, row, column, QString::fromUtf8(headers[column]));
    for (const GraficoMaterial &material : materiais) {
        ++row;
        resumo.writeNumber(row, 0, material.codigo);
        // Measured as a whole number, since the writeNumber helper would count three decimals that
        // a code doesn't have.
        fit.see(0, wholeNumber(material.codigo));
        writeText(resumo, fit, row, 1, material.nome);
        writeNumber(resumo, fit, row, 2, material.dmm);
        // As the report prints it: three decimals.
        writeNumber(resumo, fit, row, 3, material.estoqueSeguranca, QStringLiteral("#,##0.000"));
    }
    fit.apply(resumo);
    // The argument is a count of rows: 7 covers rows 0 to 6, header included.
    resumo.freezeRows(summaryHeaderRow + 1);
    // Printed one page wide, as many pages down as the materials take.
    sheet::PageSetup page;
    page.a4Paper = true;
    page.pagesWide = 1;
    page.header = QStringLiteral("Gráfico Acompanhamento de Estoque");
    resumo.setPageSetup(page);
}

// The last day of the month months after the one of date.
db::DateTime monthEndAfter(const db::DateTime &date, int months)
{
    const QDate first = date.toQDateTime().date();
    // Counts from the first of the month and then takes that month's length. Adding a month to 28
    // February directly would give 28 March, whereas this gives 31 March.
    const QDate month = QDate(first.year(), first.month(), 1).addMonths(months);
    return db::DateTime::fromQDate(QDate(month.year(), month.month(), month.daysInMonth()));
}

// Writes the recorded months first and the projected ones straight below, so that a single row
// range serves the chart. From there on, row is the last row with data, and it places the levels,
// the page's texts and the end of the chart.
void writeMaterial(sheet::Worksheet &target, const GraficoMaterial &material)
{
    ColumnFit fit;
    const bool projected = material.projecao.has_value();
    const QStringList headers = projected ? QStringList{"Mês", "Data", "Saldo Estoque", "Consumo", "Projeção", "Estoque Segurança", "Ponto de Pedido"}
                                          : QStringList{"Mês", "Data", "Saldo Estoque", "Consumo"};
    for (int column = 0; column < int(headers.size()); ++column)
        writeText(target, fit, 0, column, headers[column]);
    int row = 0;
    for (const GraficoMes &mes : material.meses) {
        ++row;
        writeText(target, fit, row, 0, mes.mes);
        if (!mes.data.isNull()) {
            target.writeDateTime(row, 1, mes.data.toDateTime().days());
            // The date cell holds a number, so its pattern stands in for the text when measuring:
            // 10 characters.
            fit.see(1, QStringLiteral("dd/mm/yyyy"));
        }
        writeNumber(target, fit, row, 2, mes.saldo);
        writeNumber(target, fit, row, 3, mes.consumo);
    }
    if (projected) {
        const PaginaProjetada &projecao = *material.projecao;
        const db::Variant lastDate = material.meses.empty() ? db::Variant() : material.meses.back().data;
        // Stops at the shorter of the two lists, so six balances with five month names give five
        // rows.
        for (size_t month = 0; month < projecao.projecao.saldosProjetados.size() && month < size_t(projecao.meses.size()); ++month) {
            ++row;
            writeText(target, fit, row, 0, projecao.meses[qsizetype(month)]);
            // Projected dates count on from the last recorded month: after 31/01/2026 come
            // 28/02/2026 and 31/03/2026. Without that date the cells stay empty.
            if (!lastDate.isNull())
                target.writeDateTime(row, 1, monthEndAfter(lastDate.toDateTime(), int(month) + 1).days());
            writeNumber(target, fit, row, 4, db::Variant(projecao.projecao.saldosProjetados[month]));
        }
        // The levels are repeated on the recorded months too, so that their lines cross the whole
        // chart: 12 recorded and 3 projected months fill rows 1 to 15.
        for (int level = 1; level <= row; ++level) {
            writeNumber(target, fit, level, 5, db::Variant(projecao.estoqueSeguranca), QStringLiteral("#,##0.000"));
            writeNumber(target, fit, level, 6, db::Variant(projecao.projecao.pontoPedido), QStringLiteral("#,##0.000"));
        }
        // The page's texts under the table; they run over the empty cells beside them.
        int line = row + 2;
        // Empty texts take up no line, and fit isn't told of the others, which would stretch the
        // month column.
        for (const QString &text : {projecao.textos.cobertura, projecao.textos.pedirEm, projecao.textos.ruptura, projecao.textos.prazo})
            if (!text.isEmpty())
                target.writeText(line++, 0, text);
    }
    fit.apply(target);
    target.freezeRows(1);
    const QString title = wholeNumber(material.codigo) + QStringLiteral(" - ") + material.nome;
    // Printed as one landscape page: the table with both charts beside it, the title above.
    sheet::PageSetup page;
    page.landscape = true;
    page.a4Paper = true;
    page.pagesWide = 1;
    page.pagesTall = 1;
    page.header = title;
    target.setPageSetup(page);
    // Without a single month there is no range to chart, so the sheet keeps just its headers and
    // page setup.
    if (row == 0)
        return;
    sheet::ColumnLineChart chart;
    chart.firstRow = 1;
    chart.lastRow = row;
    chart.categoryColumn = 0;
    chart.columnSeriesColumn = 2;
    chart.lineSeriesColumn = 3;
    chart.columnSeriesTitle = QStringLiteral("Saldo Estoque");
    chart.lineSeriesTitle = QStringLiteral("Consumo");
    chart.categoryAxisTitle = QStringLiteral("Mês");
    chart.chartTitle = title;
    chart.columnColour = 0x8080FF;
    chart.lineColour = 0xFF0000;
    chart.anchorRow = 1;
    // Leaves one blank column beside the table, which ends at column 6 with a projection and at
    // column 3 without.
    chart.anchorColumn = projected ? 8 : 5;
    chart.widthScale = 1.5;
    if (projected) {
        chart.projectionSeriesColumn = 4;
        chart.projectionSeriesTitle = QStringLiteral("Projeção");
        chart.levels = {{5, QStringLiteral("Estoque Segurança"), 0xE08000}, {6, QStringLiteral("Ponto de Pedido"), 0x008000}};
    }
    target.addChart(chart);
}

} // namespace

// The summary sheet is written even when there are no materials, with the filters and headers
// alone.
sheet::Workbook graficoWorkbook(const GraficoCabecalho &cabecalho, const std::vector<GraficoMaterial> &materiais)
{
    sheet::Workbook book;
    sheet::Worksheet &resumo = book.sheet(0);
    resumo.setName(QStringLiteral("Resumo"));
    writeSummary(resumo, cabecalho, materiais);
    QSet<QString> taken{QStringLiteral("resumo")};
    for (const GraficoMaterial &material : materiais)
        writeMaterial(book.addSheet(sheetName(material.codigo, taken)), material);
    return book;
}

// Wraps two handlers of the form's report and runs the earlier ones first. The group header adds a
// material with just its code; the series rows that follow fill in the rest. The handlers capture
// this and the form is held by reference, so the form must outlive the collector.
GraficoColeta::GraficoColeta(TF_Rel_GraficoAcompanhamentoEstoque &reportForm) : form(reportForm)
{
    report::Band &groupHeader = form.ppReportGraficos.groups.front().header;
    groupHeaderAfterPrint = groupHeader.afterPrint;
    groupHeader.afterPrint = [this] {
        if (groupHeaderAfterPrint)
            groupHeaderAfterPrint();
        // Each printed header adds an entry, even for a code seen before; sheetName later tells
        // such sheets apart.
        GraficoMaterial material;
        material.codigo = form.DBPipRelatorio.value(QStringLiteral("CODIGO_MATERIAL")).toNumber();
        colhidos.push_back(std::move(material));
    };
    report::Band &seriesDetail = form.ppChildReport2.detail;
    seriesDetailBeforePrint = seriesDetail.beforePrint;
    seriesDetail.beforePrint = [this] {
        if (seriesDetailBeforePrint)
            seriesDetailBeforePrint();
        // A series row printed before any group header has no material to belong to and is
        // skipped.
        if (colhidos.empty())
            return;
        const report::Pipeline &series = form.ppDBPipGRAFICO_ACOMP_EST;
        GraficoMaterial &material = colhidos.back();
        // An empty month list marks the material's first series row, where the values shared by
        // all its rows are read once. A material whose series prints no row keeps an empty name
        // and null figures.
        if (material.meses.empty()) {
            material.projecao = form.projecaoDaPagina();
            material.nome = series.value(QStringLiteral("NOME_MATERIAL")).toString();
            material.dmm = series.value(QStringLiteral("DMM"));
            material.estoqueSeguranca = series.value(QStringLiteral("ESTOQUE_SEGURANCA"));
        }
        material.meses.push_back(GraficoMes{series.value(QStringLiteral("MES_DESC")).toString(), series.value(QStringLiteral("DATA")),
                                            series.value(QStringLiteral("ESTOQUE_ATUAL")), series.value(QStringLiteral("CONSUMO"))});
    };
}

// Puts back the handlers found at construction, so collectors nested on one form must end in
// reverse order.
GraficoColeta::~GraficoColeta()
{
    form.ppReportGraficos.groups.front().header.afterPrint = groupHeaderAfterPrint;
    form.ppChildReport2.detail.beforePrint = seriesDetailBeforePrint;
}

// Reads the form's controls at the time of the call, so it should be called before the filters
// change after a run.
GraficoCabecalho GraficoColeta::cabecalho() const
{
    return GraficoCabecalho{form.cb_Empresa->currentText(), form.lbAlmoxarifado->caption(), form.lbl_familia->caption(),
                            form.Edit_Data_Inicial->date(), form.Edit_Data_Final->date()};
}
