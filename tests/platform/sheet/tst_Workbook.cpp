/*
 * Saves small workbooks through sheet::Workbook and checks the resulting files from outside, so
 * the writer is not used to judge itself. Most tests fill a Workbook, save it to a temporary
 * folder and read it back as JSON through readWorkbook, or as raw XML through readWorkbookPart for
 * what that JSON leaves out. The failure tests take the text of the thrown sheet::Error from
 * saveFailure, then check that an older file at the same path kept its content. A replacement
 * umask counts changes of the file creation mask for the whole program. The last tests turn to the
 * office opener: how a path becomes a file address, and which program and arguments are started.
 */
#include "platform/sheet/OfficeOpener.h"
#include "platform/sheet/Workbook.h"
#include "tests/platform/report/FileSizeLimit.h"
#include "tests/platform/report/FolderFiles.h"
#include "tests/platform/sheet/WorkbookReader.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Runs for the life of the program and is not reset, so a test has to compare its value before and
// after the code it watches. Atomic because umask may be called from more than one thread.
std::atomic<int> maskChanges{0};
}

// Every change of the process's file creation mask made by this program's own code (the writer
// under test is linked in statically) passes here and is counted: another thread may be creating
// files while a workbook is saved, and must never see the mask changed under it.
extern "C" mode_t umask(mode_t mask) noexcept
{
    // Counted before the mask changes, so a thread that sees the new mask cannot find the old
    // count.
    ++maskChanges;
    // The kernel is asked directly: calling umask() by name here would enter this same function
    // again without end. The old mask is returned, as callers of the standard function expect.
    return mode_t(::syscall(SYS_umask, mask));
}

namespace {

using Fill = std::function<void(sheet::Worksheet &)>;

// The message of the Error that saving book to path throws; empty when the save succeeds.
QString saveFailure(const sheet::Workbook &book, const QString &path)
{
    // Only sheet::Error is turned into text. An exception of another type passes through and fails
    // the test, and an unexpected success gives an empty string, which cannot satisfy the callers'
    // checks for particular words.
    try {
        book.save(path);
    } catch (const sheet::Error &error) {
        return error.message();
    }
    return QString();
}

} // namespace

// Lets a Fill travel through a test data table as a QVariant. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace that holds the alias.
Q_DECLARE_METATYPE(Fill)

// The workbook writer, read back with openpyxl: cell kinds, sheets and names, widths, frozen rows,
// charts, failures; and the file address the office opener hands over.
class WorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void cellsKeepTheirKinds();
    void sheetsAccumulateInOrder();
    void widthsFrozenRowsAndCharts();
    void projectionAndLevelsJoinTheCharts();
    // Qt Test pairs slots by name: the one ending in _data fills a table, then its partner runs
    // once for each row, reading the columns with QFETCH. Renaming one of a pair without the other
    // breaks the link.
    void badSheetNamesAreRefused_data();
    void badSheetNamesAreRefused();
    void aMissingFolderFailsWithoutAFile();
    void replacesAnExistingFile();
    void permissionsFollowTheMaskOrTheReplacedFile();
    void savingLeavesTheFileCreationMaskAlone();
    void contentPastALimitFailsAndKeepsTheOldFile_data();
    void contentPastALimitFailsAndKeepsTheOldFile();
    void theLastRowColumnAndLongestTextAreWritten();
    void pageIsSetUpForPrinting();
    void aFullDiskIsNamedAndKeepsTheOldFile_data();
    void aFullDiskIsNamedAndKeepsTheOldFile();
    void aFolderThatCannotBeWrittenIsNamed_data();
    void aFolderThatCannotBeWrittenIsNamed();
    void fileAddressEncodesEveryCharacter_data();
    void fileAddressEncodesEveryCharacter();
    void libreOfficeIsStartedWithAnArgumentList();

private:
    // Shared by the tests that only look at their own file, so each of them needs a file name of
    // its own. Tests that list a whole folder make a separate QTemporaryDir instead.
    QTemporaryDir folder;
};

