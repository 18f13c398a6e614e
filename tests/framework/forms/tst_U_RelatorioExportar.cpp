/*
 * Opens the export dialog through a print form, fills in format and path as a user would, and
 * checks the files, messages and form pointers that result. openDialog() runs a test's lambda
 * inside the modal loop and then leaves by the exit button, while save() does one export. init()
 * records messages and errors in lists that the tests read afterwards. The temporary folder is
 * shared by all tests of the run, so a file left by one is seen by the next.
 */
#include "framework/forms/C_Print_Form5.h"
#include "framework/forms/U_RelatorioExportar.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/PrintDialog.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/platform/sheet/WorkbookReader.h"

#include <QTemporaryDir>
#include <QtTest>

// The export dialog, opened through the print form's exportar_relatorio and driven as a user
// drives it; workbooks read back with openpyxl.
class RelatorioExportarTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithExcelAndAnEmptyPath();
    void anEmptyPathExportsNothing();
    void pdfAppendsTheExtensionAlways_data();
    void pdfAppendsTheExtensionAlways();
    void aChosenFileGoesIntoThePath();
    void excelReplacesWithoutAQuestionAndAccumulatesSheets();

private:
    // Opens the dialog through exportar_relatorio; during runs inside its modal loop.
    void openDialog(const std::function<void(TF_RelatorioExportar &dialog)> &during);
    void save(TF_RelatorioExportar &dialog, int format, const QString &path);

    std::unique_ptr<ReportFixture> fixture;
    std::unique_ptr<db::Query> rows;
    TF_Print_Form5 *opener = nullptr;
    // Every message the dialog shows, in order, with its text, type and caption; emptied before
    // each test.
    QList<ui::MessageRequest> asked;
    QStringList reported;
    QTemporaryDir folder;
};

void RelatorioExportarTest::init()
{
    asked.clear();
    reported.clear();
    // Questions that offer Yes are answered No, so an offer to open the exported file is declined;
    // plain notices get OK. Without an answerer the test would have no reply for them.
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        asked << request;
        return request.buttons.testFlag(ui::DialogButton::Yes) ? ui::ModalResult::No : ui::ModalResult::OK;
    });
    ui::Application::instance().setExceptionHandler([this](std::exception_ptr error) { reported << ui::Application::exceptionText(error); });
    fixture = std::make_unique<ReportFixture>();
    fixture->build(QStringLiteral("select material, almox from estoque order by material"));
    // A second query beside the fixture's own, opened here and handed over as the dialog's
    // Q_Registro, while the fixture supplies the report.
    rows = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
    rows->setSql(QStringLiteral("select material, almox from estoque order by material, almox"));
    rows->open();
    opener = ui::Application::instance().createForm<TF_Print_Form5>();
}

// Releases in the reverse order of init(): the form that was given the query and the report goes
// before both of them.
void RelatorioExportarTest::cleanup()
{
    opener->free();
    rows.reset();
    fixture.reset();
    ui::DialogSeam::setMessageAnswerer({});
    ui::DialogSeam::setModalAnswerer({});
    ui::DialogSeam::setSystemDialogAnswerer({});
    ui::Application::instance().setExceptionHandler({});
}

// Also checks the global F_RelatorioExportar: it points to the dialog while the loop runs and is
// null again once exportar_relatorio() returns.
void RelatorioExportarTest::openDialog(const std::function<void(TF_RelatorioExportar &)> &during)
{
    // Set only after during has returned. Failed checks in the answerer leave just that lambda, so
    // this flag shows outside that the dialog really opened and was the right one.
    bool ran = false;
    ui::DialogSeam::setModalAnswerer([&](ui::Form &window) {
        auto *dialog = qobject_cast<TF_RelatorioExportar *>(&window);
        QVERIFY(dialog != nullptr);
        QVERIFY(dialog == F_RelatorioExportar);
        during(*dialog);
        ran = true;
        QTest::mouseClick(dialog->B_Sair, Qt::LeftButton);
    });
    // The 3 arrives in the dialog as NumeroTotalColunas, which the first test checks.
    opener->exportar_relatorio(rows.get(), fixture->main.get(), 3);
    QVERIFY(ran);
    QVERIFY(F_RelatorioExportar == nullptr);
}

