/*
 * Lays out a master-detail report and feeds it while it runs. The driver query gives one group per
 * material; once that group's header has printed, the series query is reopened with the driver
 * row's codes, and the group's footer prints the child report over it. The run starts by reading
 * the projection's data and setting up a prefetch, which takes its parameters from the same
 * function as the real opening, so both ask for the same series. Filter values are read from the
 * form's controls during the run, so they must not change until it ends.
 */
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include "data/U_NORVA.h"
#include "platform/report/ElementBuilders.h"

#include <QStandardPaths>

// The report's layout (lengths in millimetres) and its three events.

namespace {

using report::Alignment;
using report::arial;
using report::BoxMm;
using report::Element;
using report::fieldElement;
using report::labelElement;
using report::ruleElement;

} // namespace

// Element names given here are the keys by which the events and the projection find their labels,
// image and chart later, so a renamed element must be renamed there too. The events capture this,
// and the layout points to pipelines and a child report that are members of the form, so the form
// must outlive any run.
void TF_Rel_GraficoAcompanhamentoEstoque::buildReport()
{
    report::Report &r = ppReportGraficos;
    r.name = QStringLiteral("ppReportGraficos");
    r.page = report::PageSetup::a4Landscape();
    r.pipeline = &DBPipRelatorio;
    r.deviceType = QStringLiteral("Screen");
    r.textFileName = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Report.pdf");
    r.outlineEnabled = true;
    r.thumbnailsEnabled = true;
    r.textSearchEnabled = true;
    r.beforePrint = [this] { ppReportGraficosBeforePrint(this); };

    // Page header: the logo, the title and the chosen filters.
    const report::Font header = arial(10, false, true);
    report::Band &top = r.header;
    top.name = QStringLiteral("ppHeaderBand1");
    top.heightMm = 41.804;
    top.growsWithContent = true;
    top.beforePrint = [this] { ppHeaderBand1BeforePrint(this); };
    top.add(Element{QStringLiteral("ppImage1"), BoxMm{2.646, 1.058, 35.983, 14.023}, true, 0, report::Image{}});
    top.add(labelElement("ppLabel13", QStringLiteral("Gráfico Acompanhamento de Estoque"), {204.259, 10.583, 76.994, 5.027}, arial(12, true, true)));
    top.add(ruleElement("ppLine2", 16.669));
    top.add(labelElement("ppLabel7", QStringLiteral("Empresa:"), {9.790, 17.727, 15.081, 3.969}, header));
    // The text is a placeholder, like those of the other filter labels below:
    // ppHeaderBand1BeforePrint replaces it with the form's current selection.
    top.add(labelElement("ppEmpresa", QStringLiteral("Empresa"), {25.929, 17.727, 93.927, 3.969}, header));
    top.add(labelElement("ppLabel8", QStringLiteral("Almoxarifado:"), {3.440, 22.225, 21.421, 4.064}, header));
    top.add(labelElement("ppAlmoxarifado", QStringLiteral("Almoxarifado"), {25.929, 22.225, 93.927, 3.969}, header));
    top.add(labelElement("ppLabel9", QStringLiteral("Periodo:"), {11.906, 26.723, 13.039, 4.064}, header));
    top.add(labelElement("ppData_Ini", QStringLiteral("01/01/2010"), {25.665, 26.723, 17.526, 4.064}, header, Alignment::Center));
    top.add(labelElement("ppLabel17", QStringLiteral("á"), {44.186, 26.723, 1.947, 4.064}, header, Alignment::Center));
    top.add(labelElement("ppData_Fim", QStringLiteral("01/01/2010"), {47.361, 26.723, 16.933, 3.969}, header, Alignment::Center));
    top.add(labelElement("ppLabel10", QStringLiteral("Familia:"), {12.700, 31.221, 12.234, 4.064}, header));
    top.add(labelElement("ppFamilia", QStringLiteral("Familia"), {25.929, 31.221, 93.663, 3.969}, header));
    top.add(labelElement("ppLabel12", QStringLiteral("Material:"), {11.377, 35.719, 13.377, 4.064}, header));
    top.add(labelElement("ppMaterial", QStringLiteral("Material"), {25.929, 35.719, 93.663, 3.969}, header));
    top.add(ruleElement("ppLine3", 40.216));

    // A group per material, each on a new page; its footer prints the series subreport.
    report::Group &material = r.addGroup(report::Group{QStringLiteral("ppGroup1"), QStringLiteral("CODIGO_MATERIAL"), true, false});
    material.header.name = QStringLiteral("ppGroupHeaderBand1");
    // The series is opened here because the footer's subreport reads it: opened any later, the
    // subreport would print the previous material's rows, or none.
    material.header.afterPrint = [this] { ppGroupHeaderBand1AfterPrint(this); };
    material.footer.name = QStringLiteral("ppGroupFooterBand1");
    material.footer.heightMm = 4.233;
    material.footer.growsWithContent = true;
    // Only the address of ppChildReport2 is taken, so it does not matter that its bands are filled
    // further down.
    material.footer.add(Element{QStringLiteral("ppSubReport2"), BoxMm{0, 0, -1, 4.233}, true, 0, report::Subreport{&ppChildReport2}});
    // The detail band receives no elements; what a material shows comes from its group's footer.
    r.detail.name = QStringLiteral("ppDetailBand1");

    // Page footer.
    const report::Font footer = arial(9, false, false);
    report::Band &bottom = r.footer;
    bottom.name = QStringLiteral("ppFooterBand1");
    bottom.heightMm = 5.292;
    bottom.add(ruleElement("ppLine1", 0.265));
    bottom.add(labelElement("ppLabel28", QStringLiteral("Norva - Sistemas Corporativos"), {1.588, 1.059, 73.660, 4.233}, footer));
    bottom.add(labelElement("ppLabel11", QStringLiteral("Usuário: "), {106.892, 1.059, 15.346, 3.969}, footer));
    // The user's name is read from the series, not from the driver, so this text depends on the
    // series query being open.
    bottom.add(fieldElement("ppDBText1", ppDBPipGRAFICO_ACOMP_EST, "USUARIO", {122.767, 1.058, 53.446, 3.969}, footer));
    bottom.add(labelElement("ppLabel29", QStringLiteral("Emissão:"), {223.838, 1.059, 14.023, 3.969}, footer));
    bottom.add(report::systemVariableElement("ppSystemVariable5", report::SystemVariable::Kind::Date,
                                             {239.184, 1.059, 16.404, 3.969}, footer));
    bottom.add(labelElement("ppLabel30", QStringLiteral("Pag.:"), {264.319, 1.059, 7.408, 3.969}, footer));
    bottom.add(report::systemVariableElement("ppSystemVariable6", report::SystemVariable::Kind::PageNumber,
                                             {280.459, 1.059, 1.852, 3.969}, footer, Alignment::Right));

    // The subreport: one block per series, with the material's figures and the chart.
    report::ChildReport &child = ppChildReport2;
    child.name = QStringLiteral("ppChildReport2");
    child.pipeline = &ppDBPipGRAFICO_ACOMP_EST;
    child.title.name = QStringLiteral("ppTitleBand2");
    child.detail.name = QStringLiteral("ppDetailBand3");
    child.summary.name = QStringLiteral("ppSummaryBand2");
    // The series has a row per month, yet its figures and chart must appear once. They are
    // therefore placed in the header of a group on USUARIO, which does not repeat as long as that
    // value stays the same through the series.
    report::Group &user = child.addGroup(report::Group{QStringLiteral("ppGroup4"), QStringLiteral("USUARIO"), false, true});
    user.outline = false;
    user.header.name = QStringLiteral("ppGroupHeaderBand4");
    // The height is where the chart ends: 11.377 + 133.086 = 144.463. The lower box used with the
    // projection ends at the same place, 16.933 + 127.530 = 144.463, so the switch leaves the
    // band's height alone. A change to one box needs the same sum in the other.
    user.header.heightMm = 144.463;
    user.footer.name = QStringLiteral("ppGroupFooterBand4");
    const report::Font block = arial(12, true, false);
    report::Pipeline &series = ppDBPipGRAFICO_ACOMP_EST;
    user.header.add(labelElement("ppLabel5", QStringLiteral("Material:"), {17.463, 0, 17.484, 4.995}, block, Alignment::Center));
    user.header.add(fieldElement("ppDBText2", series, "CODIGO_MATERIAL", {35.719, 0, 16.140, 5.027}, block, Alignment::Center));
    user.header.add(labelElement("ppLabel2", QStringLiteral("-"), {52.388, 0, 1.397, 4.995}, block, Alignment::Center));
    user.header.add(fieldElement("ppDBText3", series, "NOME_MATERIAL", {54.504, 0, 129.646, 5.027}, block));
    user.header.add(labelElement("ppLabel1", QStringLiteral("DMM:"), {23.283, 5.821, 11.515, 4.995}, block, Alignment::Center));
    user.header.add(fieldElement("ppDBText4", series, "DMM", {35.454, 5.821, 19.315, 4.995}, block, Alignment::Center));
    user.header.add(labelElement("ppLabel3", QStringLiteral("Estoque Segurança:"), {98.008, 5.556, 41.275, 4.995}, block, Alignment::Center));
    user.header.add(fieldElement("ppDBText5", series, "ESTOQUE_SEGURANCA", {139.965, 5.556, 19.050, 5.027}, block, Alignment::Center,
                          QStringLiteral("#,###0.000")));
    // This parenthesis, the DIAS field and the closing label form one text, such as "(30 dias)",
    // so their visibility has to change together.
    Element &open = user.header.add(labelElement("ppLabel4", QStringLiteral("("), {159.544, 5.556, 1.323, 4.995}, block));
    open.visible = false;
    Element &days = user.header.add(fieldElement("ppDBText6", series, "DIAS", {161.132, 5.556, 4.498, 4.995}, block));
    days.visible = false;
    Element &close = user.header.add(labelElement("ppLabel6", QStringLiteral("dias)"), {165.894, 5.556, 9.906, 4.995}, block));
    close.visible = false;

    // The projection's texts, shown only with the projection on (the chart then moves down).
    const report::Font projection = arial(10, true, false);
    // These labels start where the chart starts when alone, so showing them without moving the
    // chart would overlap it. They end at 11.377 + 4.995 = 16.372, just above the chart's lower
    // position of 16.933.
    user.header.add(labelElement("ppCobertura", QString(), {17.463, 11.377, 62.0, 4.995}, projection)).visible = false;
    user.header.add(labelElement("ppPedirEm", QString(), {82.0, 11.377, 62.0, 4.995}, projection)).visible = false;
    user.header.add(labelElement("ppRuptura", QString(), {146.0, 11.377, 62.0, 4.995}, projection)).visible = false;
    user.header.add(labelElement("ppPrazoEntrega", QString(), {210.0, 11.377, 64.0, 4.995}, arial(10, false, true))).visible = false;
    // By now the material's series is open, so projetarPagina can read its rows, and the labels
    // are filled before the band that holds them is printed.
    user.header.beforePrint = [this] { projetarPagina(); };

    report::Chart chart{&series, QStringLiteral("MES_DESC"), QStringLiteral("ESTOQUE_ATUAL"), QStringLiteral("CONSUMO")};
    chart.look.bars.title = QStringLiteral("Saldo Estoque");
    // completarGrafico gives the projected months the bars' colour, so both follow a change made
    // here.
    chart.look.bars.color = QColor(0x80, 0x80, 0xFF);
    chart.look.line.title = QStringLiteral("Consumo");
    chart.look.line.color = Qt::red;
    chart.look.lineWidth = 2;
    chart.look.pointSize = 3;
    chart.look.pointColor = Qt::red;
    chart.look.bottomAxisTitle = QStringLiteral("Mês");
    // The element receives its own copy of the chart, so the look must be complete before this
    // line; usarProjecao later sets its callback on that copy.
    user.header.add(Element{QStringLiteral("ppDPTeeChart2"), BoxMm{4.498, 11.377, 270.669, 133.086}, true, 0, chart});
}

