#include "reports/GraficoRender.h"

#include "platform/db/Error.h"
#include "platform/db/NumberFormat.h"
#include "platform/report/Generator.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/SilentAbort.h"
#include "reports/GraficoPlanilha.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include <optional>

namespace {

// Runs the report through its layout without drawing a page, for a workbook alone: the driver is
// checked and opened as a run to a device does; the report's pageWritten is told of each page laid
// out.
void runWithoutPages(TF_Rel_GraficoAcompanhamentoEstoque &form)
{
    struct CloseAtEnd {
        db::Query &query;
        ~CloseAtEnd() { query.close(); }
    } closeAtEnd{form.Q_Relatorio};
    form.openDriver();
    int pages = 0;
    report::Generator(form.ppReportGraficos).run([&](report::Page &&) {
        if (form.ppReportGraficos.pageWritten)
            form.ppReportGraficos.pageWritten(++pages);
        return true;
    });
}

// The materials of the driver's fetched rows: a row per material and warehouse, in the material's
// order, and a page per material.
int materialsOf(db::Query &driver)
{
    const db::Field *code = driver.findField(QStringLiteral("CODIGO_MATERIAL"));
    if (code == nullptr)
        return 0;
    int materials = 0;
    for (int row = 0; row < driver.fetched(); ++row)
        if (row == 0 || driver.rowValue(row, code->index()) != driver.rowValue(row - 1, code->index()))
            ++materials;
    return materials;
}

} // namespace

GraficoOutput renderGraficoAcompanhamentoEstoque(const GraficoFilters &filters, const QString &pdfFile, const QString &xlsxFile,
                                                 const GraficoProgress &progress)
{
    auto *form = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    struct FreeAtEnd {
        TF_Rel_GraficoAcompanhamentoEstoque *form;
        ~FreeAtEnd() { form->free(); }
    } freeAtEnd{form};
    form->FormShow(form);
    if (filters.projection)
        form->usarProjecao(true);
    form->cb_Empresa->setKeyValue(db::Variant(double(filters.company)));
    if (form->cb_Empresa->currentIndex() < 0)
        throw db::Error(QStringLiteral("Empresa %1 não disponível para este usuário").arg(filters.company));
    auto setDate = [](ui::DateEdit *edit, const QString &text) {
        db::DateTime date;
        if (!db::parseDateTime(text, date)) {
            ui::messageDialog(QStringLiteral("Data inválida: %1").arg(text), ui::DialogType::Error, ui::DialogButton::OK);
            throw ui::SilentAbort();
        }
        edit->setDate(date);
    };
    setDate(form->Edit_Data_Inicial, filters.from);
    setDate(form->Edit_Data_Final, filters.to);
    // Each code as typed and its field left: the same exit handlers as in the window.
    form->EdtAlmoxarifado->SetValue(filters.warehouse);
    form->EdtAlmoxarifadoExit(form->EdtAlmoxarifado);
    form->edt_Familia->SetValue(filters.family);
    form->edt_FamiliaExit(form->edt_Familia);
    form->Edt_Material->SetValue(filters.material);
    form->Edt_MaterialExit(form->Edt_Material);

    int materials = 0; // counted once the driver has fetched all its rows
    if (progress) {
        db::Query &driver = form->Q_Relatorio;
        form->ppReportGraficos.pageWritten = [&progress, &driver, &materials](int pages) {
            if (materials == 0 && driver.active() && driver.fetchedAll())
                materials = materialsOf(driver);
            progress(pages, materials);
        };
    }

    GraficoOutput output;
    if (pdfFile.isEmpty()) {
        output.materials = gravarPlanilhaGrafico(*form, xlsxFile);
        return output;
    }
    // Both files from one run: the workbook collects what the PDF's run reads.
    std::optional<GraficoColeta> collected;
    if (!xlsxFile.isEmpty())
        collected.emplace(*form);
    output.pages = form->GerarPdf(pdfFile);
    if (collected) {
        graficoWorkbook(collected->cabecalho(), collected->materiais()).save(xlsxFile);
        output.materials = int(collected->materiais().size());
    }
    return output;
}

int gravarPlanilhaGrafico(TF_Rel_GraficoAcompanhamentoEstoque &form, const QString &xlsxFile)
{
    GraficoColeta collected(form);
    runWithoutPages(form);
    graficoWorkbook(collected.cabecalho(), collected.materiais()).save(xlsxFile);
    return int(collected.materiais().size());
}