// format is the index in the combo box: 0 for Excel, 1 for PDF. The click runs the export before
// this returns, so callers can look at the result on the next line.
void RelatorioExportarTest::save(TF_RelatorioExportar &dialog, int format, const QString &path)
{
    dialog.cxComboFormaExportar->setCurrentIndex(format);
    dialog.caminho->setText(path);
    QTest::mouseClick(dialog.B_Localiza, Qt::LeftButton);
}

void RelatorioExportarTest::opensWithExcelAndAnEmptyPath()
{
    // A QPointer turns null when its object is destroyed, so it can be asked about the hidden form
    // after the dialog is gone.
    QPointer<TF_Print_Form5> hidden;
    openDialog([&](TF_RelatorioExportar &dialog) {
        QCOMPARE(dialog.caption(), QStringLiteral("Exportar"));
        QCOMPARE(dialog.cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
        QCOMPARE(dialog.cxComboFormaExportar->count(), 2);
        QCOMPARE(dialog.cxComboFormaExportar->itemText(1), QStringLiteral("PDF"));
        QVERIFY(dialog.caminho->text().isEmpty());
        QCOMPARE(dialog.B_Localiza->caption(), QStringLiteral("&Salvar"));
        QVERIFY(dialog.B_Localiza->isVisible() && dialog.B_Sair->isVisible());
        QVERIFY(!dialog.b_detalhe->isVisible() && !dialog.b_imprime->isVisible() && !dialog.b_grafico->isVisible());
        QCOMPARE(dialog.SaveDialog1->defaultExtension, QStringLiteral("xlsx"));
        QCOMPARE(dialog.Q_Registro, rows.get());
        QCOMPARE(dialog.ppRelatorio, fixture->main.get());
        QCOMPARE(dialog.NumeroTotalColunas, 3);
        // The dialog brings a print form of its own, a different one from the opener and not
        // shown.
        hidden = F_Print_Form5;
        QVERIFY(!hidden.isNull());
        QVERIFY(hidden != opener && !hidden->isVisible());
        // Left on PDF on purpose for the second opening below, which must start on index 0 all the
        // same.
        dialog.cxComboFormaExportar->setCurrentIndex(1);
    });
    // Waits with the event loop running, as the release may come a turn after the dialog closes.
    QTRY_VERIFY(hidden.isNull()); // released with the dialog
    QVERIFY(F_Print_Form5 == nullptr);
    // A new opening starts on "Excel" again.
    openDialog([](TF_RelatorioExportar &dialog) { QCOMPARE(dialog.cxComboFormaExportar->currentIndex(), 0); });
}

void RelatorioExportarTest::anEmptyPathExportsNothing()
{
    openDialog([&](TF_RelatorioExportar &dialog) {
        save(dialog, 1, QString());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        QCOMPARE(asked[0].type, ui::DialogType::Information);
        // After the notice the focus stands in the path box, ready for typing.
        QCOMPARE(dialog.focusWidget(), dialog.caminho);
        QVERIFY(dialog.isVisible()); // stays open
    });
    QCOMPARE(fixture->main->deviceType, QStringLiteral("Screen"));
    // Holds only while earlier tests leave nothing in the shared folder. QtTest runs the slots in
    // their declared order, and the one before this exports nothing.
    QVERIFY(QDir(folder.path()).isEmpty());
    QVERIFY(reported.isEmpty());
}

// The second row shows that an extension already typed is not recognised: "rel.pdf" is written as
// "rel.pdf.pdf".
void RelatorioExportarTest::pdfAppendsTheExtensionAlways_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("without extension") << "rel" << "rel.pdf";
    QTest::newRow("with extension") << "rel.pdf" << "rel.pdf.pdf";
}

