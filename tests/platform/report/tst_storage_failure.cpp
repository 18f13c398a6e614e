// Writing a report to a file that cannot take it: the user reads why in Portuguese (a full disk,
// a folder that cannot be written), and no partial file is left behind.
#include "platform/report/Devices.h"
#include "platform/storage/AsideFile.h"
#include "platform/storage/OpenTemporaries.h"
#include "platform/storage/StorageFailure.h"
#include "tests/platform/report/FileSizeLimit.h"
#include "tests/platform/report/FolderFiles.h"
#include "tests/platform/report/ReportFixture.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <unistd.h>

class StorageFailureTest : public QObject {
    Q_OBJECT
private slots:
    void errorNumbersInWords_data();
    void errorNumbersInWords();
    void pdfOnAFullDisk_data();
    void pdfOnAFullDisk();
    void pdfInAFolderThatCannotBeWritten();
    void aSignalRemovesWhatIsWrittenAside();

private:
    // Writes the three-page fixture report to fileName as a PDF; the failure's text, or empty.
    static QString writePdf(const QString &fileName);
};

void StorageFailureTest::errorNumbersInWords_data()
{
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("expected");
    const QString start = QString::fromUtf8("Não foi possível gravar o arquivo /dados/saida.pdf: ");
    QTest::newRow("ENOSPC") << ENOSPC << start + QString::fromUtf8("o disco está cheio.");
    QTest::newRow("EDQUOT") << EDQUOT << start + QString::fromUtf8("a cota de disco do usuário está cheia.");
    QTest::newRow("EFBIG") << EFBIG
                           << start + QString::fromUtf8("não há espaço para um arquivo deste tamanho (limite de tamanho de "
                                                        "arquivo do disco ou do sistema).");
    QTest::newRow("EACCES") << EACCES << start + QString::fromUtf8("não há permissão para gravar na pasta /dados.");
    QTest::newRow("EPERM") << EPERM << start + QString::fromUtf8("não há permissão para gravar na pasta /dados.");
    QTest::newRow("EROFS") << EROFS << start + QString::fromUtf8("a pasta /dados está num disco somente de leitura.");
    QTest::newRow("ENOENT") << ENOENT << start + QString::fromUtf8("a pasta /dados não existe.");
    QTest::newRow("EIO") << EIO << start + QString::fromUtf8("houve um erro de leitura ou gravação no disco.");
}

void StorageFailureTest::errorNumbersInWords()
{
    QFETCH(int, errorNumber);
    QFETCH(QString, expected);
    QCOMPARE(storage::failureText(errorNumber, QStringLiteral("/dados/saida.pdf")), expected);
}

QString StorageFailureTest::writePdf(const QString &fileName)
{
    ReportFixture fixture;
    fixture.build(QStringLiteral("select material, almox from estoque order by material, almox"));
    fixture.main->deviceType = QStringLiteral("PDFFile");
    fixture.main->textFileName = fileName;
    try {
        report::printToDevices(*fixture.main);
    } catch (const std::runtime_error &failure) {
        return QString::fromUtf8(failure.what());
    }
    return QString();
}

void StorageFailureTest::pdfOnAFullDisk_data()
{
    // The three pages take about 17 kB: the disk fills before the first byte, or in the middle.
    QTest::addColumn<int>("roomBytes");
    QTest::addColumn<QByteArray>("earlier"); // the file at the path before; empty for none
    QTest::newRow("no room at all") << 0 << QByteArray();
    QTest::newRow("room for half the document") << 8000 << QByteArray();
    QTest::newRow("no room, over an earlier report") << 0 << QByteArray("%PDF-1.4 o relatório de ontem");
    QTest::newRow("room for half, over an earlier report") << 8000 << QByteArray("%PDF-1.4 o relatório de ontem");
}

void StorageFailureTest::pdfOnAFullDisk()
{
    QFETCH(int, roomBytes);
    QFETCH(QByteArray, earlier);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("saida.pdf"));
    if (!earlier.isEmpty())
        writeFile(fileName, earlier);
    QString failure;
    {
        const FileSizeLimit full{rlim_t(roomBytes)};
        failure = writePdf(fileName);
    }
    // The size limit stands for a full disk: the file cannot grow.
    QCOMPARE(failure, QString::fromUtf8("Não foi possível gravar o arquivo %1: não há espaço para um arquivo deste tamanho "
                                        "(limite de tamanho de arquivo do disco ou do sistema).").arg(fileName));
    // The earlier report is whole, and nothing of the failed one is left.
    if (earlier.isEmpty()) {
        QCOMPARE(namesIn(folder.path()), QStringList());
    } else {
        QCOMPARE(namesIn(folder.path()), QStringList({"saida.pdf"}));
        QCOMPARE(contentOf(fileName), earlier);
    }
}

// The kernel refuses to create files in /sys even for root, where a folder without write
// permission would not stop the test's user.
void StorageFailureTest::pdfInAFolderThatCannotBeWritten()
{
    if (!QFileInfo(QStringLiteral("/sys")).isDir())
        QSKIP("no /sys on this system: no folder that refuses every user");
    const QString fileName = QStringLiteral("/sys/saida.pdf");
    // A permission refusal, or a read-only disk where /sys is mounted so (containers).
    const QString failure = writePdf(fileName);
    QVERIFY2(failure == QString::fromUtf8("Não foi possível gravar o arquivo /sys/saida.pdf: não há permissão para gravar na pasta /sys.")
                 || failure == QString::fromUtf8("Não foi possível gravar o arquivo /sys/saida.pdf: a pasta /sys está num disco somente de leitura."),
             qPrintable(failure));
    QVERIFY(!QFile::exists(fileName));
}

// What a signal handler does before the process ends: every file being written aside goes, those
// of the PDF and of the workbook alike, and the files at their targets stay as they were.
void StorageFailureTest::aSignalRemovesWhatIsWrittenAside()
{
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("saida.pdf"));
    writeFile(report, "de ontem");
    storage::AsideFile pdf(report);
    storage::AsideFile workbook(folder.filePath(QStringLiteral("saida.xlsx")));
    QVERIFY(::write(pdf.descriptor(), "pela metade", 11) == 11);
    const QStringList writing = namesIn(folder.path());
    QCOMPARE(writing.size(), 3);
    QVERIFY2(writing[0].startsWith(QStringLiteral(".saida.pdf.norva-%1-").arg(QCoreApplication::applicationPid())), qPrintable(writing[0]));
    QVERIFY2(writing[1].startsWith(QStringLiteral(".saida.xlsx.norva-%1-").arg(QCoreApplication::applicationPid())), qPrintable(writing[1]));
    storage::OpenTemporaries::removeAll();
    QCOMPARE(namesIn(folder.path()), QStringList({"saida.pdf"}));
    QCOMPARE(contentOf(report), QByteArray("de ontem"));
}

QTEST_MAIN(StorageFailureTest)
#include "tst_storage_failure.moc"