// Writes one cell of each kind and checks type, value and number format as the reader reports
// them. The reader tells whole numbers from fractions by value, so the kinds expected here are
// those of the file, not of the write call used.
void WorkbookTest::cellsKeepTheirKinds()
{
    sheet::Workbook book;
    sheet::Worksheet &data = book.sheet(0);
    data.writeNumber(0, 0, 2.5);
    data.writeInteger(0, 1, 42);
    // Dates are serial day numbers with the time as the fraction of a day: 45322 is 31 January
    // 2024, and adding 0.75 gives 18 hours of that day.
    data.writeDateTime(0, 2, 45322);       // 31/01/2024
    data.writeDateTime(0, 3, 45322.75);    // 31/01/2024 18:00
    data.writeText(0, 4, QStringLiteral("Ação 00123"));
    data.writeText(0, 5, QString());       // empty: no cell
    data.writeNumber(1, 0, 0);
    data.writeNumber(1, 1, 1234.5, QStringLiteral("#,##0.000"));
    const QString path = folder.filePath(QStringLiteral("kinds.xlsx"));
    book.save(path);

    QString error;
    const QJsonObject read = readWorkbook(path, &error);
    // Checked first, because a failed read gives an empty object, and the checks below would then
    // complain about cells rather than about the reader.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject cells = sheetNamed(read, QStringLiteral("Sheet1")).value(QStringLiteral("cells")).toObject();
    QCOMPARE(cells.value("A1").toObject().value("value").toDouble(), 2.5);
    QCOMPARE(cells.value("A1").toObject().value("type").toString(), QStringLiteral("number"));
    QCOMPARE(cells.value("B1").toObject().value("type").toString(), QStringLiteral("integer"));
    QCOMPARE(cells.value("B1").toObject().value("value").toInt(), 42);
    QCOMPARE(cells.value("C1").toObject().value("type").toString(), QStringLiteral("date"));
    QCOMPARE(cells.value("C1").toObject().value("value").toString(), QStringLiteral("2024-01-31T00:00:00"));
    QCOMPARE(cells.value("C1").toObject().value("format").toString(), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(cells.value("D1").toObject().value("value").toString(), QStringLiteral("2024-01-31T18:00:00"));
    QCOMPARE(cells.value("E1").toObject().value("value").toString(), QStringLiteral("Ação 00123"));
    QVERIFY(!cells.contains("F1"));
    QCOMPARE(cells.value("A2").toObject().value("type").toString(), QStringLiteral("integer")); // 0 reads back whole
    // No format was passed for this number, so the cell must stay on the spreadsheet's default
    // format, while B2 keeps the one given to it.
    QCOMPARE(cells.value("A2").toObject().value("format").toString(), QStringLiteral("General"));
    QCOMPARE(cells.value("B2").toObject().value("format").toString(), QStringLiteral("#,##0.000"));
    // Five cells in the first row and two in the second. The total catches a stray cell that none
    // of the checks above asks about.
    QCOMPARE(cells.size(), 7);
}

// Follows a workbook from its single initial sheet to four, with the first one cleared, renamed
// and filled again along the way.
void WorkbookTest::sheetsAccumulateInOrder()
{
    sheet::Workbook book;
    QCOMPARE(book.sheetCount(), 1);
    sheet::Worksheet &first = book.sheet(0);
    first.writeText(0, 0, QStringLiteral("velho"));
    // The reference taken above is used again after this call, so adding a sheet must leave the
    // existing Worksheet objects where they are.
    book.addSheet();
    first.clear();
    first.setName(QStringLiteral("Relatório"));
    first.writeText(0, 0, QStringLiteral("novo"));
    // This sheet gets the name Sheet3 from its position, although the first sheet has been renamed
    // by now and only one other still has a default name.
    book.addSheet();
    book.addSheet(QStringLiteral("Resumo"));
    const QString path = folder.filePath(QStringLiteral("sheets.xlsx"));
    book.save(path);
    const QJsonObject read = readWorkbook(path);
    QCOMPARE(sheetNames(read), QStringList({"Relatório", "Sheet2", "Sheet3", "Resumo"}));
    const QJsonObject cells = sheetNamed(read, QStringLiteral("Relatório")).value(QStringLiteral("cells")).toObject();
    QCOMPARE(cells.value("A1").toObject().value("value").toString(), QStringLiteral("novo"));
    // A missing sheet would also give an empty object here; the list of names compared above has
    // already shown that Sheet2 exists.
    QVERIFY(sheetNamed(read, QStringLiteral("Sheet2")).value(QStringLiteral("cells")).toObject().isEmpty());
}

// Checks the column width, the frozen row and the cell ranges of a chart. Rows and columns are
// counted from zero in the calls and turn into A1 references in the file.
void WorkbookTest::widthsFrozenRowsAndCharts()
{
    sheet::Workbook book;
    sheet::Worksheet &data = book.sheet(0);
    data.setName(QStringLiteral("1001"));
    QCOMPARE(data.columnWidth(3), sheet::Worksheet::defaultColumnWidth);
    // Column 1 is B. The width read back below comes from 20 × 7 + 5 = 145 pixels: 145 / 7 is
    // 20.714…, cut down to whole 256ths as 5302 / 256 = 20.7109375.
    data.setColumnWidth(1, 20);
    data.freezeRows(1);
    // Rows 1 to 3 are the sheet's rows 2 to 4, below the frozen heading row. Categories go to
    // column A, the column series to C and the line series to D.
    for (int row = 1; row <= 3; ++row) {
        data.writeText(row, 0, QStringLiteral("M%1").arg(row));
        data.writeNumber(row, 2, row * 10);
        data.writeNumber(row, 3, row);
    }
    sheet::ColumnLineChart chart;
    chart.firstRow = 1;
    chart.lastRow = 3;
    chart.categoryColumn = 0;
    chart.columnSeriesColumn = 2;
    chart.lineSeriesColumn = 3;
    chart.columnSeriesTitle = QStringLiteral("Saldo Estoque");
    chart.lineSeriesTitle = QStringLiteral("Consumo");
    chart.categoryAxisTitle = QStringLiteral("Mês");
    chart.anchorRow = 1;
    chart.anchorColumn = 6;
    data.addChart(chart);
    const QString path = folder.filePath(QStringLiteral("chart.xlsx"));
    book.save(path);

    const QJsonObject sheet = sheetNamed(readWorkbook(path), QStringLiteral("1001"));
    // Stored with the cell padding: (20 × 7 + 5) / 7 pixels in 1/256 steps.
    QCOMPARE(sheet.value("widths").toObject().value("B").toDouble(), 20.7109375);
    // The pane is stored as the first cell that still scrolls: with one row frozen, that is A2.
    QCOMPARE(sheet.value("freeze").toString(), QStringLiteral("A2"));
    const QJsonArray charts = sheet.value("charts").toArray();
    // The single ColumnLineChart comes back as two charts, the columns first and the line second.
    // The category axis title is expected on both.
    QCOMPARE(charts.size(), 2);
    const QJsonObject columns = charts[0].toObject();
    const QJsonObject line = charts[1].toObject();
    QCOMPARE(columns.value("kind").toString(), QStringLiteral("BarChart"));
    QCOMPARE(line.value("kind").toString(), QStringLiteral("LineChart"));
    QCOMPARE(columns.value("x_axis_title").toString(), QStringLiteral("Mês"));
    QCOMPARE(line.value("x_axis_title").toString(), QStringLiteral("Mês"));
    const QJsonObject bars = columns.value("series").toArray().at(0).toObject();
    QCOMPARE(bars.value("title").toString(), QStringLiteral("Saldo Estoque"));
    // firstRow 1 and lastRow 3, both inclusive, become rows 2 and 4. The quotes are needed because
    // the sheet name is made of digits.
    QCOMPARE(bars.value("categories").toString(), QStringLiteral("'1001'!$A$2:$A$4"));
    QCOMPARE(bars.value("values").toString(), QStringLiteral("'1001'!$C$2:$C$4"));
    const QJsonObject consumption = line.value("series").toArray().at(0).toObject();
    QCOMPARE(consumption.value("title").toString(), QStringLiteral("Consumo"));
    QCOMPARE(consumption.value("values").toString(), QStringLiteral("'1001'!$D$2:$D$4"));
}

// A projected column series shares the real columns' places (full overlap), hatched in their
// colour; each level is a dashed line without markers in the line chart.
void WorkbookTest::projectionAndLevelsJoinTheCharts()
{
    // The reader's JSON gives series titles and ranges but no overlap, fill or dash, so this test
    // checks the series through readWorkbook and the styling in the chart XML.
    sheet::Workbook book;
    sheet::Worksheet &data = book.sheet(0);
    data.setName(QStringLiteral("10"));
    for (int row = 1; row <= 4; ++row) {
        data.writeText(row, 0, QStringLiteral("M%1").arg(row));
        // Real balances fill rows 1 and 2 of column B, projected ones rows 3 and 4 of column E. No
        // row has both, which is what lets the two series share the same places.
        data.writeNumber(row, row <= 2 ? 1 : 4, row * 10);
        data.writeNumber(row, 5, 7);
        data.writeNumber(row, 6, 9);
    }
    sheet::ColumnLineChart chart;
    chart.firstRow = 1;
    chart.lastRow = 4;
    chart.columnSeriesColumn = 1;
    chart.lineSeriesColumn = 2;
    chart.columnColour = 0x8080FF;
    chart.columnSeriesTitle = QStringLiteral("Saldo Estoque");
    chart.lineSeriesTitle = QStringLiteral("Consumo");
    chart.projectionSeriesColumn = 4;
    chart.projectionSeriesTitle = QStringLiteral("Projeção");
    // Each level names the column holding its values, its title and its colour. The values are the
    // constant 7 and 9 written in columns F and G, so each line runs flat.
    chart.levels = {{5, QStringLiteral("Estoque Segurança"), 0xE08000}, {6, QStringLiteral("Ponto de Pedido"), 0x008000}};
    chart.anchorColumn = 8;
    data.addChart(chart);
    const QString path = folder.filePath(QStringLiteral("projection.xlsx"));
    book.save(path);

    const QJsonArray charts = sheetNamed(readWorkbook(path), QStringLiteral("10")).value("charts").toArray();
    QCOMPARE(charts.size(), 2);
    // Joins title and value range into one string per series, so one list comparison checks the
    // number of series, their order, their titles and their ranges.
    auto seriesOf = [&](int chartIndex) {
        QStringList found;
        for (const QJsonValue &series : charts[chartIndex].toObject().value("series").toArray())
            found << series.toObject().value("title").toString() + QLatin1Char(' ') + series.toObject().value("values").toString();
        return found;
    };
    // Both ranges span all four rows, though each column is filled in only two of them. Equal
    // ranges keep the two series aligned on the same categories.
    QCOMPARE(seriesOf(0), QStringList({"Saldo Estoque '10'!$B$2:$B$5", "Projeção '10'!$E$2:$E$5"}));
    QCOMPARE(seriesOf(1), QStringList({"Consumo '10'!$C$2:$C$5", "Estoque Segurança '10'!$F$2:$F$5", "Ponto de Pedido '10'!$G$2:$G$5"}));
    const QString columns = readWorkbookPart(path, QStringLiteral("xl/charts/chart1.xml"));
    QVERIFY2(columns.contains(QStringLiteral("<c:overlap val=\"100\"/>")), qPrintable(columns));
    QVERIFY(columns.contains(QStringLiteral("<a:pattFill prst=\"wdUpDiag\">")));
    QVERIFY(columns.contains(QStringLiteral("<a:srgbClr val=\"8080FF\"/>")));
    const QString lines = readWorkbookPart(path, QStringLiteral("xl/charts/chart2.xml"));
    // Exactly two dashes, one per level: a third would mean that the consumption line had been
    // dashed too.
    QCOMPARE(lines.count(QStringLiteral("<a:prstDash val=\"dash\"/>")), 2);
    QVERIFY(lines.contains(QStringLiteral("<a:srgbClr val=\"E08000\"/>")));
    QVERIFY(lines.contains(QStringLiteral("<a:srgbClr val=\"008000\"/>")));
}

// Each row lists the names for a whole workbook: the first goes to the sheet it starts with, the
// others to added sheets. A clash therefore needs a row with two names.
void WorkbookTest::badSheetNamesAreRefused_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << QStringList{QString()};
    // One more than the 31 characters a sheet name may have.
    QTest::newRow("32 characters") << QStringList{QString(32, QLatin1Char('x'))};
    QTest::newRow("slash") << QStringList{QStringLiteral("a/b")};
    QTest::newRow("bracket") << QStringList{QStringLiteral("[x]")};
    // Spreadsheet applications compare sheet names without regard to case, so these two count as
    // duplicates.
    QTest::newRow("same name, other case") << QStringList{QStringLiteral("Resumo"), QStringLiteral("RESUMO")};
}

