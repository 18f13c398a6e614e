/*
 * Checks the norva-host command line in two ways: HostOptions parses argument lists inside the
 * test, and the built program at NORVA_HOST_PATH runs as a separate process. For a report run, a
 * fixture fills a support::TestServer, the host gets that server's directory and output paths in a
 * temporary folder, and the test then reads the exit code, the printed text and the files left
 * behind. PDF text is read through pdftotext and workbooks through readWorkbook. The expected exit
 * codes are 0 for success, 1 for a refused or failed run, 2 for a bad command line and 3 when no
 * material meets the filters.
 */
#include "host/HostOptions.h"
#include "tests/platform/report/FileSizeLimit.h"
#include "tests/platform/report/FolderFiles.h"
#include "tests/platform/sheet/WorkbookReader.h"
#include "tests/support/TestServer.h"

#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/file.h>
#include <unistd.h>

// norva-host as a support person runs it: its command line, and a scripted run of the report on a
// small server, with the form's own messages for bad filters.
class NorvaHostTest : public QObject {
    Q_OBJECT
private slots:
    void readsItsCommandLine_data();
    void readsItsCommandLine();
    void readsHelpVersionAndInlineValues();
    void rendersAndRefuses_data();
    void rendersAndRefuses();
    void writesTheChartWorkbook();
    void chartWorkbookOpensInLibreOffice();
    void checkHandsTheSessionOver();
    void rendersTheProjectionWhenAsked();
    void answersHelpAndVersion();
    void aSignalKeepsTheEarlierFiles_data();
    void aSignalKeepsTheEarlierFiles();
    void aFailedRunKeepsTheEarlierPdf();
    void refusesOneFileForBothOutputs_data();
    void refusesOneFileForBothOutputs();
    void clearsTemporaryFilesOfDeadRuns_data();
    void clearsTemporaryFilesOfDeadRuns();
    void showsProgressOnlyOnATerminal();
    void readsNumbersAsABrazilianDoesWithoutALocaleOfItsOwn_data();
    void readsNumbersAsABrazilianDoesWithoutALocaleOfItsOwn();
};

void NorvaHostTest::readsItsCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("valid");
    // The start of the expected message, since the test compares with startsWith and the host may
    // add more after it. An empty text demands that there be no message at all.
    QTest::addColumn<QString>("error");
    QTest::newRow("window") << QStringList{"--company", "2", "--language", "3", "--modeless"} << true << "";
    QTest::newRow("render") << QStringList{"render", "--pdf", "a.pdf", "--from", "01/01/2024", "--to", "31/01/2024", "--material", "7"}
                            << true << "";
    // A missing period and a missing output file give the same sentence, so this row and "render
    // without a file" share their text.
    QTest::newRow("render without period") << QStringList{"render", "--pdf", "a.pdf"} << false
                                           << "render precisa de --pdf e/ou --xlsx, e de --from e --to";
    QTest::newRow("render to a workbook") << QStringList{"render", "--xlsx", "a.xlsx", "--from", "01/01/2024", "--to", "31/01/2024",
                                                         "--material", "7"}
                                          << true << "";
    QTest::newRow("render without a file") << QStringList{"render", "--from", "01/01/2024", "--to", "31/01/2024"} << false
                                           << "render precisa de --pdf e/ou --xlsx, e de --from e --to";
    QTest::newRow("unknown option") << QStringList{"--senha", "x"} << false << QString::fromUtf8("Opção desconhecida: --senha");
    QTest::newRow("missing value") << QStringList{"--server"} << false << "Falta o valor de --server";
    QTest::newRow("bad number") << QStringList{"--company", "um"} << false << QString::fromUtf8("Valor inválido para --company: um");
    QTest::newRow("unknown command") << QStringList{"imprime"} << false << "Comando desconhecido: imprime";
    QTest::newRow("stray argument") << QStringList{"check", "--company", "2", "extra"} << false << QString::fromUtf8("Opção desconhecida: extra");
    QTest::newRow("unknown inline option") << QStringList{"--senha=x"} << false << QString::fromUtf8("Opção desconhecida: --senha");
    QTest::newRow("unknown short option") << QStringList{"-x"} << false << QString::fromUtf8("Opção desconhecida: -x");
    // --from is the last argument, so no value is left for it to take. This is reported before the
    // lack of --to.
    QTest::newRow("missing value after a command") << QStringList{"render", "--pdf", "a.pdf", "--from"} << false << "Falta o valor de --from";
    // The -1 is taken as the value of --warehouse, not as another option, and is then refused for
    // being negative.
    QTest::newRow("negative number") << QStringList{"--warehouse", "-1"} << false << QString::fromUtf8("Valor inválido para --warehouse: -1");
    // The two paths differ as text but lead to the same file, so comparing the strings would not
    // be enough. The message quotes the path given for --xlsx.
    QTest::newRow("one file for both outputs")
        << QStringList{"render", "--pdf", "saida", "--xlsx", "./saida", "--from", "01/01/2024", "--to", "31/01/2024"} << false
        << QString::fromUtf8("--pdf e --xlsx indicam o mesmo arquivo (./saida): informe um arquivo para cada um");
}

void NorvaHostTest::readsHelpVersionAndInlineValues()
{
    QString message;
    HostOptions help;
    // A request for help is valid on its own: render does not ask for its file and period here.
    QVERIFY(help.parse({"render", "--help"}, message));
    QVERIFY(help.help && message.isEmpty());
    HostOptions version;
    QVERIFY(version.parse({"-v"}, message));
    QVERIFY(version.version && !version.help);
    HostOptions inline_;
    // Both ways of giving a value are mixed on purpose of coverage: --name=value in one argument,
    // and --to followed by its value in the next.
    QVERIFY(inline_.parse({"render", "--server=/srv/norva", "--pdf=r.pdf", "--from=01/02/2024", "--to", "29/02/2024", "--company=3"}, message));
    QCOMPARE(inline_.serverName, QStringLiteral("/srv/norva"));
    QCOMPARE(inline_.pdfFile, QStringLiteral("r.pdf"));
    // An option that was not given keeps its default: an empty file name here, and no projection
    // further down.
    QVERIFY(inline_.xlsxFile.isEmpty());
    QCOMPARE(inline_.from, QStringLiteral("01/02/2024"));
    QCOMPARE(inline_.to, QStringLiteral("29/02/2024"));
    QCOMPARE(inline_.company, 3);
    QVERIFY(HostOptions::usage().contains(QStringLiteral("--warehouse N")));
    QVERIFY(HostOptions::usage().contains(QStringLiteral("--xlsx ARQUIVO")));
    QVERIFY(!inline_.projection);
    HostOptions projected;
    QVERIFY(projected.parse({"render", "--pdf", "a.pdf", "--from", "01/01/2024", "--to", "31/01/2024", "--projection"}, message));
    QVERIFY(projected.projection);
}

