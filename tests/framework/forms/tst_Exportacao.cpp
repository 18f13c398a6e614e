/*
 * Runs the two spreadsheet exports, the PDF export and the opening of a finished file, and reads
 * each workbook back to compare its cells. exportar_excel2 chooses a cell's kind by the field,
 * while exportar_excel reads most kinds from the field's text under the current number settings.
 * Dialogs, the desktop and program starts go through replaceable hooks, which init sets to
 * recorders and cleanup clears. The fixture has to outlive the queries taken from it, and the
 * files share one folder, so their names matter between tests.
 */
#include "framework/forms/C_Print_Form5.h"
#include "platform/db/Query.h"
#include "platform/sheet/OfficeOpener.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogSeam.h"
#include "tests/platform/report/ReportFixture.h"
#include "tests/platform/sheet/WorkbookReader.h"
#include "tests/support/FormatScope.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Five fields of every kind the exports tell apart, in two records worked out by hand:
// 31/01/2024 is day 45322.
struct ExportFixture : ReportFixture {
    std::unique_ptr<db::Query> materials;
    ExportFixture()
    {
        // Day 45292 is 1 January 2024, and 30 days more give 45322. The texts '00123' and
        // '31/01/2024' look like a number and a date but sit in a text column, which separates an
        // export by field kind from one by content. The nulls in the second record cover empty
        // dates and numbers.
        connection->execute(QStringLiteral(
            "create table material (codigo number, nome varchar(40), entrada date, texto varchar(20), preco number);"
            "insert into material values (1, 'Parafuso sextavado galvanizado', 45322, '00123', 2.5);"
            "insert into material values (2, 'Porca', null, '31/01/2024', null);"
            "create table vazia (codigo number, nome varchar(40));"));
        materials = query(QStringLiteral("select codigo, nome, entrada, texto, preco from material order by codigo"));
        // One field gets a label of its own, so the header shows whether labels or bare field
        // names are written.
        materials->fieldByName(QStringLiteral("nome")).setDisplayLabel(QStringLiteral("Nome do material"));
    }
    // Returns an open query that the caller owns. It runs on this fixture's database and so must
    // be gone before the fixture; the tests keep it in a local, which ends before cleanup.
    std::unique_ptr<db::Query> query(const QString &sql)
    {
        auto opened = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
        opened->setSql(sql);
        opened->open();
        return opened;
    }
};

QJsonObject cellAt(const QJsonObject &sheet, const char *reference)
{
    // A missing cell yields an empty object and no error, so isEmpty on the result is the test for
    // a cell that wasn't written.
    return sheet.value(QStringLiteral("cells")).toObject().value(QLatin1String(reference)).toObject();
}

} // namespace

// The print form's spreadsheet and PDF exports and the opening of a written file, each workbook
// read back with openpyxl.
class ExportacaoTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void excel2WritesCellsByFieldKind();
    void excel2SheetsAccumulateOnOneForm();
    void excel2OnAnEmptyQueryWritesTheHeaderAlone();
    void excel2ReportsAnyFailure();
    void excel2ReportsALimitInsteadOfSuccess();
    void excel2OffersToOpenTheFile();
    void excelReadsCellKindsFromTheText();
    void excelReadsNumbersUnderTheSettings_data();
    void excelReadsNumbersUnderTheSettings();
    void excelWritesANumberFieldsOwnValue();
    void excelExportsTheFirstFields_data();
    void excelExportsTheFirstFields();
    void excelOnAnEmptyQueryWritesAnEmptySheet();
    void excelAsksBeforeReplacing();
    void excelRestoresTheCursorAndRaisesOnFailure();
    void pdfWritesTheReportAndKeepsTheDevice();
    void pdfAsksBeforeReplacing();
    void openingFallsBackToLibreOfficeThenWarns();

private:
    TF_Print_Form5 *form = nullptr;
    std::unique_ptr<ExportFixture> fixture;
    // Every dialog in the order it appeared, so both the count and the position of a message can
    // be checked.
    QList<ui::MessageRequest> asked;
    // Reply to the dialogs that offer Yes. Tests change it before the export, since the dialog is
    // answered during the call.
    ui::ModalResult answer = ui::ModalResult::No;
    // One folder for all tests of the class, removed with the object. A file left by one test is
    // still there for the next, which is why the names differ or the file is deleted first.
    QTemporaryDir folder;
    QList<QUrl> opened;
    // PATH as it was before the test, put back in cleanup because one test replaces it for the
    // whole process.
    QByteArray path;
};