void RelatorioExportarTest::pdfAppendsTheExtensionAlways()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    openDialog([&](TF_RelatorioExportar &dialog) { save(dialog, 1, folder.filePath(typed)); });
    QVERIFY(QFileInfo::exists(folder.filePath(written)));
    QCOMPARE(fixture->main->textFileName, folder.filePath(written));
    QCOMPARE(asked.last().text, QStringLiteral("Relatório exportado com sucesso"));
    QVERIFY(reported.isEmpty());
    // The folder outlives the row, so the file is removed; a leftover "rel.pdf" could otherwise
    // satisfy a later check without an export.
    QFile::remove(folder.filePath(written));
}

void RelatorioExportarTest::aChosenFileGoesIntoThePath()
{
    const QString chosen = folder.filePath(QStringLiteral("escolhido.xlsx"));
    openDialog([&](TF_RelatorioExportar &dialog) {
        // Returning false plays the user's cancel, and the path typed before must stay as it was.
        ui::DialogSeam::setSystemDialogAnswerer([](QObject &) { return false; }); // cancelled
        dialog.caminho->setText(QStringLiteral("antes"));
        QTest::mouseClick(dialog.b_arquivo, Qt::LeftButton);
        QCOMPARE(dialog.caminho->text(), QStringLiteral("antes"));

        // The save dialog gives back a bare name with its default extension appended.
        ui::DialogSeam::setSystemDialogAnswerer([&](QObject &system) {
            auto &saveDialog = static_cast<ui::SaveDialog &>(system);
            saveDialog.fileName = folder.filePath(QStringLiteral("escolhido")) + QLatin1Char('.') + saveDialog.defaultExtension;
            return true;
        });
        // Choosing PDF does not change the save dialog's default extension, still xlsx, so the
        // path becomes "escolhido.xlsx". The PDF export then adds its own ending and writes
        // "escolhido.xlsx.pdf".
        dialog.cxComboFormaExportar->setCurrentIndex(1);
        QTest::mouseClick(dialog.b_arquivo, Qt::LeftButton);
        QCOMPARE(dialog.caminho->text(), chosen);
        QTest::mouseClick(dialog.B_Localiza, Qt::LeftButton);
    });
    QVERIFY(QFileInfo::exists(chosen + QStringLiteral(".pdf")));
    // Nothing may be written under the chosen name itself, only under the one with .pdf added.
    QVERIFY(!QFileInfo::exists(chosen));
}

void RelatorioExportarTest::excelReplacesWithoutAQuestionAndAccumulatesSheets()
{
    // The name has no extension, and the workbook is read back under exactly this name: the Excel
    // export adds none, unlike the PDF one.
    const QString file = folder.filePath(QStringLiteral("dados"));
    {
        // The inner block ends the life of the QFile, which closes it and puts the old text on
        // disk before the export replaces the file.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    openDialog([&](TF_RelatorioExportar &dialog) {
        save(dialog, 0, file);
        QCOMPARE(sheetNames(readWorkbook(file)), QStringList({"Relatório", "Sheet2"}));
        // The same opening keeps its workbook between saves, so the second save adds a sheet:
        // first "Relatório" and "Sheet2", then "Sheet3" as well.
        save(dialog, 0, file);
    });
    QCOMPARE(asked.size(), 2); // the two offers to open the file, no overwrite question
    QCOMPARE(asked[0].caption, QStringLiteral(".:: Processo Concluído ::."));
    const QJsonObject book = readWorkbook(file);
    QCOMPARE(sheetNames(book), QStringList({"Relatório", "Sheet2", "Sheet3"}));
    QCOMPARE(sheetNamed(book, QStringLiteral("Relatório")).value("cells").toObject().size(), 10); // header and four rows of two
    // A new opening has a fresh workbook again.
    openDialog([&](TF_RelatorioExportar &dialog) { save(dialog, 0, file); });
    // Back to two sheets: the file was replaced by the new workbook and not added to.
    QCOMPARE(sheetNames(readWorkbook(file)), QStringList({"Relatório", "Sheet2"}));
}

QTEST_MAIN(RelatorioExportarTest)
#include "tst_U_RelatorioExportar.moc"