void NorvaHostTest::readsItsCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(QString, error);
    HostOptions options;
    QString message;
    QCOMPARE(options.parse(arguments, message), valid);
    // A valid row must leave the message empty. The message is shown when the check fails, because
    // the row name alone would not tell what the parser said.
    QVERIFY2(error.isEmpty() ? message.isEmpty() : message.startsWith(error), qPrintable(message));
    // Both valid render rows carry --material 7 and no --company, so the company checked here is
    // the default, 1. A new valid render row has to keep to that or these checks must change.
    if (arguments.first() == QLatin1String("render") && valid) {
        QCOMPARE(options.mode, HostOptions::Mode::Render);
        QCOMPARE(options.material, 7);
        QCOMPARE(options.company, 1);
    }
    // Only the window row carries --modeless. It also shows that options can come without a
    // command word before them.
    if (arguments.contains(QStringLiteral("--modeless"))) {
        QVERIFY(options.modeless);
        QCOMPARE(options.company, 2);
        QCOMPARE(options.language, 3);
    }
}

void NorvaHostTest::rendersAndRefuses_data()
{
    // Extra arguments, put after the fixed ones of the test body, which already give the server,
    // the PDF and the period.
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    // A material takes one page. Company 1 has materials 10 and 20, so two pages are written, and
    // material 30 of company 2 does not count.
    QTest::newRow("every material") << QStringList{} << 0 << QString::fromUtf8("2 página(s) gravada(s)");
    QTest::newRow("one material") << QStringList{"--material", "20"} << 0 << QString::fromUtf8("1 página(s) gravada(s)");
    // Material 20 belongs to family 2. A material that contradicts the chosen family is refused
    // with exit code 1, unlike the filters below, which are accepted but find nothing.
    QTest::newRow("material of another family")
        << QStringList{"--family", "1", "--material", "20"} << 1
        << QString::fromUtf8("Material não localizado nesta empresa/almoxarifado/familia");
    // Filters that no material meets: the sentence, no file, exit 3.
    QTest::newRow("material of another company")
        << QStringList{"--material", "30", "--company", "1"} << 3 << QString::fromUtf8("Nenhum material atende aos filtros escolhidos.");
    // Warehouse 2 exists but belongs to company 2, while the run keeps to the default company 1.
    QTest::newRow("warehouse of another company")
        << QStringList{"--warehouse", "2"} << 3 << QString::fromUtf8("Nenhum material atende aos filtros escolhidos.");
}

void NorvaHostTest::rendersAndRefuses()
{
    QFETCH(QStringList, filters);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    support::TestServer norva;
    // The user NORVA is linked to company 1 alone. Company 2 still gets a warehouse, a material
    // and its stock, so that the rows asking for them meet data that exists elsewhere, not data
    // that is missing.
    norva.run({"insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa', 'SP')",
               "insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 1)",
               "insert into norva_mat.almoxarifado values (1, 'Central', 1, 1)",
               "insert into norva_mat.familia values (1, 'Parafusos')",
               "insert into norva_mat.familia values (2, 'Tintas')",
               "insert into norva_mat.material values (10, 'Parafuso', 1, 'M', 30, 1)",
               "insert into norva_mat.material values (20, 'Tinta', 2, 'M', 30, 1)",
               "insert into norva_mat.estoque values (10, 1)",
               "insert into norva_mat.estoque values (20, 1)",
               "insert into norva_mat.parametro_materiais values (1, 1.5)",
               "insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (2, 'Beta', 'PR')",
               "insert into norva_mat.almoxarifado values (2, 'Beta Central', 1, 2)",
               "insert into norva_mat.material values (30, 'Tinta Beta', 2, 'M', 30, 2)",
               "insert into norva_mat.estoque values (30, 2)"});
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the host draw the report on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(NORVA_HOST_PATH),
               QStringList{"render", "--server", norva.directory(), "--pdf", pdf, "--from", "01/01/2024", "--to", "31/03/2024"} + filters);
    QVERIFY(host.waitForFinished(60000));
    const QString printed = QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
    QCOMPARE(host.exitCode(), exitCode);
    QVERIFY2(printed.contains(output), qPrintable(printed));
    // A file that does not exist has size 0, so this one line checks both directions: a successful
    // run leaves a PDF with content, and a refused one leaves none.
    QCOMPARE(QFileInfo(pdf).size() > 0, exitCode == 0);
    QVERIFY(!printed.contains(norva.credentials().password)); // no secret on any output
}

