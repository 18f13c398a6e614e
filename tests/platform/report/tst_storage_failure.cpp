// Writing a report to a file that cannot take it: the user reads why in Portuguese (a full disk,
// a folder that cannot be written), and no partial file is left behind.
#include "platform/report/Devices.h"
#include "platform/storage/StorageFailure.h"
#include "tests/platform/report/FileSizeLimit.h"
#include "tests/platform/report/ReportFixture.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

class StorageFailureTest : public QObject {
    Q_OBJECT
private slots:
    void errorNumbersInWords_data();
    void errorNumbersInWords();
    void pdfOnAFullDisk_data();
    void pdfOnAFullDisk();
    void pdfInAFolderThatCannotBeWritten();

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
    QTest::newRow("no room at all") << 0;
    QTest::newRow("room for half the document") << 8000;
}

void StorageFailureTest::pdfOnAFullDisk()
{
    QFETCH(int, roomBytes);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("saida.pdf"));
    QString failure;
    {
        const FileSizeLimit full{rlim_t(roomBytes)};
        failure = writePdf(fileName);
    }
    // The size limit stands for a full disk: the file cannot grow.
    QCOMPARE(failure, QString::fromUtf8("Não foi possível gravar o arquivo %1: não há espaço para um arquivo deste tamanho "
                                        "(limite de tamanho de arquivo do disco ou do sistema).").arg(fileName));
    QVERIFY(!QFile::exists(fileName));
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

QTEST_MAIN(StorageFailureTest)
#include "tst_storage_failure.moc"