void WorkbookTest::badSheetNamesAreRefused()
{
    QFETCH(QStringList, names);
    sheet::Workbook book;
    // takeFirst also removes the name, leaving the loop below only those that need a sheet of
    // their own. This setup stands outside the try block: bad names are accepted here and must be
    // refused by save.
    book.sheet(0).setName(names.takeFirst());
    for (const QString &name : names)
        book.addSheet(name);
    const QString path = folder.filePath(QStringLiteral("bad.xlsx"));
    try {
        book.save(path);
        QFAIL("saved a workbook with a bad sheet name");
    } catch (const sheet::Error &error) {
        // The message has to say that the trouble lies with a sheet, not just that the save
        // failed.
        QVERIFY2(error.message().contains(QStringLiteral("planilha")), qPrintable(error.message()));
    }
    QVERIFY(!QFileInfo::exists(path));
}

// Saving must report the missing folder, and must not create it on the way.
void WorkbookTest::aMissingFolderFailsWithoutAFile()
{
    sheet::Workbook book;
    const QString path = folder.filePath(QStringLiteral("não existe/rel.xlsx"));
    QVERIFY_THROWS_EXCEPTION(sheet::Error, book.save(path));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("não existe"))));
}

void WorkbookTest::replacesAnExistingFile()
{
    const QString path = folder.filePath(QStringLiteral("replaced.xlsx"));
    {
        // The inner block closes the file, so the old content is on disk before the save replaces
        // it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
    }
    sheet::Workbook book;
    book.sheet(0).writeInteger(0, 0, 7);
    book.save(path);
    const QJsonObject cells = sheetNamed(readWorkbook(path), QStringLiteral("Sheet1")).value("cells").toObject();
    QCOMPARE(cells.value("A1").toObject().value("value").toInt(), 7);
    // QDir::Hidden brings in names starting with a dot, and the filter leaves out files that other
    // tests put in the shared folder.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("replaced")).size(), 1); // no temporary left
}