namespace {

// Two materials of company 1 in warehouse "Central" over January to March 2024, worked out by hand:
// material 10 receives 100 on 02/01 and issues 10 on 15/01, 3 on 01/02 and 17 on 10/02, so its
// month-end balances are 90, 70, 70 and its consumption 10, 20, 0 (DMM 10; sample standard
// deviation 10, safety factor 2, lead time 30 days: safety stock 20). Material 20 receives 50 on
// 02/01 and issues 4 on 01/03 and 6 on 20/03: balances 50, 50, 40, consumption 0, 0, 10 (DMM
// 3.333; deviation sqrt(100/3) = 5.7735, safety stock 11.547).
void fillChartFixture(support::TestServer &norva)
{
    // The last value in parametro_materiais is the safety factor 2, and the 30 in each material
    // row is its lead time in days. The factor times the deviation gives the safety stock: 2 × 10
    // = 20 for material 10, and 2 × 5.7735 = 11.547 for material 20. Changing a movement here
    // changes the figures expected by the workbook, projection and locale tests.
    norva.run({"insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa', 'SP')",
               "insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 1)",
               "insert into norva_mat.almoxarifado values (1, 'Central', 1, 1)",
               "insert into norva_mat.familia values (1, 'Parafusos')",
               "insert into norva_mat.familia values (2, 'Tintas')",
               "insert into norva_mat.material values (10, 'Parafuso M6', 1, 'M', 30, 1)",
               "insert into norva_mat.material values (20, 'Tinta azul', 2, 'M', 30, 1)",
               "insert into norva_mat.estoque values (10, 1)",
               "insert into norva_mat.estoque values (20, 1)",
               "insert into norva_mat.parametro_materiais values (1, 2)",
               "insert into norva_mat.movimento_estoque values (10, 1, to_date('02/01/2024'), 'E', 100)",
               "insert into norva_mat.movimento_estoque values (10, 1, to_date('15/01/2024'), 'S', 10)",
               "insert into norva_mat.movimento_estoque values (10, 1, to_date('01/02/2024'), 'S', 3)",
               "insert into norva_mat.movimento_estoque values (10, 1, to_date('10/02/2024'), 'S', 17)",
               "insert into norva_mat.movimento_estoque values (20, 1, to_date('02/01/2024'), 'E', 50)",
               "insert into norva_mat.movimento_estoque values (20, 1, to_date('01/03/2024'), 'S', 4)",
               "insert into norva_mat.movimento_estoque values (20, 1, to_date('20/03/2024'), 'S', 6)"});
}

// Runs norva-host render on norva for January to March 2024 with extra arguments; returns what it
// printed, and its exit code in exitCode.
QString renderOn(support::TestServer &norva, const QStringList &extra, int &exitCode)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The projection must depend on the --projection argument alone, so a setting inherited from
    // the shell is removed.
    environment.remove(QStringLiteral("NORVA_PROJECAO"));
    // A settings file of the machine's user could turn the projection on.
    environment.insert(QStringLiteral("NORVA_SETTINGS"), QStringLiteral("/nonexistent/norva.ini"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(NORVA_HOST_PATH),
               QStringList{"render", "--server", norva.directory(), "--from", "01/01/2024", "--to", "31/03/2024"} + extra);
    // After a timeout exitCode keeps the value it had before the call, so the returned sentence is
    // what shows the failure.
    if (!host.waitForFinished(60000))
        return QStringLiteral("norva-host não terminou");
    exitCode = host.exitCode();
    // Standard output comes first and the error output after it, whatever the order in which the
    // host wrote them. Callers can look for a message without knowing which of the two carried it.
    return QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
}

// A missing cell gives an undefined value and no error, because each step of the lookup falls back
// to an empty object. The test for the row after the last month relies on this.
QJsonValue cellValue(const QJsonObject &sheet, const char *reference)
{
    return sheet.value(QStringLiteral("cells")).toObject().value(QLatin1String(reference)).toObject().value(QStringLiteral("value"));
}

} // namespace

