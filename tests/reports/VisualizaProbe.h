#pragma once
// A click on the report form's Visualiza as a user makes it, with every modal window it opens
// answered through the toolkit's seam: the preview's pages are kept, any other modal form is
// recorded by class (the error dialog with its text) and closed. Header-only, for the report
// window tests.
#include "framework/errors/U_Erro.h"
#include "framework/forms/U_Preview.h"
#include "platform/report/Page.h"
#include "platform/ui/DialogSeam.h"
#include "reports/U_Rel_GraficoAcompanhamentoEstoque.h"

#include <QStringList>
#include <QtTest>
#include <vector>

namespace visualiza_probe {

// What one click showed.
struct Shown {
    int pages = -1;                  // the preview's page count; -1 when no preview opened
    std::vector<report::Page> pageList; // the preview's pages, in order
    QStringList otherForms;          // modal forms other than the preview, by class
    QString errorText;               // the error dialog's text, when it showed
};

// Clicks Visualiza on form and returns what showed.
inline Shown click(TF_Rel_GraficoAcompanhamentoEstoque &form)
{
    Shown shown;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        if (auto *preview = dynamic_cast<TF_Preview *>(&window)) {
            QTRY_VERIFY(preview->executed());
            shown.pages = preview->ppViewer1->pageCount();
            for (int number = 1; number <= shown.pages; ++number)
                shown.pageList.push_back(*preview->ppViewer1->page(number));
        } else {
            shown.otherForms << QString::fromLatin1(window.metaObject()->className());
            if (auto *dialog = dynamic_cast<TF_Erro *>(&window))
                shown.errorText = dialog->Memo1->toPlainText();
        }
    });
    QTest::mouseClick(form.B_Visualiza, Qt::LeftButton);
    ui::DialogSeam::setModalAnswerer({});
    return shown;
}

} // namespace visualiza_probe