void WorkbookTest::permissionsFollowTheMaskOrTheReplacedFile()
{
    // A fixed mask makes the result independent of the environment: a new file asks for 0666, and
    // 0666 without 022 is 0644.
    const mode_t previous = ::umask(022);
    sheet::Workbook book;
    const QString fresh = folder.filePath(QStringLiteral("fresh.xlsx"));
    book.save(fresh);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0644)); // readable by others, as any new file
    // 0640 differs from what the mask would give, so the second save shows whether the mode came
    // from the replaced file or was worked out afresh.
    QVERIFY(::chmod(QFile::encodeName(fresh).constData(), 0640) == 0);
    book.save(fresh);
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0640)); // the replaced file's own
    ::umask(previous);
}

void WorkbookTest::savingLeavesTheFileCreationMaskAlone()
{
    sheet::Workbook book;
    book.sheet(0).writeInteger(0, 0, 1);
    const QString path = folder.filePath(QStringLiteral("mask.xlsx"));
    // Other tests change the mask as well, so only the difference from here on says anything about
    // save.
    const int before = maskChanges;
    book.save(path); // a new file
    book.save(path); // a replaced one
    QCOMPARE(maskChanges - before, 0);
}

// Each row pairs one out-of-range action with the words the error must hold. The column named
// limit also carries the message for NaN, which is not a matter of size.
void WorkbookTest::contentPastALimitFailsAndKeepsTheOldFile_data()
{
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QString>("limit");
    const QString rows = QStringLiteral("limite de 1.048.576 linhas");
    const QString columns = QStringLiteral("limite de 16.384 colunas");
    const QString characters = QStringLiteral("limite de 32.767 caracteres");
    // Indices start at zero, so 1048576 would be row 1,048,577. The lambda is wrapped in Fill
    // because each value must have exactly the type its column was declared with.
    QTest::newRow("a cell past the last row") << Fill([](sheet::Worksheet &s) { s.writeNumber(1048576, 0, 1); }) << rows;
    // Column indices start at zero too: 16383 is the last, XFD, and 16384 is one past it.
    QTest::newRow("a cell past the last column") << Fill([](sheet::Worksheet &s) { s.writeText(0, 16384, QStringLiteral("x")); }) << columns;
    QTest::newRow("a text of 32.768 characters") << Fill([](sheet::Worksheet &s) { s.writeText(3, 1, QString(32768, QLatin1Char('x'))); })
                                                 << characters;
    // Spreadsheet applications count UTF-16 code units: 32.766 letters and one emoji are 32.768.
    QTest::newRow("32.767 code points, 32.768 code units")
        << Fill([](sheet::Worksheet &s) { s.writeText(0, 0, QString(32766, QLatin1Char('x')) + QStringLiteral("\U0001F600")); })
        << characters;
    QTest::newRow("a column width past the last column") << Fill([](sheet::Worksheet &s) { s.setColumnWidth(16384, 10); }) << columns;
    // Freezing n rows makes index n the first one that scrolls, and here that row would lie past
    // the end of the sheet.
    QTest::newRow("rows frozen past the last row") << Fill([](sheet::Worksheet &s) { s.freezeRows(1048576); }) << rows;
    // lastRow is an inclusive index, so the chart's range would end one row below the sheet even
    // though no cell is written there.
    QTest::newRow("a chart over rows past the last") << Fill([](sheet::Worksheet &s) {
        sheet::ColumnLineChart chart;
        chart.firstRow = 1;
        chart.lastRow = 1048576;
        s.addChart(chart);
    }) << rows;
    QTest::newRow("a number that is not a number") << Fill([](sheet::Worksheet &s) { s.writeNumber(0, 0, std::nan("")); })
                                                   << QStringLiteral("não tem um número válido");
}