void NorvaHostTest::writesTheChartWorkbook()
{
    support::TestServer norva;
    fillChartFixture(norva);
    QTemporaryDir folder;
    const QString workbook = folder.filePath(QStringLiteral("grafico.xlsx"));
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    int exitCode = -1;
    const QString printed = renderOn(norva, {"--xlsx", workbook, "--pdf", pdf}, exitCode);
    QCOMPARE(exitCode, 0);
    // The summary names the file, and the two outputs count different things: pages for the PDF
    // and materials for the workbook. Here both counts are 2.
    QVERIFY2(printed.contains(QStringLiteral("2 página(s) gravada(s) em ") + pdf), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("2 material(is) gravado(s) em ") + workbook), qPrintable(printed));
    QVERIFY(QFileInfo(pdf).size() > 0); // both from the same run

    QString error;
    const QJsonObject book = readWorkbook(workbook, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The summary sheet comes first, followed by one sheet for each material, named by its code
    // and in code order.
    QCOMPARE(sheetNames(book), QStringList({"Resumo", "10", "20"}));
    const QJsonObject resumo = sheetNamed(book, QStringLiteral("Resumo"));
    QCOMPARE(cellValue(resumo, "B2").toString(), QStringLiteral("( 1) Alfa"));
    // B3 and B4 mark a filter left open, each with its own spacing around the word. The comparison
    // is exact, so the two texts are not interchangeable.
    QCOMPARE(cellValue(resumo, "B3").toString(), QStringLiteral("<Todos>"));
    QCOMPARE(cellValue(resumo, "B4").toString(), QStringLiteral("< Todos >"));
    // The workbook reader hands dates over as ISO text with a time, so a cell holding the text
    // "01/01/2024" would fail here.
    QCOMPARE(cellValue(resumo, "B5").toString(), QStringLiteral("2024-01-01T00:00:00"));
    QCOMPARE(cellValue(resumo, "D5").toString(), QStringLiteral("2024-03-31T00:00:00"));
    QCOMPARE(cellValue(resumo, "A7").toString(), QStringLiteral("Código"));
    QCOMPARE(cellValue(resumo, "D7").toString(), QStringLiteral("Estoque Segurança"));
    QCOMPARE(cellValue(resumo, "A8").toInt(), 10);
    QCOMPARE(cellValue(resumo, "B8").toString(), QStringLiteral("Parafuso M6"));
    QCOMPARE(cellValue(resumo, "C8").toDouble(), 10.0);
    QCOMPARE(cellValue(resumo, "D8").toDouble(), 20.0);
    QCOMPARE(resumo.value("cells").toObject().value("D8").toObject().value("format").toString(), QStringLiteral("#,##0.000"));
    QCOMPARE(cellValue(resumo, "A9").toInt(), 20);
    // The consumption of 10 over three months is 3.3333…, and the cell must hold it already
    // rounded to three places. The safety stock in D9 keeps its further decimals, which is why it
    // is compared within a tolerance.
    QCOMPARE(cellValue(resumo, "C9").toDouble(), 3.333);
    QVERIFY(qAbs(cellValue(resumo, "D9").toDouble() - 11.547005) < 1e-5);
    // The headings stand in row 7, so freezing at A8 keeps them in view while the materials
    // scroll.
    QCOMPARE(resumo.value("freeze").toString(), QStringLiteral("A8"));

    const QJsonObject first = sheetNamed(book, QStringLiteral("10"));
    QCOMPARE(first.value("freeze").toString(), QStringLiteral("A2"));
    // Row 1 holds the headings and each month takes one row below them: its label in A, its last
    // day in B, the balance in C and the consumption in D.
    const char *months[][4] = {{"A2", "B2", "C2", "D2"}, {"A3", "B3", "C3", "D3"}, {"A4", "B4", "C4", "D4"}};
    const QStringList labels{"JAN/24", "FEV/24", "MAR/24"};
    // The date is the last day of the month, and 2024 is a leap year, hence 29 February.
    const QStringList dates{"2024-01-31T00:00:00", "2024-02-29T00:00:00", "2024-03-31T00:00:00"};
    const double balances[] = {90, 70, 70};
    const double consumption[] = {10, 20, 0};
    for (int month = 0; month < 3; ++month) {
        QCOMPARE(cellValue(first, months[month][0]).toString(), labels[month]);
        QCOMPARE(cellValue(first, months[month][1]).toString(), dates[month]);
        QCOMPARE(cellValue(first, months[month][2]).toDouble(), balances[month]);
        QCOMPARE(cellValue(first, months[month][3]).toDouble(), consumption[month]);
    }
    // Three months fill rows 2 to 4, so row 5 must have no cell in it.
    QVERIFY(cellValue(first, "A5").isUndefined());
    // Material 20 holds 50 until March, when the issues of 4 and 6 leave 40 and give a consumption
    // of 10.
    QCOMPARE(cellValue(sheetNamed(book, QStringLiteral("20")), "C4").toDouble(), 40.0);
    QCOMPARE(cellValue(sheetNamed(book, QStringLiteral("20")), "D4").toDouble(), 10.0);

    // The order matters to the checks below: the balance columns come first and the consumption
    // line second.
    const QJsonArray charts = first.value("charts").toArray();
    QCOMPARE(charts.size(), 2);
    const QJsonObject columns = charts[0].toObject();
    const QJsonObject line = charts[1].toObject();
    QCOMPARE(columns.value("kind").toString(), QStringLiteral("BarChart"));
    QCOMPARE(columns.value("x_axis_title").toString(), QStringLiteral("Mês"));
    QCOMPARE(columns.value("series").toArray()[0].toObject().value("title").toString(), QStringLiteral("Saldo Estoque"));
    // The sheet name is quoted because it consists of digits. The range covers exactly the three
    // month rows, without the heading, so the chart grows or shrinks with the period.
    QCOMPARE(columns.value("series").toArray()[0].toObject().value("values").toString(), QStringLiteral("'10'!$C$2:$C$4"));
    QCOMPARE(columns.value("series").toArray()[0].toObject().value("categories").toString(), QStringLiteral("'10'!$A$2:$A$4"));
    QCOMPARE(line.value("kind").toString(), QStringLiteral("LineChart"));
    QCOMPARE(line.value("series").toArray()[0].toObject().value("title").toString(), QStringLiteral("Consumo"));
    QCOMPARE(line.value("series").toArray()[0].toObject().value("values").toString(), QStringLiteral("'10'!$D$2:$D$4"));

    // A workbook alone, for one material: the same figures without a PDF.
    const QString single = folder.filePath(QStringLiteral("material 20.xlsx"));
    const QString alone = renderOn(norva, {"--xlsx", single, "--material", "20"}, exitCode);
    QCOMPARE(exitCode, 0);
    // The summary for a PDF speaks of pages, so the absence of that word shows that no PDF was
    // reported.
    QVERIFY2(alone.contains(QStringLiteral("1 material(is) gravado(s)")) && !alone.contains(QStringLiteral("página")), qPrintable(alone));
    const QJsonObject onlyOne = readWorkbook(single);
    QCOMPARE(sheetNames(onlyOne), QStringList({"Resumo", "20"}));
    QCOMPARE(cellValue(sheetNamed(onlyOne, QStringLiteral("20")), "C4").toDouble(), 40.0);

    // A refused filter writes no workbook.
    const QString refused = folder.filePath(QStringLiteral("recusado.xlsx"));
    // Material 20 is of family 2, so family 1 makes the form refuse it, and exitCode changes from
    // the 0 of the run before to 1.
    const QString message = renderOn(norva, {"--xlsx", refused, "--family", "1", "--material", "20"}, exitCode);
    QCOMPARE(exitCode, 1);
    QVERIFY2(message.contains(QStringLiteral("Material não localizado nesta empresa/almoxarifado/familia")), qPrintable(message));
    QVERIFY(!QFileInfo::exists(refused));
}

void NorvaHostTest::chartWorkbookOpensInLibreOffice()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A missing program fails the test and does not skip it, so that a machine without LibreOffice
    // cannot pass unnoticed.
    if (office.isEmpty())
        QFAIL("LibreOffice (soffice) não está instalado: rode scripts/setup (pacote libreoffice-calc-nogui)");
    support::TestServer norva;
    fillChartFixture(norva);
    QTemporaryDir folder;
    const QString workbook = folder.filePath(QStringLiteral("grafico.xlsx"));
    int exitCode = -1;
    renderOn(norva, {"--xlsx", workbook, "--material", "10"}, exitCode);
    QCOMPARE(exitCode, 0);
    // The spreadsheet application converts it to PDF, headless, with a profile of its own.
    QProcess calc;
    // The profile lies in the temporary folder, so the conversion neither meets a LibreOffice
    // already open for the same user nor changes that user's settings.
    calc.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder.filePath(QStringLiteral("perfil"))).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                        folder.filePath(QStringLiteral("pdf")), workbook});
    QVERIFY(calc.waitForFinished(120000));
    // The converter keeps the base name of the workbook and changes the extension, which gives
    // grafico.pdf in the output folder.
    const QString pdf = folder.filePath(QStringLiteral("pdf/grafico.pdf"));
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(QString::fromUtf8(calc.readAllStandardOutput() + calc.readAllStandardError())));
    QProcess text;
    // The -layout option keeps the text of a table row together, and the last argument, a dash,
    // sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    // Dates as dates, figures as numbers, and both charts with their titles.
    for (const char *expected : {"Parafuso M6", "31/01/2024", "29/02/2024", "JAN/24", "Saldo Estoque", "Consumo", "Mês"})
        QVERIFY2(shown.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + QStringLiteral(" ausente em:\n") + shown));
    // Spreadsheets store a date as a day number, and 45322 is 31/01/2024. Finding it in the text
    // would mean that the cell had lost its date format.
    QVERIFY(!shown.contains(QStringLiteral("45322")));
}