void ExportacaoTest::init()
{
    asked.clear();
    opened.clear();
    answer = ui::ModalResult::No;
    ui::DialogSeam::setMessageAnswerer([this](const ui::MessageRequest &request) {
        asked << request;
        // Questions with a Yes button get the chosen answer, plain notices get OK, so no dialog
        // waits for a user.
        return request.buttons.testFlag(ui::DialogButton::Yes) ? answer : ui::ModalResult::OK;
    });
    // Records the address and reports success, so no real program opens the file and no fallback
    // is tried.
    sheet::setDesktopOpener([this](const QUrl &url) {
        opened << url;
        return true;
    });
    path = qgetenv("PATH");
    fixture = std::make_unique<ExportFixture>();
    form = ui::Application::instance().createForm<TF_Print_Form5>();
}

void ExportacaoTest::cleanup()
{
    // The form goes before the data it exported, and then the hooks that capture this are cleared.
    // The program starter is reset too, although only one test sets it.
    form->free();
    fixture.reset();
    ui::DialogSeam::setMessageAnswerer({});
    sheet::setDesktopOpener({});
    sheet::setProgramStarter({});
    qputenv("PATH", path);
}

void ExportacaoTest::excel2WritesCellsByFieldKind()
{
    const QString file = folder.filePath(QStringLiteral("excel2.xlsx"));
    form->exportar_excel2(*fixture->materials, file);
    // The export walks the caller's own query to its end and leaves it there; a caller that needs
    // the current record must go back to it.
    QVERIFY(fixture->materials->eof());
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, QStringLiteral(".:: Processo Concluído ::."));
    QCOMPARE(asked[0].text, QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"));
    QCOMPARE(asked[0].buttons, ui::DialogButtons(ui::DialogButton::Yes) | ui::DialogButton::No);
    QVERIFY(opened.isEmpty()); // answered No

    const QJsonObject book = readWorkbook(file);
    // Sheet2 stands beside the report sheet even after a single export, so sheets are looked up by
    // name and not by position.
    QCOMPARE(sheetNames(book), QStringList({"Relatório", "Sheet2"}));
    const QJsonObject data = sheetNamed(book, QStringLiteral("Relatório"));
    QStringList header;
    for (const char *reference : {"A1", "B1", "C1", "D1", "E1"})
        header << cellAt(data, reference).value("value").toString();
    // The header takes the display label, which differs from the field name for the second column
    // only.
    QCOMPARE(header, QStringList({"codigo", "Nome do material", "entrada", "texto", "preco"}));
    QCOMPARE(cellAt(data, "A2").value("value").toDouble(), 1.0);
    QCOMPARE(cellAt(data, "B2").value("value").toString(), QStringLiteral("Parafuso sextavado galvanizado"));
    QCOMPARE(cellAt(data, "C2").value("type").toString(), QStringLiteral("date"));
    // Day 45322 comes back as a real date cell, not as the bare number.
    QCOMPARE(cellAt(data, "C2").value("value").toString(), QStringLiteral("2024-01-31T00:00:00"));
    QCOMPARE(cellAt(data, "D2").value("type").toString(), QStringLiteral("text")); // numeric text stays text
    QCOMPARE(cellAt(data, "D2").value("value").toString(), QStringLiteral("00123"));
    QCOMPARE(cellAt(data, "E2").value("value").toDouble(), 2.5);
    QCOMPARE(cellAt(data, "C3").value("type").toString(), QStringLiteral("date")); // null date: 0, which reads as
    QCOMPARE(cellAt(data, "C3").value("value").toString(), QStringLiteral("00:00:00")); // a bare time of day
    QCOMPARE(cellAt(data, "E3").value("type").toString(), QStringLiteral("integer"));                 // null number: 0
    QCOMPARE(cellAt(data, "E3").value("value").toInt(), 0);
    // Three rows of five cells. The null date and the null number are counted too, as they are
    // written as 0 and not left out.
    QCOMPARE(data.value("cells").toObject().size(), 15);
    QVERIFY(data.value("widths").toObject().isEmpty()); // no widths set
}

