/*
 * Shows the rows of norva_fis.inconsistencia_contabilizacao in a grid with a row count and prints
 * the same rows as a report. The constructor lays out the window, sets the query's text and builds
 * the report, but reads nothing. FormCreate opens the query, whose afterOpen hook runs showColumns
 * to dress the grid, and then fixes the company and period texts. Grid and report share the one
 * open query, and RelatorioBeforePrint copies the two texts into the header at print time, so
 * FormCreate has to run before a print.
 */
#include "framework/errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "data/U_NORVA.h"
#include "framework/forms/ReportPrintDialog.h"
#include "platform/db/FormatSettings.h"
#include "platform/db/NumberFormat.h"
#include "platform/report/Devices.h"
#include "platform/report/ElementBuilders.h"
#include "platform/ui/Alignment.h"

#include <QHeaderView>
#include <cmath>

TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

// One grid column: showColumns finds it by field, matched without regard to case, and applies the
// caption and the width.
struct GridColumnLayout {
    const char *field;
    const char *caption;
    int widthPixels; // 0: the rest of the grid
};

// A field of the query that has no entry here is hidden. The entries set captions and widths but
// not the order, which follows the select list.
const GridColumnLayout gridColumns[] = {
    {"CODIGO_EMPRESA", "Empresa", 76}, {"DATA", "Data", 74},           {"CHAVE", "Chave", 69},
    {"ESPECIE", "Espécie", 126},       {"DOCUMENTO", "Documento", 146}, {"DESCRICAO", "Descrição", 0},
};

// The server's current date as text in the module's short date format. floor drops the time of day
// from the day count, so 45000.75 becomes 45000.
QString serverDate()
{
    const db::DateTime now = DataHoraServidor();
    return db::formatDateTime(db::DateTime(std::floor(now.days())), db::FormatSettings::current().shortDateFormat);
}

} // namespace

// The format ",0" groups thousands and still prints a digit for no rows: 0 gives "Total:0", and
// 1234 gives "Total:1.234" where the thousands separator is a point.
QString textoTotalLinhas(int rows)
{
    return QStringLiteral("Total:") + db::formatNumber(rows, QStringLiteral(",0"));
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia()
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setCaption(QStringLiteral("Inconsistências Contábeis"));
    setBorderIcons(BorderIcons(BorderIcon::SystemMenu) | BorderIcon::Minimize | BorderIcon::Maximize);
    setClientSize(885, 560);

    // B_Sair starts at 1 and is 65 wide, so the divider goes at 66; with its 8 pixels the next
    // button starts at 74.
    ToolButton1 = new ui::ToolDivider(QStringLiteral("ToolButton1"), ToolBar1);
    ToolBar1->place(ToolButton1, 66, 8, 26);
    B_Imprime = new ui::SpeedButton(QStringLiteral("B_Imprime"), ToolBar1);
    B_Imprime->setCaption(QStringLiteral("&Imprime"));
    B_Imprime->setHint(QStringLiteral("Imprimir o relatório"));
    B_Imprime->setShowHint(true);
    styleToolbarButton(*B_Imprime, *ToolBar1, 74);
    B_Imprime->onClick = [this] { B_ImprimeClick(B_Imprime); };

    Q_Inconsistencia.setDatabaseName(QStringLiteral("Data_Base"));
    // i.* brings DESCRICAO_ERRO for the report, and the alias DESCRICAO adds its first 250
    // characters for the grid. As the last field, DESCRICAO is also the grid's last column, which
    // showColumns lets stretch.
    Q_Inconsistencia.setSql(QStringList{QStringLiteral("select i.*,"),
                                        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                                        QStringLiteral("  from norva_fis.inconsistencia_contabilizacao i"),
                                        QStringLiteral("order by i.data,"), QStringLiteral("         i.especie"),
                                        QStringLiteral(" ")}
                                .join(QStringLiteral("\r\n")));
    // The fields are known once the query is open, so the columns are set up from this hook; it
    // has to be in place before FormCreate opens the query.
    Q_Inconsistencia.afterOpen = [this](db::Query &) { showColumns(); };

    cxGrid1DBTableView1Footer = new ui::Label(QStringLiteral("cxGrid1DBTableView1Footer"), textoTotalLinhas(0), this);
    cxGrid1DBTableView1Footer->setAutoSize(false);
    // 540 + 20 is the client height of 560, so the footer starts on the bottom edge, where its
    // alignment keeps it.
    cxGrid1DBTableView1Footer->setGeometry(0, 540, 885, 20);
    cxGrid1DBTableView1Footer->setContentsMargins(4, 0, 0, 0);
    ui::setAlign(cxGrid1DBTableView1Footer, ui::Align::Bottom);

    cxGrid1 = new ui::DataGrid(QStringLiteral("cxGrid1"), this);
    cxGrid1->setQuery(&Q_Inconsistencia);
    ui::setAlign(cxGrid1, ui::Align::Client);
    ui::alignChildren(this);

    buildReport();
    useToolkitPrintDialog();
}

