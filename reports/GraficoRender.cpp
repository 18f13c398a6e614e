#include "reports/GraficoRender.h"

#include "platform/db/Error.h"
#include "platform/db/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/SilentAbort.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

int renderGraficoAcompanhamentoEstoque(const GraficoFilters &filters, const QString &pdfFile)
{
    auto *form = ui::Application::instance().createForm<TF_Rel_GraficoAcompanhamentoEstoque>();
    struct FreeAtEnd {
        TF_Rel_GraficoAcompanhamentoEstoque *form;
        ~FreeAtEnd() { form->free(); }
    } freeAtEnd{form};
    form->FormShow(form);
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
    return form->GerarPdf(pdfFile);
}