void ExportacaoTest::excel2SheetsAccumulateOnOneForm()
{
    const QString file = folder.filePath(QStringLiteral("twice.xlsx"));
    form->exportar_excel2(*fixture->materials, file);
    form->exportar_excel2(*fixture->materials, file); // replaced without a question
    QCOMPARE(asked.size(), 2);
    const QJsonObject book = readWorkbook(file);
    // The form keeps its workbook between calls, so the second export adds Sheet3 while the report
    // sheet is filled anew with 15 cells, not 30.
    QCOMPARE(sheetNames(book), QStringList({"Relatório", "Sheet2", "Sheet3"}));
    QCOMPARE(sheetNamed(book, QStringLiteral("Relatório")).value("cells").toObject().size(), 15); // not doubled
}

void ExportacaoTest::excel2OnAnEmptyQueryWritesTheHeaderAlone()
{
    const QString file = folder.filePath(QStringLiteral("empty.xlsx"));
    auto empty = fixture->query(QStringLiteral("select codigo, nome from vazia"));
    form->exportar_excel2(*empty, file);
    const QJsonObject data = sheetNamed(readWorkbook(file), QStringLiteral("Relatório"));
    // Without records the header row is still written, unlike exportar_excel, which leaves the
    // whole sheet empty in this case.
    QCOMPARE(data.value("cells").toObject().keys(), QStringList({"A1", "B1"}));
}

void ExportacaoTest::excel2ReportsAnyFailure()
{
    // The folder in this path doesn't exist, so the write itself fails after the data was read.
    const QString file = folder.filePath(QStringLiteral("sem pasta/rel.xlsx"));
    form->exportar_excel2(*fixture->materials, file);
    // This export turns the failure into one message and raises nothing, so a caller can't tell
    // from the call whether the file was written. exportar_excel lets its exception out instead.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.\r\n"
                                            "Não foi possível gravar o arquivo %1: a pasta %2 não existe.")
                                .arg(file, folder.filePath(QStringLiteral("sem pasta"))));
    QCOMPARE(asked[0].type, ui::DialogType::Information);
    QVERIFY(!QFileInfo::exists(file));
}

void ExportacaoTest::excel2ReportsALimitInsteadOfSuccess()
{
    // 32768 characters are one more than a cell may hold. The text is the second field of the
    // first record, below the header, hence cell B2 in the message.
    fixture->connection->execute(QStringLiteral("create table longo (codigo number, texto varchar(40000));"
                                                "insert into longo values (1, '%1');")
                                     .arg(QString(32768, QLatin1Char('x'))));
    auto longText = fixture->query(QStringLiteral("select codigo, texto from longo"));
    const QString file = folder.filePath(QStringLiteral("longo.xlsx"));
    form->exportar_excel2(*longText, file);
    QCOMPARE(asked.size(), 1); // no "Exportação concluída!"
    QCOMPARE(asked[0].text, QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.\r\n"
                                           "Não foi possível gravar o arquivo %1: o texto da célula B2 na planilha "
                                           "\"Relatório\" tem 32.768 caracteres e passa do limite de 32.767 caracteres por célula.")
                                .arg(file));
    QVERIFY(!QFileInfo::exists(file));
    // Hidden files are listed as well, because a temporary file with a leading dot would not show
    // up in a plain listing.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("longo")).isEmpty()); // no temporary file
}