void WorkbookTest::contentPastALimitFailsAndKeepsTheOldFile()
{
    QFETCH(Fill, fill);
    QFETCH(QString, limit);
    // A folder of its own, so that the listing at the end shows everything the failed save left
    // behind.
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("limite.xlsx"));
    writeFile(path, "antigo");
    sheet::Workbook book;
    book.sheet(0).writeText(0, 0, QStringLiteral("primeira"));
    // The fault sits in the second sheet, after a good one, so the message has to name the right
    // sheet. The fill runs outside saveFailure: the write call must not throw, and the error has
    // to come from save.
    fill(book.addSheet(QStringLiteral("Dados")));
    const QString message = saveFailure(book, path);
    QVERIFY2(message.contains(limit), qPrintable(message));
    QVERIFY2(message.contains(path) && message.contains(QStringLiteral("\"Dados\"")), qPrintable(message));
    // A failed save may leave neither a partial file nor a temporary one next to the old workbook.
    QCOMPARE(namesIn(here.path()), QStringList({"limite.xlsx"}));
    QCOMPARE(contentOf(path), QByteArray("antigo"));
}

// The counterpart of the refused rows above: the largest row, column and text length still
// allowed, so a limit that is off by one shows in one test or the other.
void WorkbookTest::theLastRowColumnAndLongestTextAreWritten()
{
    sheet::Workbook book;
    sheet::Worksheet &data = book.sheet(0);
    data.writeNumber(1048575, 0, 1);
    data.writeNumber(0, 16383, 2);
    data.writeText(1, 1, QString(32767, QLatin1Char('x')));
    const QString path = folder.filePath(QStringLiteral("margens.xlsx"));
    book.save(path);
    // Read as XML: a reader that walks every row and column would walk the whole sheet.
    const QString cells = readWorkbookPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(cells.contains(QStringLiteral("<c r=\"A1048576\"><v>1</v></c>")), qPrintable(cells.right(300)));
    QVERIFY2(cells.contains(QStringLiteral("<c r=\"XFD1\"><v>2</v></c>")), qPrintable(cells.left(600)));
    // Cell texts are kept in a part shared by all sheets, not in the sheet itself. The brackets
    // around the expected text prove that it was neither cut nor lengthened.
    const QString texts = readWorkbookPart(path, QStringLiteral("xl/sharedStrings.xml"));
    QVERIFY(texts.contains(QLatin1Char('>') + QString(32767, QLatin1Char('x')) + QLatin1Char('<')));
}

