// Writing a report to a file that cannot take it: the user reads why in Portuguese (a full disk,
// a folder that cannot be written), and no partial file is left behind.
#include "platform/report/Devices.h"
#include "platform/report/StorageFailure.h"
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
    const QString full = QStringLiteral("Não foi possível gravar o arquivo \"/dados/saida.pdf\": o disco está cheio.");
    const QString closed = QStringLiteral("Não foi possível gravar o arquivo \"/dados/saida.pdf\": a pasta não permite gravação.");
    QTest::newRow("ENOSPC") << ENOSPC << full;
    QTest::newRow("EFBIG") << EFBIG << full;
    QTest::newRow("EDQUOT") << EDQUOT << full;
    QTest::newRow("EACCES") << EACCES << closed;
    QTest::newRow("EROFS") << EROFS << closed;
    QTest::newRow("EPERM") << EPERM << closed;
    QTest::newRow("EIO") << EIO << QStringLiteral("Não foi possível gravar o arquivo \"/dados/saida.pdf\".");
}

void StorageFailureTest::errorNumbersInWords()
{
    QFETCH(int, errorNumber);
    QFETCH(QString, expected);
    QCOMPARE(report::storageFailureText(errorNumber, QStringLiteral("/dados/saida.pdf")), expected);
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
    QCOMPARE(failure, QStringLiteral("Não foi possível gravar o arquivo \"%1\": o disco está cheio.").arg(fileName));
    QVERIFY(!QFile::exists(fileName));
}

// The kernel refuses to create files in /sys even for root, where a folder without write
// permission would not stop the test's user.
void StorageFailureTest::pdfInAFolderThatCannotBeWritten()
{
    if (!QFileInfo(QStringLiteral("/sys")).isDir())
        QSKIP("no /sys on this system: no folder that refuses every user");
    const QString fileName = QStringLiteral("/sys/saida.pdf");
    QCOMPARE(writePdf(fileName), QStringLiteral("Não foi possível gravar o arquivo \"/sys/saida.pdf\": a pasta não permite gravação."));
    QVERIFY(!QFile::exists(fileName));
}

QTEST_MAIN(StorageFailureTest)
#include "tst_storage_failure.moc"