void TF_Rel_GraficoAcompanhamentoEstoque::ppReportGraficosBeforePrint(QObject *)
{
    // The lead times and month names must be in memory before the first child header asks for a
    // projection, so they are read ahead of everything else in the run.
    lerDadosProjecao();
    // Each run gets a new prefetch, and the assignment destroys the one of the run before. The
    // callback turns a driver row's number into series parameters, which lets rows be asked for
    // before the driver reaches them.
    seriesAhead = std::make_unique<report::DetailPrefetch>(Q_Relatorio, Q_GRAFICO_ACOMP_EST, QStringLiteral("CODIGO_MATERIAL"),
                                                           [this](int row) { return seriesParameters(row); });
    // The notice must be taken again whenever the prefetch is replaced, so that the report
    // notifies the new one.
    ppReportGraficos.notice = seriesAhead->notice();
    // The logo is fetched once per form, at its first run, and kept, also when that fetch failed.
    report::Element *image = ppReportGraficos.find(QStringLiteral("ppImage1"));
    // A tag other than 0 means the logo has already been asked for. Whatever every run needs must
    // stand above this return, since later runs leave here.
    if (image == nullptr || !image->visible || image->tag != 0)
        return;
    // The mark is set before the attempt, so an exception cannot undo it and bring a new fetch at
    // each run.
    image->tag = 1;
    try {
        std::unique_ptr<QImage> logo = LogotipoEmpresa();
        image->as<report::Image>().picture = logo ? std::shared_ptr<QImage>(std::move(logo)) : nullptr;
    } catch (...) {
        // a logo that cannot be had leaves the image empty; the report goes on
    }
}