// Three sheets cover a full page setup, none at all, and one with an open page height and an
// overlong header.
void WorkbookTest::pageIsSetUpForPrinting()
{
    sheet::Workbook book;
    sheet::Worksheet &material = book.sheet(0);
    material.setName(QStringLiteral("1001"));
    material.writeText(0, 0, QStringLiteral("Mês"));
    sheet::PageSetup page;
    page.landscape = true;
    page.a4Paper = true;
    page.pagesWide = 1;
    page.pagesTall = 1;
    // The ampersand starts a control code in a header, so it must be doubled to print as itself.
    // XML then escapes each one, which gives &amp;&amp; in the file.
    page.header = QStringLiteral("1001 - Porca & Arruela");
    material.setPageSetup(page);
    book.addSheet(QStringLiteral("Comum")).writeText(0, 0, QStringLiteral("x"));
    sheet::PageSetup summary;
    summary.pagesWide = 1; // as many pages down as it takes
    summary.header = QString(300, QLatin1Char('a'));
    book.addSheet(QStringLiteral("Resumo")).setPageSetup(summary);
    const QString path = folder.filePath(QStringLiteral("pagina.xlsx"));
    book.save(path);

    const QString first = readWorkbookPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY2(first.contains(QStringLiteral("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>")), qPrintable(first));
    // One page wide and one page tall are the format's defaults, written as fitToPage alone.
    QVERIFY2(first.contains(QStringLiteral("<pageSetup paperSize=\"9\" orientation=\"landscape\"/>")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("<headerFooter><oddHeader>&amp;C1001 - Porca &amp;&amp; Arruela</oddHeader></headerFooter>")),
             qPrintable(first));
    const QString plain = readWorkbookPart(path, QStringLiteral("xl/worksheets/sheet2.xml"));
    QVERIFY(plain.contains(QStringLiteral("<c r=\"A1\"")));
    // A sheet without setPageSetup must not take over the settings of the sheet before it.
    QVERIFY(!plain.contains(QStringLiteral("pageSetup")) && !plain.contains(QStringLiteral("pageSetUpPr"))
            && !plain.contains(QStringLiteral("headerFooter")));
    const QString cut = readWorkbookPart(path, QStringLiteral("xl/worksheets/sheet3.xml"));
    QVERIFY2(cut.contains(QStringLiteral("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>")), qPrintable(cut));
    // pagesTall was not set, and a height of 0 tells the spreadsheet to use as many pages as
    // needed. No paper size is written because a4Paper was not set either.
    QVERIFY2(cut.contains(QStringLiteral("<pageSetup fitToHeight=\"0\" orientation=\"portrait\"/>")), qPrintable(cut));
    // The format holds 255 characters of header, "&C" included.
    QVERIFY2(cut.contains(QStringLiteral("<oddHeader>&amp;C") + QString(253, QLatin1Char('a')) + QStringLiteral("</oddHeader>")),
             qPrintable(cut));
}