void ExportacaoTest::excel2OffersToOpenTheFile()
{
    answer = ui::ModalResult::Yes;
    // The space, # and % all have a meaning in an address and must be encoded as %20, %23 and %25.
    // An unencoded # would cut the path off and make the rest a fragment.
    const QString file = folder.filePath(QStringLiteral("abrir #1 100%.xlsx"));
    form->exportar_excel2(*fixture->materials, file);
    QCOMPARE(opened.size(), 1);
    // Turning the address back into a path must give the same file, which shows that the name was
    // encoded once and not twice.
    QCOMPARE(opened[0].toLocalFile(), file);
    QVERIFY(opened[0].toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/abrir%20%231%20100%25.xlsx")));
}

void ExportacaoTest::excelReadsCellKindsFromTheText()
{
    // Set before the export, because the cell kinds are derived from text that depends on the
    // decimal separator.
    support::FormatScope brazilian = support::FormatScope::brazilian();
    const QString file = folder.filePath(QStringLiteral("excel.xlsx"));
    form->exportar_excel(*fixture->materials, file, 0);
    QVERIFY(fixture->materials->eof());
    QCOMPARE(asked.size(), 1);
    // A plain notice with no offer to open the file, unlike the question that exportar_excel2 ends
    // with.
    QCOMPARE(asked[0].text, QStringLiteral("Relatório exportado com sucesso"));
    QCOMPARE(asked[0].type, ui::DialogType::Information);

    // This export writes to Sheet1, while exportar_excel2 uses a sheet named "Relatório".
    const QJsonObject data = sheetNamed(readWorkbook(file), QStringLiteral("Sheet1"));
    QCOMPARE(cellAt(data, "B1").value("value").toString(), QStringLiteral("Nome do material"));
    QCOMPARE(cellAt(data, "D2").value("type").toString(), QStringLiteral("integer")); // "00123" becomes 123
    QCOMPARE(cellAt(data, "D2").value("value").toInt(), 123);
    QCOMPARE(cellAt(data, "D3").value("type").toString(), QStringLiteral("date"));   // "31/01/2024"
    QCOMPARE(cellAt(data, "D3").value("value").toString(), QStringLiteral("2024-01-31T00:00:00"));
    QCOMPARE(cellAt(data, "C2").value("value").toString(), QStringLiteral("2024-01-31T00:00:00"));
    QCOMPARE(cellAt(data, "E2").value("value").toDouble(), 2.5); // "2,5" under the Brazilian settings
    // Nulls are left out here, while exportar_excel2 writes them as 0; a reader can thus tell a
    // missing price from a price of zero.
    QVERIFY(cellAt(data, "C3").isEmpty());                     // null: empty
    QVERIFY(cellAt(data, "E3").isEmpty());
    // Header "Nome do material" (16) gives 19; "Parafuso sextavado galvanizado" (30) then 40;
    // "31/01/2024" (10) in columns C and D gives 20; the others stay narrower than the default.
    const QJsonObject widths = data.value("widths").toObject();
    // The file keeps a width with the cell padding: 40 characters of 7 pixels and 5 pixels of
    // padding, 285/7 = 40.714 in 1/256 steps, is 40.7109375; 20 characters likewise 20.7109375.
    QCOMPARE(widths.value("B").toDouble(), 40.7109375);
    // (20 * 7 + 5) / 7 is 20.714, which cut down to 1/256 steps is 5302 / 256 = 20.7109375.
    QCOMPARE(widths.value("C").toDouble(), 20.7109375);
    QCOMPARE(widths.value("D").toDouble(), 20.7109375);
    // Only B, C and D carry a width; A and E keep the sheet's default because their texts are
    // short.
    QCOMPARE(widths.size(), 3);
}

void ExportacaoTest::excelReadsNumbersUnderTheSettings_data()
{
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type"); // as read back: "number", "integer" or "text"
    QTest::addColumn<double>("number");
    // The same text "1.234" appears under both settings: it stays text where the comma is the
    // decimal separator and becomes 1.234 where the point is.
    QTest::newRow("comma: a point is no decimal separator") << "," << "." << "1.234" << "text" << 0.0;
    // Group separators aren't accepted in either setting, so "1.234,5" isn't turned into 1234.5.
    // The number column of the text rows is unused.
    QTest::newRow("comma: grouped thousands stay text") << "," << "." << "1.234,5" << "text" << 0.0;
    QTest::newRow("comma: a comma fraction") << "," << "." << "1,5" << "number" << 1.5;
    QTest::newRow("comma: negative") << "," << "." << "-2,25" << "number" << -2.25;
    QTest::newRow("comma: whole") << "," << "." << "12" << "integer" << 12.0;
    QTest::newRow("point: a point fraction") << "." << "," << "1.234" << "number" << 1.234;
    QTest::newRow("point: a comma is no decimal separator") << "." << "," << "1,5" << "text" << 0.0;
    QTest::newRow("point: grouped thousands stay text") << "." << "," << "1,234.5" << "text" << 0.0;
}

void ExportacaoTest::excelReadsNumbersUnderTheSettings()
{
    QFETCH(QString, decimal);
    QFETCH(QString, thousands);
    QFETCH(QString, text);
    QFETCH(QString, type);
    support::FormatScope settings(decimal.at(0), thousands.at(0));
    // The fixture is new for each row, so the table can be created again every time.
    fixture->connection->execute(QStringLiteral("create table numero (texto varchar(20)); insert into numero values ('%1');").arg(text));
    auto numbers = fixture->query(QStringLiteral("select texto from numero"));
    const QString file = folder.filePath(QStringLiteral("numero.xlsx"));
    // All rows write to the same name in the shared folder. With the file still there the export
    // would ask before replacing it, get No, and the test would read the previous row's workbook.
    QFile::remove(file);
    form->exportar_excel(*numbers, file, 0);
    const QJsonObject cell = cellAt(sheetNamed(readWorkbook(file), QStringLiteral("Sheet1")), "A2");
    QCOMPARE(cell.value("type").toString(), type);
    if (type == QLatin1String("text")) {
        QCOMPARE(cell.value("value").toString(), text); // the field's own text
    } else {
        // Fetched only on this branch, since the expected number means something only for the
        // numeric kinds.
        QFETCH(double, number);
        QCOMPARE(cell.value("value").toDouble(), number);
    }
}

void ExportacaoTest::excelWritesANumberFieldsOwnValue()
{
    support::FormatScope brazilian = support::FormatScope::brazilian();
    // Two thirds: its text "0,666666666666667" holds fifteen digits, the number seventeen.
    fixture->connection->execute(QStringLiteral("create table fracao (valor number); insert into fracao values (0.6666666666666666);"));
    auto fraction = fixture->query(QStringLiteral("select valor from fracao"));
    const QString file = folder.filePath(QStringLiteral("fracao.xlsx"));
    form->exportar_excel(*fraction, file, 0);
    const double written = cellAt(sheetNamed(readWorkbook(file), QStringLiteral("Sheet1")), "A2").value("value").toDouble();
    // Compared with == on purpose: QCOMPARE treats nearly equal doubles as equal and would accept
    // the value cut to fifteen digits. Seventeen digits in the message make such a difference
    // visible.
    QVERIFY2(written == 2.0 / 3.0, qPrintable(QString::number(written, 'g', 17)));
}

void ExportacaoTest::excelExportsTheFirstFields_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("cells");
    // Two fields over a header and two records give 2 * 3 = 6 cells.
    QTest::newRow("2 of 5") << 2 << QStringList{"A1", "A2", "A3", "B1", "B2", "B3"};
    // Thirteen cells and not fifteen, because the nulls in C3 and E3 are left out.
    const QStringList all{"A1", "A2", "A3", "B1", "B2", "B3", "C1", "C2", "D1", "D2", "D3", "E1", "E2"};
    QTest::newRow("0: all") << 0 << all;
    // A count above the five fields is held to five; 0 means all of them and not none.
    QTest::newRow("more than there are: all, no crash") << 9 << all;
}