// Material 10 of the fixture with a lead time of 30 days: reorder point 10 × 30 ÷ 30 + 20 = 30;
// from 70, 10 a month: cover 7,0 months, under 30 in the fifth month (August), 0 in the seventh.
void NorvaHostTest::rendersTheProjectionWhenAsked()
{
    support::TestServer norva;
    fillChartFixture(norva);
    QTemporaryDir folder;
    // Renders material 10 and returns the text of its page. Both calls write to the same path, so
    // the second run replaces the first PDF. A failed run returns its message in place of the
    // page, and that message then appears in the failed check.
    auto pageText = [&](const QStringList &extra) {
        const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
        int exitCode = -1;
        const QString printed = renderOn(norva, QStringList{"--pdf", pdf, "--material", "10"} + extra, exitCode);
        if (exitCode != 0)
            return QStringLiteral("falhou: ") + printed;
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        text.waitForFinished(60000);
        return QString::fromUtf8(text.readAllStandardOutput());
    };
    const QString projected = pageText({"--projection"});
    // The host takes its number settings from the system's: the decimal separator may be either.
    QVERIFY2(projected.contains(QRegularExpression(QStringLiteral("Cobertura: 7[.,]0 meses"))), qPrintable(projected));
    // From the 70 of March, 10 a month leaves 60, 50, 40 and 30 for April to July. July equals the
    // reorder point and is not yet under it, so the order falls in August with 20, and the stock
    // reaches 0 in October.
    for (const char *expected : {"Pedir em: AGO/24", "Ruptura prevista: OUT/24", "Ponto de Pedido", "Projeção"})
        QVERIFY2(projected.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + QStringLiteral(" ausente em:\n") + projected));
    const QString plain = pageText({});
    // Finding the material's name first proves that a page was read. Without this, an empty text
    // would pass all the checks for absent words below.
    QVERIFY2(plain.contains(QStringLiteral("Parafuso M6")), qPrintable(plain));
    for (const char *absent : {"Cobertura", "Pedir em", "Ruptura", "Ponto de Pedido", "Projeção"})
        QVERIFY2(!plain.contains(QString::fromUtf8(absent)), absent);
}

// A process with no locale of its own (LANG and LC_ALL unset, C or POSIX: a desk's first start, a
// service) writes numbers as a Brazilian reads them; a locale of the user's own is kept. Material
// 20's DMM is 3.333 (see fillChartFixture).
void NorvaHostTest::readsNumbersAsABrazilianDoesWithoutALocaleOfItsOwn_data()
{
    // A dash stands for a variable that is not set at all, which is different from one that is set
    // to an empty text.
    QTest::addColumn<QString>("lang");   // "-" for unset
    QTest::addColumn<QString>("lcAll");  // "-" for unset
    QTest::addColumn<QString>("figure");
    // The first three rows must give the Brazilian decimal comma.
    QTest::newRow("nothing set") << "-" << "-" << "3,333";
    QTest::newRow("C") << "C" << "-" << "3,333";
    QTest::newRow("POSIX everywhere") << "POSIX" << "POSIX" << "3,333";
    // C.UTF-8 is not among the values treated as no locale, so it counts as the user's choice and
    // keeps the decimal point.
    QTest::newRow("the user's own C.UTF-8") << "-" << "C.UTF-8" << "3.333";
}

void NorvaHostTest::readsNumbersAsABrazilianDoesWithoutALocaleOfItsOwn()
{
    QFETCH(QString, lang);
    QFETCH(QString, lcAll);
    QFETCH(QString, figure);
    support::TestServer norva;
    fillChartFixture(norva);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("NORVA_SETTINGS"), QStringLiteral("/nonexistent/norva.ini"));
    // All the locale variables that the test inherits go first. One left over, such as LC_NUMERIC,
    // which outranks LANG, would decide the number format in place of the row's values.
    for (const char *name : {"LANG", "LC_ALL", "LC_NUMERIC", "LANGUAGE"})
        environment.remove(QString::fromLatin1(name));
    // Variables marked with a dash stay removed, so the host really starts without them.
    if (lang != u"-")
        environment.insert(QStringLiteral("LANG"), lang);
    if (lcAll != u"-")
        environment.insert(QStringLiteral("LC_ALL"), lcAll);
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(NORVA_HOST_PATH), {"render", "--server", norva.directory(), "--from", "01/01/2024", "--to",
                                                 "31/03/2024", "--material", "20", "--pdf", pdf});
    QVERIFY(host.waitForFinished(60000));
    QVERIFY2(host.exitCode() == 0, host.readAllStandardError().constData());
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    // pdftotext writes the figure on a line of its own.
    const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n');
    // The list is searched for a whole line equal to the figure, so a longer number that merely
    // contains these digits does not count.
    QVERIFY2(lines.contains(figure), qPrintable(lines.join(u'\n')));
}