// Copies what the form displays, captions and texts instead of codes, into the header. The labels
// are looked up by name without a check, so each name must exist in the layout.
void TF_Rel_GraficoAcompanhamentoEstoque::ppHeaderBand1BeforePrint(QObject *)
{
    auto setText = [this](const char *name, const QString &text) {
        ppReportGraficos.find(QString::fromLatin1(name))->as<report::Label>().text = text;
    };
    setText("ppEmpresa", cb_Empresa->currentText());
    setText("ppAlmoxarifado", lbAlmoxarifado->caption());
    setText("ppData_Ini", Edit_Data_Inicial->text());
    setText("ppData_Fim", Edit_Data_Final->text());
    setText("ppFamilia", lbl_familia->caption());
    setText("ppMaterial", Label_Material->caption());
}

// Builds the list used both for reading ahead and for the actual opening; the two must agree, or
// the series read ahead would not be the one wanted. Company and dates come from the form, the
// three other codes from the driver's row.
db::StatementPrefetch::Parameters TF_Rel_GraficoAcompanhamentoEstoque::seriesParameters(int driverRow)
{
    auto driverNumber = [&](const char *field) {
        const db::Field *found = Q_Relatorio.findField(QString::fromLatin1(field));
        // The limit is the number of rows fetched so far, counted from 0: with 5 fetched, row 4 is
        // read, while row 5 and row -1 give 0 for the codes. A field the driver lacks gives 0 as
        // well.
        const bool onRow = found != nullptr && driverRow >= 0 && driverRow < Q_Relatorio.fetched();
        return db::Variant(onRow ? Q_Relatorio.rowValue(driverRow, found->index()).toNumber() : 0.0);
    };
    return {{QStringLiteral("CODIGO_EMPRESA"), db::Variant(cb_Empresa->keyValue().toNumber())},
            {QStringLiteral("CODIGO_MATERIAL"), driverNumber("CODIGO_MATERIAL")},
            {QStringLiteral("CODIGO_ALMOXARIFADO"), driverNumber("CODIGO_ALMOXARIFADO")},
            {QStringLiteral("CODIGO_FAMILIA"), driverNumber("CODIGO_FAMILIA")},
            {QStringLiteral("DATA_INICIO"), db::Variant(Edit_Data_Inicial->date())},
            {QStringLiteral("DATA_FINAL"), db::Variant(Edit_Data_Final->date())}};
}

void TF_Rel_GraficoAcompanhamentoEstoque::ppGroupHeaderBand1AfterPrint(QObject *)
{
    Q_GRAFICO_ACOMP_EST.close();
    // recNo is passed on unchanged, so it must count from 0 as seriesParameters does. An inactive
    // or empty driver gives -1, which turns its codes into 0.
    const int driverRow = Q_Relatorio.active() && !Q_Relatorio.isEmpty() ? Q_Relatorio.recNo() : -1;
    for (const auto &[name, value] : seriesParameters(driverRow))
        Q_GRAFICO_ACOMP_EST.paramByName(name).setValue(value);
    // The query is opened even without a driver row, so the child report and projetarPagina work
    // on a series asked for with the present parameters, not on an earlier one.
    Q_GRAFICO_ACOMP_EST.open();
}