void ExportacaoTest::excelExportsTheFirstFields()
{
    QFETCH(int, count);
    // The count is part of the name, so no row meets a file written by another and triggers the
    // replace question.
    const QString file = folder.filePath(QStringLiteral("first%1.xlsx").arg(count));
    form->exportar_excel(*fixture->materials, file, count);
    QStringList cells = sheetNamed(readWorkbook(file), QStringLiteral("Sheet1")).value("cells").toObject().keys();
    cells.sort();
    QTEST(cells, "cells");
}

void ExportacaoTest::excelOnAnEmptyQueryWritesAnEmptySheet()
{
    const QString file = folder.filePath(QStringLiteral("excel-empty.xlsx"));
    auto empty = fixture->query(QStringLiteral("select codigo, nome from vazia"));
    form->exportar_excel(*empty, file, 0);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Relatório exportado com sucesso"));
    const QJsonObject book = readWorkbook(file);
    QCOMPARE(sheetNames(book), QStringList({"Sheet1"}));
    // No header without records, although the success message appears and a file with one sheet is
    // written.
    QVERIFY(sheetNamed(book, QStringLiteral("Sheet1")).value("cells").toObject().isEmpty());
}

void ExportacaoTest::excelAsksBeforeReplacing()
{
    const QString file = folder.filePath(QStringLiteral("existe.xlsx"));
    {
        // The inner block closes the file before the export, so "antigo" is on disk and no handle
        // is open when the file is looked at or replaced.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    form->exportar_excel(*fixture->materials, file, 0);
    // Only the question was shown: after No the export ends without a success message, and the old
    // content must be untouched.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"));
    QCOMPARE(asked[0].type, ui::DialogType::Warning);
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("antigo"));
    kept.close();

    answer = ui::ModalResult::Yes;
    // Three dialogs in total: the refused question, the same question again and the success
    // notice. With a count of 1 only codigo is exported, so A2 holds the first record's 1.
    form->exportar_excel(*fixture->materials, file, 1);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked[2].text, QStringLiteral("Relatório exportado com sucesso"));
    QCOMPARE(cellAt(sheetNamed(readWorkbook(file), QStringLiteral("Sheet1")), "A2").value("value").toInt(), 1);
}