void NorvaHostTest::checkHandsTheSessionOver()
{
    // No fixture is loaded: the check command is expected to succeed on a server without any
    // company or material.
    support::TestServer norva;
    QProcess host;
    host.start(QStringLiteral(NORVA_HOST_PATH), {"check", "--server", norva.directory(), "--language", "2"});
    QVERIFY(host.waitForFinished(60000));
    const QString printed = QString::fromUtf8(host.readAllStandardOutput());
    QCOMPARE(host.exitCode(), 0);
    // The count of 0 shows that the rows used to hand the session over are gone once the host has
    // taken them.
    QVERIFY(printed.contains(QStringLiteral("Linhas de entrega restantes após DBSync: 0")));
    // The language given on the command line must come back in the printed session, which shows
    // that the value made the whole way.
    QVERIFY(printed.contains(QStringLiteral("Idioma: 2")));
    QVERIFY(!printed.contains(QStringLiteral("PASSWORD")));
}

void NorvaHostTest::answersHelpAndVersion()
{
    QProcess host;
    host.start(QStringLiteral(NORVA_HOST_PATH), {"--version"});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 0);
    const QString version = QString::fromUtf8(host.readAllStandardOutput()).trimmed();
    // The pattern is anchored at both ends, so the output must be the name and a number of three
    // parts, with nothing else around it but the blanks trimmed above.
    QVERIFY2(QRegularExpression(QStringLiteral("^norva-host \\d+\\.\\d+\\.\\d+$")).match(version).hasMatch(), qPrintable(version));
    // The same QProcess object is started again, which is possible because the earlier run has
    // been waited for.
    host.start(QStringLiteral(NORVA_HOST_PATH), {"--help"});
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 0);
    const QString help = QString::fromUtf8(host.readAllStandardOutput());
    QVERIFY(help.contains(QStringLiteral("norva-host render --server SERVIDOR")));
    // The line break and the indentation are part of the compared text, so wrapping the help
    // differently means changing this line too.
    QVERIFY(help.contains(QString::fromUtf8("quando nenhum material\n      atende aos filtros, diz \"Nenhum material atende aos filtros "
                                            "escolhidos.\", não grava arquivo e sai com 3")));
    host.start(QStringLiteral(NORVA_HOST_PATH), {"--nada"});
    QVERIFY(host.waitForFinished(60000));
    // A bad command line has an exit code of its own, so a script can tell it from a failed run,
    // which gives 1. The message goes to the error output.
    QCOMPARE(host.exitCode(), 2);
    QVERIFY(QString::fromUtf8(host.readAllStandardError()).startsWith(QString::fromUtf8("Opção desconhecida: --nada")));
}

namespace {

// The environment of every run below: offscreen, the module's settings of no user, and no runtime
// folder of the session (as under a service manager or over a plain ssh login).
QProcessEnvironment hostEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("NORVA_PROJECAO"));
    environment.insert(QStringLiteral("NORVA_SETTINGS"), QStringLiteral("/nonexistent/norva.ini"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return environment;
}

// A company whose report takes a while: materials count materials of one family in one warehouse,
// a receipt each, over 25 years of months (01/2000 to 12/2024 is 300 months a page).
void fillManyMaterials(support::TestServer &norva, int materials)
{
    // The count goes into the SQL text itself, which works because it is a plain int and needs no
    // quoting.
    const QString rows = QString::number(materials);
    // "connect by level <= N" yields the numbers 1 to N, so material, stock and receipt share the
    // same code without being listed one by one. The receipts fall on consecutive days, from
    // 03/01/2000 for material 1. With no issues at all, a balance stays at 100 from its receipt
    // on.
    norva.run({"insert into norva_fis.empresa (codigo_empresa, razao_social, uf) values (1, 'Alfa', 'SP')",
               "insert into norva.usuario_empresa (usuario, codigo_empresa) values ('NORVA', 1)",
               "insert into norva_mat.almoxarifado values (1, 'Central', 1, 1)",
               "insert into norva_mat.familia values (1, 'Parafusos')",
               "insert into norva_mat.parametro_materiais values (1, 2)",
               "insert into norva_mat.material select level, 'Material ' || level, 1, 'M', 30, 1 from dual connect by level <= " + rows,
               "insert into norva_mat.estoque select level, 1 from dual connect by level <= " + rows,
               "insert into norva_mat.movimento_estoque select level, 1, to_date('02/01/2000') + level, 'E', 100 from dual connect by level <= "
                   + rows});
}

// Appended to the fixed arguments by the signal, full-disk and same-file tests below.
const QStringList widePeriod{"--from", "01/01/2000", "--to", "31/12/2024"};

// A process number that no process has: that of a process that has just ended.
qint64 deadProcessNumber()
{
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ended.waitForFinished(10000);
    // The number 999999999 lies above the highest process number that Linux gives out, so no
    // running process can have it.
    return ended.processId() != 0 ? ended.processId() : 999999999;
}

} // namespace

