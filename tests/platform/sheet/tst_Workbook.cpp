#include "platform/sheet/OfficeOpener.h"
#include "platform/sheet/Workbook.h"
#include "tests/platform/sheet/WorkbookReader.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// The workbook writer, read back with openpyxl: cell kinds, sheets and names, widths, frozen rows,
// charts, failures; and the file address the office opener hands over.
class WorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void cellsKeepTheirKinds();
    void sheetsAccumulateInOrder();
    void widthsFrozenRowsAndCharts();
    void badSheetNamesAreRefused_data();
    void badSheetNamesAreRefused();
    void aMissingFolderFailsWithoutAFile();
    void replacesAnExistingFile();
    void permissionsFollowTheMaskOrTheReplacedFile();
    void fileAddressEncodesEveryCharacter_data();
    void fileAddressEncodesEveryCharacter();
    void libreOfficeIsStartedWithAnArgumentList();

private:
    QTemporaryDir folder;
};

void WorkbookTest::cellsKeepTheirKinds()
{
    sheet::Workbook book;
    sheet::Worksheet &data = book.sheet(0);
    data.writeNumber(0, 0, 2.5);
    data.writeInteger(0, 1, 42);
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
    QCOMPARE(cells.value("A2").toObject().value("format").toString(), QStringLiteral("General"));
    QCOMPARE(cells.value("B2").toObject().value("format").toString(), QStringLiteral("#,##0.000"));
    QCOMPARE(cells.size(), 7);
}

void WorkbookTest::sheetsAccumulateInOrder()
{
    sheet::Workbook book;
    QCOMPARE(book.sheetCount(), 1);
    sheet::Worksheet &first = book.sheet(0);
    first.writeText(0, 0, QStringLiteral("velho"));
    book.addSheet();
    first.clear();
    first.setName(QStringLiteral("Relatório"));
    first.writeText(0, 0, QStringLiteral("novo"));
    book.addSheet();
    book.addSheet(QStringLiteral("Resumo"));
    const QString path = folder.filePath(QStringLiteral("sheets.xlsx"));
    book.save(path);
    const QJsonObject read = readWorkbook(path);
    QCOMPARE(sheetNames(read), QStringList({"Relatório", "Sheet2", "Sheet3", "Resumo"}));
    const QJsonObject cells = sheetNamed(read, QStringLiteral("Relatório")).value(QStringLiteral("cells")).toObject();
    QCOMPARE(cells.value("A1").toObject().value("value").toString(), QStringLiteral("novo"));
    QVERIFY(sheetNamed(read, QStringLiteral("Sheet2")).value(QStringLiteral("cells")).toObject().isEmpty());
}

void WorkbookTest::widthsFrozenRowsAndCharts()
{
    sheet::Workbook book;
    sheet::Worksheet &data = book.sheet(0);
    data.setName(QStringLiteral("1001"));
    QCOMPARE(data.columnWidth(3), sheet::Worksheet::defaultColumnWidth);
    data.setColumnWidth(1, 20);
    data.freezeRows(1);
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
    QCOMPARE(sheet.value("freeze").toString(), QStringLiteral("A2"));
    const QJsonArray charts = sheet.value("charts").toArray();
    QCOMPARE(charts.size(), 2);
    const QJsonObject columns = charts[0].toObject();
    const QJsonObject line = charts[1].toObject();
    QCOMPARE(columns.value("kind").toString(), QStringLiteral("BarChart"));
    QCOMPARE(line.value("kind").toString(), QStringLiteral("LineChart"));
    QCOMPARE(columns.value("x_axis_title").toString(), QStringLiteral("Mês"));
    QCOMPARE(line.value("x_axis_title").toString(), QStringLiteral("Mês"));
    const QJsonObject bars = columns.value("series").toArray().at(0).toObject();
    QCOMPARE(bars.value("title").toString(), QStringLiteral("Saldo Estoque"));
    QCOMPARE(bars.value("categories").toString(), QStringLiteral("'1001'!$A$2:$A$4"));
    QCOMPARE(bars.value("values").toString(), QStringLiteral("'1001'!$C$2:$C$4"));
    const QJsonObject consumption = line.value("series").toArray().at(0).toObject();
    QCOMPARE(consumption.value("title").toString(), QStringLiteral("Consumo"));
    QCOMPARE(consumption.value("values").toString(), QStringLiteral("'1001'!$D$2:$D$4"));
}

void WorkbookTest::badSheetNamesAreRefused_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << QStringList{QString()};
    QTest::newRow("32 characters") << QStringList{QString(32, QLatin1Char('x'))};
    QTest::newRow("slash") << QStringList{QStringLiteral("a/b")};
    QTest::newRow("bracket") << QStringList{QStringLiteral("[x]")};
    QTest::newRow("same name, other case") << QStringList{QStringLiteral("Resumo"), QStringLiteral("RESUMO")};
}

void WorkbookTest::badSheetNamesAreRefused()
{
    QFETCH(QStringList, names);
    sheet::Workbook book;
    book.sheet(0).setName(names.takeFirst());
    for (const QString &name : names)
        book.addSheet(name);
    const QString path = folder.filePath(QStringLiteral("bad.xlsx"));
    try {
        book.save(path);
        QFAIL("saved a workbook with a bad sheet name");
    } catch (const sheet::Error &error) {
        QVERIFY2(error.message().contains(QStringLiteral("planilha")), qPrintable(error.message()));
    }
    QVERIFY(!QFileInfo::exists(path));
}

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
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a workbook");
    }
    sheet::Workbook book;
    book.sheet(0).writeInteger(0, 0, 7);
    book.save(path);
    const QJsonObject cells = sheetNamed(readWorkbook(path), QStringLiteral("Sheet1")).value("cells").toObject();
    QCOMPARE(cells.value("A1").toObject().value("value").toInt(), 7);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("replaced")).size(), 1); // no temporary left
}

void WorkbookTest::permissionsFollowTheMaskOrTheReplacedFile()
{
    const mode_t previous = ::umask(022);
    sheet::Workbook book;
    const QString fresh = folder.filePath(QStringLiteral("fresh.xlsx"));
    book.save(fresh);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0644)); // readable by others, as any new file
    QVERIFY(::chmod(QFile::encodeName(fresh).constData(), 0640) == 0);
    book.save(fresh);
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0640)); // the replaced file's own
    ::umask(previous);
}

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
    QTEST(sheet::fileAddress(path), "address");
}

void WorkbookTest::libreOfficeIsStartedWithAnArgumentList()
{
    QTemporaryDir bin;
    const QString program = bin.filePath(QStringLiteral("soffice"));
    {
        QFile fake(program);
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\nexit 0\n");
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    QString started;
    QStringList arguments;
    sheet::setProgramStarter([&](const QString &name, const QStringList &list) {
        started = name;
        arguments = list;
        return true;
    });
    qputenv("PATH", QFile::encodeName(bin.path()));
    sheet::openWithLibreOffice(QStringLiteral("/tmp/a b;rm -rf x #.xlsx"));
    QCOMPARE(started, program);
    QCOMPARE(arguments, QStringList({"--calc", "file:///tmp/a%20b;rm%20-rf%20x%20%23.xlsx"}));

    QFile::remove(program);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, sheet::openWithLibreOffice(QStringLiteral("/tmp/rel.xlsx")));
    qputenv("PATH", path);
    sheet::setProgramStarter({});
}

QTEST_MAIN(WorkbookTest)
#include "tst_Workbook.moc"