// The two sizes make the save fail at different moments: before anything is stored, and with part
// of the workbook already written.
void WorkbookTest::aFullDiskIsNamedAndKeepsTheOldFile_data()
{
    QTest::addColumn<int>("bytes");
    QTest::newRow("not a byte fits") << 0;
    QTest::newRow("half the file fits") << 3000;
}

void WorkbookTest::aFullDiskIsNamedAndKeepsTheOldFile()
{
    QFETCH(int, bytes);
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("cheio.xlsx"));
    writeFile(path, "antigo");
    sheet::Workbook book;
    for (int row = 0; row < 100; ++row)
        book.sheet(0).writeText(row, 0, QStringLiteral("linha %1").arg(row)); // some 6 KB of workbook
    QString message;
    // What the process writes on its standard error meanwhile, kept in a file of the test.
    const QString printedFile = QDir(here.path()).filePath(QStringLiteral("stderr.txt"));
    {
        // Text still waiting in the buffer belongs to the terminal. Without the flush it could end
        // up in the file and spoil the check that nothing was printed.
        std::fflush(stderr);
        // Keeps a second descriptor for the real standard error, the only way back to it once dup2
        // has replaced the number.
        const int terminal = ::dup(STDERR_FILENO);
        const int printed = ::open(QFile::encodeName(printedFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(printed, STDERR_FILENO);
        {
            // With parentheses in place of the braces this line would declare a function, and no
            // limit would be set. The scope holds only the save, so the limit is gone before any
            // check writes to the test log.
            const FileSizeLimit full{rlim_t(bytes)};
            message = saveFailure(book, path);
        }
        ::dup2(terminal, STDERR_FILENO);
        ::close(printed);
        ::close(terminal);
    }
    // Only the start is fixed, since the library's own detail may follow it.
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + path + QStringLiteral(": não há espaço")),
             qPrintable(message));
    // The library's complaint is the message's detail, never a line on the terminal, and it names
    // the user's file.
    QCOMPARE(contentOf(printedFile), QByteArray());
    // Removed after its content was checked and before the folder is listed, where it would count
    // as a leftover.
    QFile::remove(printedFile);
    QVERIFY2(!message.contains(QStringLiteral(".norva-")), qPrintable(message));
    QCOMPARE(namesIn(here.path()), QStringList({"cheio.xlsx"}));
    QCOMPARE(contentOf(path), QByteArray("antigo"));
}

void WorkbookTest::aFolderThatCannotBeWrittenIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder without write permission") << "read-only folder";
    QTest::newRow("a system folder") << "system folder";
    QTest::newRow("a missing folder") << "missing folder";
}