void NorvaHostTest::aSignalKeepsTheEarlierFiles_data()
{
    // These three signals can be caught by a program, which gives the host the chance to remove
    // its temporary file before it ends. SIGKILL gives no such chance and has its own test further
    // down.
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Stopped while the PDF is being written: the earlier PDF and workbook stay byte for byte, nothing
// else is left in the folder, and the process ends by the signal it got (a shell shows 128 + N).
void NorvaHostTest::aSignalKeepsTheEarlierFiles()
{
    QFETCH(int, signalNumber);
    support::TestServer norva;
    // With 120 pages of 300 months each, the PDF takes long enough for the signal to arrive while
    // it is still being written.
    fillManyMaterials(norva, 120);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    const QString workbook = folder.filePath(QStringLiteral("grafico.xlsx"));
    // The earlier files need no valid content: they are only compared byte for byte after the run.
    writeFile(pdf, "%PDF-1.4 o relatório de ontem");
    writeFile(workbook, "a planilha de ontem");
    QProcess host;
    host.setProcessEnvironment(hostEnvironment());
    host.start(QStringLiteral(NORVA_HOST_PATH), QStringList{"render", "--server", norva.directory(), "--pdf", pdf, "--xlsx", workbook} + widePeriod);
    QVERIFY(host.waitForStarted(60000));
    // The signal goes once the PDF is being written (aside, or over the earlier one).
    bool writing = false;
    // The loop ends when the writing is seen or when the host ends by itself. The short wait sets
    // the pace of the polling and also lets QProcess notice that the host has ended.
    while (!writing && host.state() == QProcess::Running) {
        // The host writes to a hidden file beside the target, named after it, and its appearance
        // is the sign to go on. A change in the target itself counts as well, so the signal is
        // also sent if the host writes straight over the earlier file.
        writing = namesIn(folder.path()).filter(QStringLiteral(".grafico.pdf.norva-")).size() == 1
                  || contentOf(pdf) != QByteArray("%PDF-1.4 o relatório de ontem");
        if (!writing)
            host.waitForFinished(5);
    }
    // If the host ended before any writing was seen, the test stops here and shows what the host
    // printed. Otherwise the signal would go to a process that no longer exists.
    QVERIFY2(writing, qPrintable(QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError())));
    QCOMPARE(::kill(pid_t(host.processId()), signalNumber), 0);
    QVERIFY(host.waitForFinished(60000));
    // QProcess reports CrashExit for a process ended by a signal, and gives the signal's number as
    // the exit code. A host that cleaned up and then left with an ordinary exit code would fail
    // here.
    QCOMPARE(host.exitStatus(), QProcess::CrashExit);
    QCOMPARE(host.exitCode(), signalNumber);
    QCOMPARE(contentOf(pdf), QByteArray("%PDF-1.4 o relatório de ontem"));
    QCOMPARE(contentOf(workbook), QByteArray("a planilha de ontem"));
    // No temporary file may remain beside the two earlier files, even though one was there when
    // the signal was sent.
    QCOMPARE(namesIn(folder.path()), QStringList({"grafico.pdf", "grafico.xlsx"}));
    // An interrupted run must not claim that it saved the report.
    QVERIFY(!host.readAllStandardOutput().contains("gravada"));
}

// The disk fills while the PDF is written (a file-size limit stands for it): the run fails with
// the reason, and the earlier PDF is still there, whole.
void NorvaHostTest::aFailedRunKeepsTheEarlierPdf()
{
    support::TestServer norva;
    // Forty pages are enough to pass the limit of 256 × 1024 = 262144 bytes in the middle of the
    // writing.
    fillManyMaterials(norva, 40);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    writeFile(pdf, "%PDF-1.4 o relatório de ontem");
    QProcess host;
    host.setProcessEnvironment(hostEnvironment());
    {
        // The host inherits the limit (some forty pages take over 1 MB); the server's files stay far below it.
        const FileSizeLimit full{rlim_t(256 * 1024)};
        host.start(QStringLiteral(NORVA_HOST_PATH), QStringList{"render", "--server", norva.directory(), "--pdf", pdf} + widePeriod);
        // The host has to be running before the block closes, because it takes over the limit in
        // force when it is started, and the limit object lives only as long as the block.
        QVERIFY(host.waitForStarted(60000));
    }
    QVERIFY(host.waitForFinished(120000));
    const QString printed = QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
    // A failed write ends with 1, the general failure code, and not with 2, since the command line
    // was correct.
    QCOMPARE(host.exitCode(), 1);
    QVERIFY2(printed.contains(QString::fromUtf8("Não foi possível gravar o arquivo %1: não há espaço para um arquivo deste tamanho").arg(pdf)),
             qPrintable(printed));
    QCOMPARE(contentOf(pdf), QByteArray("%PDF-1.4 o relatório de ontem"));
    // The half-written temporary file must be gone too, not only the earlier PDF kept.
    QCOMPARE(namesIn(folder.path()), QStringList({"grafico.pdf"}));
}

void NorvaHostTest::refusesOneFileForBothOutputs_data()
{
    QTest::addColumn<QString>("pdfName");
    QTest::addColumn<QString>("xlsxName");
    // When a link is made, its name is also given as the workbook name, so the two outputs differ
    // in name and meet in one file.
    QTest::addColumn<QString>("link"); // made beside, to the earlier file; empty for none
    QTest::newRow("the same name") << "saida" << "saida" << "";
    // This path needs the folder "sub" to exist, which the test body takes care of. It shows that
    // the paths are resolved before they are compared.
    QTest::newRow("through an extra folder step") << "saida" << "sub/../saida" << "";
    // Here the names have nothing in common, so the host has to follow the link to see that both
    // outputs are the same file.
    QTest::newRow("through a link to the file") << "saida" << "atalho" << "atalho";
}

// Refused before anything: the server named does not even exist, and nothing is written.
void NorvaHostTest::refusesOneFileForBothOutputs()
{
    QFETCH(QString, pdfName);
    QFETCH(QString, xlsxName);
    QFETCH(QString, link);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    writeFile(folder.filePath(QStringLiteral("saida")), "de antes");
    if (!link.isEmpty())
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("saida")), folder.filePath(link)));
    // Taken after the link and the folder are made, so that the later comparison shows what the
    // host itself added or removed.
    const QStringList before = namesIn(folder.path());
    QProcess host;
    host.setProcessEnvironment(hostEnvironment());
    // The output names are relative, so the host has to start in this folder for them to reach the
    // file prepared above.
    host.setWorkingDirectory(folder.path());
    host.start(QStringLiteral(NORVA_HOST_PATH), QStringList{"render", "--server", folder.filePath(QStringLiteral("nenhum")), "--pdf", pdfName,
                                                            "--xlsx", xlsxName} + widePeriod);
    QVERIFY(host.waitForFinished(60000));
    QCOMPARE(host.exitCode(), 2);
    // The whole error output is compared, not just its start: nothing about the server may appear
    // beside this sentence. The path is quoted as typed, not as resolved.
    QCOMPARE(QString::fromUtf8(host.readAllStandardError()),
             QString::fromUtf8("--pdf e --xlsx indicam o mesmo arquivo (%1): informe um arquivo para cada um\n").arg(xlsxName));
    QCOMPARE(host.readAllStandardOutput(), QByteArray());
    QCOMPARE(namesIn(folder.path()), before);
    QCOMPARE(contentOf(folder.filePath(QStringLiteral("saida"))), QByteArray("de antes"));
}