void ExportacaoTest::excelRestoresTheCursorAndRaisesOnFailure()
{
    const QString file = folder.filePath(QStringLiteral("sem pasta/excel.xlsx"));
    // A shape that differs from the default arrow, so that resetting the cursor to the default
    // would not pass for restoring it.
    form->setCursor(Qt::CrossCursor);
    // The error reaches the caller here, who has to report it. The cursor must be restored on this
    // path as well, or the form would keep the export's own.
    QVERIFY_THROWS_EXCEPTION(sheet::Error, form->exportar_excel(*fixture->materials, file, 0));
    QCOMPARE(form->cursor().shape(), Qt::CrossCursor);
    QVERIFY(asked.isEmpty()); // no success message
}

void ExportacaoTest::pdfWritesTheReportAndKeepsTheDevice()
{
    fixture->build(QStringLiteral("select material, almox from estoque order by material"));
    const QString file = folder.filePath(QStringLiteral("rel.pdf"));
    form->exportar_pdf(*fixture->main, file);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five bytes, so this tells a real document from an empty or
    // wrong file without reading its pages.
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
    // The export sets the report's device, file name and print dialog flag and leaves them so. A
    // later print of the same report would use these settings unless the caller changes them.
    QCOMPARE(fixture->main->deviceType, QStringLiteral("PDFFile"));
    QCOMPARE(fixture->main->textFileName, file);
    QVERIFY(!fixture->main->showPrintDialog);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Relatório exportado com sucesso"));
}

void ExportacaoTest::pdfAsksBeforeReplacing()
{
    fixture->build(QStringLiteral("select material, almox from estoque order by material"));
    const QString file = folder.filePath(QStringLiteral("existe.pdf"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }
    form->exportar_pdf(*fixture->main, file);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].type, ui::DialogType::Warning);
    // Still the 6 bytes of "antigo": the answer No left the file as it was.
    QCOMPARE(QFileInfo(file).size(), 6);
    // The question comes before the report's settings are changed, so a refused export leaves no
    // trace on the report.
    QCOMPARE(fixture->main->deviceType, QStringLiteral("Screen")); // untouched
}

void ExportacaoTest::openingFallsBackToLibreOfficeThenWarns()
{
    const QString file = folder.filePath(QStringLiteral("abrir.xlsx"));
    // The desktop opens it: nothing else happens.
    form->abrir_planilha(file);
    // The desktop is tried first, and its success ends the matter with no dialog.
    QCOMPARE(opened.size(), 1);
    QVERIFY(asked.isEmpty());

    // The desktop cannot: LibreOffice from PATH, with the file's address.
    sheet::setDesktopOpener([](const QUrl &) { return false; });
    QTemporaryDir bin;
    {
        // The program is looked up in PATH, so a file of this name with execute permission is
        // needed. It isn't run, as the starter below only records the call.
        QFile fake(bin.filePath(QStringLiteral("libreoffice")));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\nexit 0\n");
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // PATH holds nothing but this folder, so a LibreOffice installed on the machine can't be found
    // and change the result.
    qputenv("PATH", QFile::encodeName(bin.path()));
    QStringList started;
    sheet::setProgramStarter([&](const QString &program, const QStringList &arguments) {
        started << program << arguments;
        return true;
    });
    form->abrir_planilha(file);
    // The program is given by its full path as found in PATH, and the file as an address and not
    // as a plain path.
    QCOMPARE(started, QStringList({bin.filePath(QStringLiteral("libreoffice")), "--calc", QUrl::fromLocalFile(file).toString()}));
    QVERIFY(asked.isEmpty());

    // Neither: one warning, and no exception.
    qputenv("PATH", QFile::encodeName(folder.path()));
    // The new PATH folder has no libreoffice in it and the desktop still refuses, so both ways
    // fail. The outcome is a warning with OK alone, and the call returns normally to its caller.
    form->abrir_planilha(file);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, QStringLiteral(".:: Advertência ::."));
    QCOMPARE(asked[0].text, QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum destes softwares estão instalado!"));
    QCOMPARE(asked[0].type, ui::DialogType::Warning);
    QCOMPARE(asked[0].buttons, ui::DialogButtons(ui::DialogButton::OK));
}

// The moc output is included after main because the test class lives in this source file; without
// it the slots would not be known to Qt Test.
QTEST_MAIN(ExportacaoTest)
#include "tst_Exportacao.moc"