// Builds the folder each row asks for, tries to save into it and compares the whole message, so
// the reason given must fit the kind of refusal.
void WorkbookTest::aFolderThatCannotBeWrittenIsNamed()
{
    QFETCH(QString, kind);
    QTemporaryDir here;
    QString target;
    QStringList reasons;
    if (kind == QLatin1String("read-only folder")) {
        if (::geteuid() == 0)
            QSKIP("root writes into a folder whatever its permissions; the system folder row covers a refused folder as root");
        QVERIFY(QDir(here.path()).mkdir(QStringLiteral("somente leitura")));
        target = here.filePath(QStringLiteral("somente leitura"));
        // 0555 lets the folder be entered and listed, but no file be created in it.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0555) == 0);
        reasons << QStringLiteral("não há permissão para gravar na pasta ") + target;
    } else if (kind == QLatin1String("system folder")) {
        // The kernel's sysfs takes no new file from anybody, root included.
        if (!QFileInfo(QStringLiteral("/sys/kernel")).isDir())
            QSKIP("no /sys on this system");
        target = QStringLiteral("/sys");
        // Either answer is right, depending on whether the system has /sys mounted writable or
        // read-only.
        reasons << QStringLiteral("não há permissão para gravar na pasta /sys") << QStringLiteral("a pasta /sys está num disco somente de leitura");
    } else {
        target = here.filePath(QStringLiteral("não existe"));
        reasons << QStringLiteral("a pasta ") + target + QStringLiteral(" não existe");
    }
    const QString path = target + QStringLiteral("/planilha.xlsx");
    sheet::Workbook book;
    const QString message = saveFailure(book, path);
    bool named = false;
    for (const QString &reason : reasons)
        named = named || message == QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(path, reason);
    ::chmod(QFile::encodeName(target).constData(), 0755);
    // The checks wait until the folder has its permissions back, because a failing one leaves the
    // function at once.
    QVERIFY2(named, qPrintable(message));
    QVERIFY(!QFileInfo::exists(path));
}

// A bare # would start a fragment and cut the address short, and a bare % would be taken for the
// start of an escape. Accented letters are encoded byte by byte from UTF-8, so ó becomes %C3%B3.
void WorkbookTest::fileAddressEncodesEveryCharacter_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << "/tmp/dados/rel.xlsx" << "file:///tmp/dados/rel.xlsx";
    QTest::newRow("blanks, # and %") << "/tmp/meus dados/rel #1 100%.xlsx" << "file:///tmp/meus%20dados/rel%20%231%20100%25.xlsx";
    QTest::newRow("accents") << "/tmp/relatório.xlsx" << "file:///tmp/relat%C3%B3rio.xlsx";
}

void WorkbookTest::fileAddressEncodesEveryCharacter()
{
    QFETCH(QString, path);
    // QTEST compares the result with the column named address in the current row.
    QTEST(sheet::fileAddress(path), "address");
}

void WorkbookTest::libreOfficeIsStartedWithAnArgumentList()
{
    QTemporaryDir bin;
    const QString program = bin.filePath(QStringLiteral("soffice"));
    {
        QFile fake(program);
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // The script is not run, as the starter below only records. It has to exist and be
        // executable for a search of the PATH to find it.
        fake.write("#!/bin/sh\nexit 0\n");
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    QString started;
    QStringList arguments;
    // The lambda refers to local variables, so it must be taken out again before the test ends.
    sheet::setProgramStarter([&](const QString &name, const QStringList &list) {
        started = name;
        arguments = list;
        return true;
    });
    // The PATH holds this one folder only, so an office installed on the machine can neither be
    // found in place of the script nor hide its removal later.
    qputenv("PATH", QFile::encodeName(bin.path()));
    // Blanks, a semicolon and # would split or cut a shell command line. Here the name must arrive
    // as a single argument, with blanks and # encoded and the semicolon left as it is.
    sheet::openWithLibreOffice(QStringLiteral("/tmp/a b;rm -rf x #.xlsx"));
    QCOMPARE(started, program);
    QCOMPARE(arguments, QStringList({"--calc", "file:///tmp/a%20b;rm%20-rf%20x%20%23.xlsx"}));

    QFile::remove(program);
    // With the script gone the PATH leads to no soffice, and the opener must throw rather than do
    // nothing.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, sheet::openWithLibreOffice(QStringLiteral("/tmp/rel.xlsx")));
    qputenv("PATH", path);
    sheet::setProgramStarter({});
}

// Supplies main, which runs the private slots of WorkbookTest. The include after it is needed
// because a Q_OBJECT class defined in a .cpp file has its generated code compiled together with
// that file.
QTEST_MAIN(WorkbookTest)
#include "tst_Workbook.moc"