void NorvaHostTest::clearsTemporaryFilesOfDeadRuns_data()
{
    // The process number that goes into the name of the left-over file. The host reads from it who
    // was writing that file.
    QTest::addColumn<qint64>("process");
    QTest::addColumn<bool>("held"); // the file's lock held by a live process
    QTest::addColumn<bool>("kept");
    QTest::newRow("of a process that ended") << deadProcessNumber() << false << false;
    // The test's own process number serves as that of a writer still at work, because the test
    // outlives the host's run.
    QTest::newRow("of a live process") << QCoreApplication::applicationPid() << false << true;
    // The number names no process here, but a live one holds the file (a run seen from another
    // process namespace).
    QTest::newRow("held by a live process") << deadProcessNumber() << true << true;
}

// Left by a run that was killed (SIGKILL leaves its temporary file): the next run to the same file
// clears it; a run that is still writing keeps its own.
void NorvaHostTest::clearsTemporaryFilesOfDeadRuns()
{
    QFETCH(qint64, process);
    QFETCH(bool, held);
    QFETCH(bool, kept);
    support::TestServer norva;
    fillChartFixture(norva);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    // The name has the form of the host's own temporary files: a dot, the name of the target,
    // "norva-", the process number and a suffix. A change of that form in the host must be
    // repeated here, or the file will not be recognised.
    const QString left = QStringLiteral(".grafico.pdf.norva-%1-Ab12Cd").arg(process);
    const QString other = QStringLiteral(".outro.pdf.norva-%1-Ab12Cd").arg(deadProcessNumber()); // of another file: not this run's to clear
    writeFile(folder.filePath(left), "%PDF-1.4 pela metade");
    writeFile(folder.filePath(other), "%PDF-1.4 pela metade");
    // The file is opened in all rows but locked only in some, which shows that an open file
    // without a lock does not keep it from being cleared.
    QFile holder(folder.filePath(left));
    QVERIFY(holder.open(QIODevice::ReadOnly));
    // The lock belongs to this open file, so holder has to stay open until the host has ended.
    // LOCK_NB makes a lock that cannot be had fail at once, not wait.
    if (held)
        QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    int exitCode = -1;
    const QString printed = renderOn(norva, {"--pdf", pdf, "--material", "10"}, exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(printed.contains(QString::fromUtf8("1 página(s) gravada(s)")), qPrintable(printed));
    // The list follows the order of the folder listing: .grafico, then .outro, then grafico. This
    // is why a kept file is inserted at the front.
    QStringList expected{other, "grafico.pdf"};
    if (kept)
        expected.insert(0, left);
    QCOMPARE(namesIn(folder.path()), expected);
}

// On a terminal the run tells how far it is on stderr ("Página 1 de 2…"); read by a script it
// writes nothing there, Qt's warnings included.
void NorvaHostTest::showsProgressOnlyOnATerminal()
{
    // The script program runs a command on a terminal of its own, which the host needs in order to
    // show progress. Started directly by QProcess, the host writes to pipes.
    const QString terminal = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (terminal.isEmpty())
        QFAIL("script (util-linux) não está instalado: ele dá ao teste um terminal");
    support::TestServer norva;
    fillChartFixture(norva);
    QTemporaryDir folder;
    QTemporaryDir temporary; // the host's temporary folder: what it makes there goes with it
    const QString pdf = folder.filePath(QStringLiteral("grafico.pdf"));
    QProcessEnvironment environment = hostEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    const QStringList arguments{"render", "--server", norva.directory(), "--pdf", pdf, "--from", "01/01/2024", "--to", "31/03/2024"};

    QProcess piped;
    piped.setProcessEnvironment(environment);
    piped.start(QStringLiteral(NORVA_HOST_PATH), arguments);
    QVERIFY(piped.waitForFinished(60000));
    QCOMPARE(piped.exitCode(), 0);
    // The error output must be completely empty, so a single warning from a library would fail the
    // test as well.
    QCOMPARE(QString::fromUtf8(piped.readAllStandardError()), QString());
    QVERIFY(QString::fromUtf8(piped.readAllStandardOutput()).startsWith(QString::fromUtf8("2 página(s) gravada(s)")));
    // The piped run must leave nothing in the temporary folder, and the same is checked again
    // after the run on the terminal.
    QCOMPARE(namesIn(temporary.path()), QStringList());

    // The script program takes the command as one text that a shell reads, so each argument is put
    // in single quotes. This holds as long as no path contains a single quote itself.
    QString command = QStringLiteral("'") + QStringLiteral(NORVA_HOST_PATH) + QStringLiteral("'");
    for (const QString &argument : arguments)
        command += QStringLiteral(" '") + argument + QStringLiteral("'");
    QProcess onATerminal;
    onATerminal.setProcessEnvironment(environment);
    // -q silences the program's own messages, -e passes on the exit code of the host, without
    // which the next check would say nothing about the run, and /dev/null takes the recording that
    // it would otherwise write to a file.
    onATerminal.start(terminal, {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-c"), command, QStringLiteral("/dev/null")});
    QVERIFY(onATerminal.waitForFinished(60000));
    QCOMPARE(onATerminal.exitCode(), 0);
    // On the terminal both outputs of the host arrive in a single stream, so the progress line and
    // the summary are read from the same text. The terminal also turns a line end into \r\n.
    const QString shown = QString::fromUtf8(onATerminal.readAllStandardOutput());
    // The carriage return at the start takes the cursor back to the beginning of the line, so that
    // each page number overwrites the one before it.
    QVERIFY2(shown.contains(QString::fromUtf8("\rPágina 1 de 2…")), qPrintable(shown));
    // The line is cleared before the summary.
    QVERIFY2(shown.contains(QString::fromUtf8("\r\n2 página(s) gravada(s)")) || shown.contains(QString::fromUtf8("\r2 página(s) gravada(s)")), qPrintable(shown));
    QCOMPARE(namesIn(temporary.path()), QStringList());
}

// The test itself needs no window, so it gets an application object without the graphical part.
// The drawing takes place in the host's process.
QTEST_GUILESS_MAIN(NorvaHostTest)
#include "tst_NorvaHost.moc"