void TF_ProcessarContabilizacaoInconsistencia::showColumns()
{
    // The grid shows the first 250 characters of the description; the report prints it whole.
    for (int index = 0; index < Q_Inconsistencia.fieldCount(); ++index) {
        db::Field &field = Q_Inconsistencia.field(index);
        bool shown = false;
        for (const GridColumnLayout &column : gridColumns) {
            if (field.fieldName().compare(QLatin1String(column.field), Qt::CaseInsensitive) != 0)
                continue;
            shown = true;
            field.setDisplayLabel(QString::fromUtf8(column.caption));
            // Width 0 marks DESCRICAO: its width is left alone here and comes from the stretched
            // last section below.
            if (column.widthPixels > 0)
                cxGrid1->setColumnWidth(index, column.widthPixels);
        }
        // Hides what gridColumns does not name, for example DESCRICAO_ERRO. The field index serves
        // as the grid's column index.
        cxGrid1->setColumnVisible(index, shown);
    }
    cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1DBTableView1Footer->setCaption(textoTotalLinhas(Q_Inconsistencia.recordCount()));
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject *Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // If the open fails, the exception leaves here with both header texts still unset.
    Q_Inconsistencia.open();
    sEmpresaContabil = NomeEmpresa(EmpresaAtual());
    // Both ends of the period come from serverDate, so they are the same day unless midnight
    // passes on the server between the two calls.
    const QString from = serverDate();
    sPeriodoContabil = from + QStringLiteral(" a ") + serverDate();
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(QObject *Sender)
{
    TF_Single_Form5::FormShow(Sender);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject *)
{
    // Replaces the "Screen" device set by buildReport; the report keeps "Printer" after the print.
    Relatorio.deviceType = QStringLiteral("Printer");
    Relatorio.showPrintDialog = true;
    report::printToDevices(Relatorio);
}

// Runs from the report's beforePrint hook. The labels are looked up by name, so the names here and
// in buildReport must match.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject *)
{
    Relatorio.header.find(QStringLiteral("pplbEmpresa"))->as<report::Label>().text = sEmpresaContabil;
    Relatorio.header.find(QStringLiteral("pplbPeriodo"))->as<report::Label>().text = sPeriodoContabil;
}

// Sets up the page, the data source and the three bands once, from the constructor. Positions are
// millimetres in the order left, top, width, height: the title at 99.748 with width 97.102 ends at
// 196.85, where the page number in the footer ends too (194.998 + 1.852).
void TF_ProcessarContabilizacaoInconsistencia::buildReport()
{
    using report::Alignment;
    using report::arial;
    using report::labelElement;
    report::Report &r = Relatorio;
    r.name = QStringLiteral("Relatorio");
    r.page = report::PageSetup::a4Portrait();
    r.page.widthMm = 210.079;
    r.page.heightMm = 296.863;
    r.page.marginTopMm = 6.35;
    r.page.marginLeftMm = 6.35;
    r.page.marginRightMm = 6.35;
    r.page.marginBottomMm = 19.05;
    r.pipeline = &Q_Relatorio;
    r.deviceType = QStringLiteral("Screen");
    r.showPrintDialog = true;
    r.beforePrint = [this] { RelatorioBeforePrint(this); };
    // The grid and the report read one open query: the report leaves it open for the screen.
    Q_Relatorio.closeWhenDone = false;

    const report::Font italic = arial(9, false, true);
    const report::Font heading = arial(8);
    report::Band &header = r.header;
    header.name = QStringLiteral("ppHeaderBand1");
    header.heightMm = 38.1;
    header.add(labelElement("ppLabel1", QStringLiteral("Relação Inconsistências Contabilização"),
                            {99.748, 11.377, 97.102, 5.821}, arial(14, true), Alignment::Right));
    header.add(report::ruleElement("ppLine1", 18.256, 202.142));
    header.add(labelElement("ppLabel2", QStringLiteral("Empresa:"), {0.794, 20.638, 13.229, 3.969}, italic));
    // The dash is a placeholder that RelatorioBeforePrint overwrites, as in pplbPeriodo.
    header.add(labelElement("pplbEmpresa", QStringLiteral("-"), {15.61, 20.638, 113.242, 3.969}, italic));
    header.add(labelElement("ppLabel3", QStringLiteral("Período:"), {2.117, 25.4, 12.7, 3.969}, italic));
    header.add(labelElement("pplbPeriodo", QStringLiteral("-"), {15.61, 25.4, 67.733, 3.969}, italic));
    header.add(report::ruleElement("ppLine2", 32.808, 202.142));
    // The column headings sit between ppLine2 at 32.808 and ppLine3 at 37.306: top 33.338 plus
    // height 3.44 ends at 36.778.
    header.add(labelElement("ppLabel4", QStringLiteral("Empresa"), {0.794, 33.338, 11.642, 3.44}, heading));
    header.add(labelElement("ppLabel5", QStringLiteral("Data"), {13.229, 33.338, 16.933, 3.44}, heading));
    header.add(labelElement("ppLabel6", QStringLiteral("Chave"), {40.217, 33.338, 8.996, 3.44}, heading));
    header.add(labelElement("ppLabel7", QStringLiteral("Espécie"), {49.477, 33.338, 35.983, 3.44}, heading));
    header.add(labelElement("ppLabel8", QStringLiteral("Documento"), {86.519, 33.338, 20.638, 3.44}, heading));
    header.add(labelElement("ppLabel9", QStringLiteral("Descrição"), {107.95, 33.338, 85.461, 3.44}, heading));
    header.add(report::ruleElement("ppLine3", 37.306, 202.142));

    report::Band &detail = r.detail;
    detail.name = QStringLiteral("ppDetailBand1");
    detail.heightMm = 3.704;
    // One line of 3.44 fits the 3.704 band; a longer wrapped description makes the band taller for
    // that row.
    detail.growsWithContent = true;
    detail.add(report::fieldElement("ppDBText1", Q_Relatorio, "CODIGO_EMPRESA", {0.529, 0, 11.113, 3.44}, heading, Alignment::Right));
    detail.add(report::fieldElement("ppDBText2", Q_Relatorio, "DATA", {13.229, 0, 16.933, 3.44}, heading));
    detail.add(report::fieldElement("ppDBText3", Q_Relatorio, "CHAVE", {30.956, 0, 17.463, 3.44}, heading, Alignment::Right));
    detail.add(report::fieldElement("ppDBText4", Q_Relatorio, "ESPECIE", {49.213, 0, 35.983, 3.44}, heading));
    detail.add(report::fieldElement("ppDBText5", Q_Relatorio, "DOCUMENTO", {86.519, 0, 20.638, 3.44}, heading));
    // Bound to DESCRICAO_ERRO, since DESCRICAO is cut by the select. The wrapping to 85.461 mm
    // relies on the band's growsWithContent to make room for the further lines.
    report::Element description = report::fieldElement("ppDBMemo1", Q_Relatorio, "DESCRICAO_ERRO", {107.95, 0, 85.461, 3.44}, heading);
    description.as<report::DbText>().wordWrap = true;
    detail.add(description);

    const report::Font footerFont = arial(9);
    report::Band &footer = r.footer;
    footer.name = QStringLiteral("ppFooterBand1");
    footer.heightMm = 5.027;
    footer.add(report::ruleElement("ppLine4", 0, 202.142));
    footer.add(labelElement("ppLabel10", QStringLiteral("Norva - Sistemas Corporativos - RB"), {0, 0.529, 55.033, 3.969}, footerFont));
    footer.add(labelElement("ppLabel11", QStringLiteral("Emissão:"), {138.377, 0.529, 14.023, 3.969}, footerFont));
    footer.add(report::systemVariableElement("ppSystemVariable1", report::SystemVariable::Kind::Date,
                                             {153.723, 0.529, 16.404, 3.969}, footerFont));
    footer.add(labelElement("ppLabel12", QStringLiteral("Pag.:"), {178.859, 0.529, 7.408, 3.969}, footerFont));
    footer.add(report::systemVariableElement("ppSystemVariable2", report::SystemVariable::Kind::PageNumber,
                                             {194.998, 0.529, 1.852, 3.969}, footerFont, Alignment::Right));
}
