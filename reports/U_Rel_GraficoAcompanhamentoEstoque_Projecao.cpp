/*
 * Adds forecast texts, projected months and stock levels to a material's page when the projection
 * is on. The switch prepares the layout and the chart's completion callback; at the start of a run
 * the lead times and the following months' names are read into memory. Before the child group's
 * header prints, the current series and those two caches are turned into paginaProjetada, from
 * which the callback later completes the chart. That page state is shared, so it must be worked
 * out anew for a material before its chart is completed.
 */
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include "data/U_Datamodule_Library.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The optional projection of each page: where the material's stock goes after the period.

namespace {

const char *const projectionLabels[] = {"ppCobertura", "ppPedirEm", "ppRuptura", "ppPrazoEntrega"};

// The chart's place on the page without and with the line of projection texts above it.
constexpr report::BoxMm chartAlone{4.498, 11.377, 270.669, 133.086};
constexpr report::BoxMm chartUnderTexts{4.498, 16.933, 270.669, 127.530};

} // namespace

void TF_Rel_GraficoAcompanhamentoEstoque::usarProjecao(bool ligada)
{
    projecaoAtiva = ligada;
    // find's result is used without a check, so buildReport must have created these elements,
    // under these same names, before the switch is set.
    for (const char *name : projectionLabels)
        ppChildReport2.find(QString::fromLatin1(name))->visible = ligada;
    report::Element *chart = ppChildReport2.find(QStringLiteral("ppDPTeeChart2"));
    chart->box = ligada ? chartUnderTexts : chartAlone;
    chart->as<report::Chart>().complete = ligada ? std::function<void(chart::ChartData &)>(
                                                       [this](chart::ChartData &data) { completarGrafico(data); })
                                                 : nullptr;
    paginaProjetada.reset();
}

void TF_Rel_GraficoAcompanhamentoEstoque::lerDadosProjecao()
{
    // The caches are emptied before the switch is looked at, so a run with the projection off
    // keeps nothing from an earlier run's filters.
    prazosEntrega.clear();
    mesesSeguintes.clear();
    paginaProjetada.reset();
    if (!projecaoAtiva)
        return;
    db::Query prazos(DataBaseAlias());
    prazos.sql() = db::StringList(prazosEntregaStatement());
    prazos.paramByName(QStringLiteral("CODIGO_FAMILIA")).setFloat(edt_Familia->Value());
    prazos.paramByName(QStringLiteral("CODIGO_MATERIAL")).setFloat(Edt_Material->Value());
    prazos.open();
    for (; !prazos.eof(); prazos.next()) {
        const db::Field &prazo = prazos.fieldByName(QStringLiteral("LEAD_TIME"));
        // A null LEAD_TIME is stored as an empty optional, which is also what a lookup of an
        // absent code gives. The code is rounded, not cut, so 1233.9999 still becomes the key
        // 1234.
        prazosEntrega.insert(qint64(std::llround(prazos.fieldByName(QStringLiteral("CODIGO_MATERIAL")).asFloat())),
                             prazo.isNull() ? std::nullopt : std::optional<double>(prazo.asFloat()));
    }
    db::Query meses(DataBaseAlias());
    meses.sql() = db::StringList(mesesSeguintesStatement());
    meses.paramByName(QStringLiteral("DATA_FINAL")).setDate(Edit_Data_Final->date());
    meses.paramByName(QStringLiteral("MESES")).setFloat(Projecao::mesesProcurados);
    meses.open();
    for (; !meses.eof(); meses.next())
        mesesSeguintes << meses.fieldByName(QStringLiteral("MES_DESC")).asString();
}

void TF_Rel_GraficoAcompanhamentoEstoque::projetarPagina()
{
    paginaProjetada.reset();
    if (!projecaoAtiva)
        return;
    auto setText = [this](const char *name, const QString &text) {
        ppChildReport2.find(QString::fromLatin1(name))->as<report::Label>().text = text;
    };
    // The texts are blanked before the return for an empty series; otherwise such a material would
    // show the previous one's forecast.
    for (const char *name : projectionLabels)
        setText(name, QString());
    db::Query &series = Q_GRAFICO_ACOMP_EST;
    const int rows = series.active() ? series.recordCount() : 0;
    if (rows == 0)
        return;
    auto value = [&](int row, const char *field) {
        const db::Field *found = series.findField(QString::fromLatin1(field));
        return found != nullptr ? series.rowValue(row, found->index()) : db::Variant();
    };
    ProjecaoEntrada entrada;
    // The closing balance is taken from the last row (row 11 of 12), so the series must come in
    // month order; the other figures are read from row 0.
    entrada.saldoFinal = value(rows - 1, "ESTOQUE_ATUAL").toNumber();
    entrada.dmm = value(0, "DMM").toNumber();
    entrada.estoqueSeguranca = value(0, "ESTOQUE_SEGURANCA").toNumber();
    entrada.prazoEntregaDias = prazosEntrega.value(qint64(std::llround(value(0, "CODIGO_MATERIAL").toNumber())));
    PaginaProjetada pagina;
    pagina.projecao = projetarEstoque(entrada);
    pagina.estoqueSeguranca = entrada.estoqueSeguranca;
    pagina.textos = textosProjecao(pagina.projecao, mesesSeguintes);
    // mid stops at the names there are: four projected balances and six names keep the first four
    // names.
    pagina.meses = mesesSeguintes.mid(0, qsizetype(pagina.projecao.saldosProjetados.size()));
    setText("ppCobertura", pagina.textos.cobertura);
    setText("ppPedirEm", pagina.textos.pedirEm);
    setText("ppRuptura", pagina.textos.ruptura);
    setText("ppPrazoEntrega", pagina.textos.prazo);
    paginaProjetada = std::move(pagina);
}

void TF_Rel_GraficoAcompanhamentoEstoque::completarGrafico(chart::ChartData &data) const
{
    if (!paginaProjetada)
        return;
    const PaginaProjetada &pagina = *paginaProjetada;
    const double none = std::numeric_limits<double>::quiet_NaN();
    const size_t real = size_t(data.categories.size());
    // The bars, the line and the projection must stay as long as the categories, because an index
    // stands for the same month in each. With 12 real months and 6 added, all reach 18 entries,
    // NaN marking the months where a series has nothing to draw.
    data.bars.values.resize(real, none);
    data.line.values.resize(real, none);
    data.projection.title = QStringLiteral("Projeção");
    data.projection.color = data.bars.color;
    data.projection.values.assign(real, none);
    // Every page gets the same projected months, so that the pages of a report share one scale of
    // months (and the chart is not remade page after page); the bars stop at the stock-out.
    const size_t shown = std::min<size_t>(Projecao::mesesDesenhados, size_t(mesesSeguintes.size()));
    for (size_t month = 0; month < shown; ++month) {
        data.categories << mesesSeguintes[qsizetype(month)];
        data.bars.values.push_back(none);
        data.line.values.push_back(none);
        // If six months are shown and the projection holds four balances, months 0 to 3 get values
        // and months 4 and 5 get NaN.
        data.projection.values.push_back(month < pagina.projecao.saldosProjetados.size() ? pagina.projecao.saldosProjetados[month] : none);
    }
    data.levels = {chart::Level{QStringLiteral("Estoque Segurança"), QColor(0xE0, 0x80, 0x00), pagina.estoqueSeguranca, Qt::DashLine},
                   chart::Level{QStringLiteral("Ponto de Pedido"), QColor(0x00, 0x80, 0x00), pagina.projecao.pontoPedido, Qt::DashDotLine}};
}
