/*
 * Appends pages to a PageStore, asks for them back and compares them with what went in. A page is
 * asked for by its position, counted from 1 in the order of appending, which need not be the
 * number written in the page itself. Pages come back as shared pointers, so the tests can drop the
 * originals, or read on, and still look at what they hold. FileSizeLimit caps file growth inside a
 * block to act as a full disk; failures caught there are kept in a string and checked after the
 * block.
 */
#include "platform/report/Devices.h"
#include "platform/report/PageStore.h"
#include "platform/report/Report.h"
#include "tests/platform/report/FileSizeLimit.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace report;

// The pages of a run kept in a temporary file: every item kind comes back as it went in, pages
// come back by number in any order, a picture shown on many pages is kept once, and a file that
// cannot be made or written is an error with a message, never a lost or blank page.
class PageStoreTest : public QObject {
    Q_OBJECT
private slots:
    void everyItemKindComesBack();
    void pagesComeBackByNumber();
    void aPictureOnEveryPageIsKeptOnce();
    void aFolderThatCannotHoldTheFileIsAnError();
    void aFullDiskIsAnErrorAndKeepsTheEarlierPages();
    void clearForgetsThePages();
    void printsThePagesFromTheStore();

private:
    // A page with a single text item that spells out its number, so textPage(12) can be told from
    // the others by "Página 12". The paper is A4 landscape unless a test gives another size.
    static Page textPage(int number, double widthMm = 297, double heightMm = 210)
    {
        Page page;
        page.number = number;
        page.widthMm = widthMm;
        page.heightMm = heightMm;
        TextItem text;
        text.name = QStringLiteral("numero");
        text.boxMm = QRectF(10, 20, 30, 4);
        text.text = QStringLiteral("Página %1").arg(number);
        page.items.emplace_back(text);
        return page;
    }
};

void PageStoreTest::everyItemKindComesBack()
{
    Page page;
    // The page's own number is 7 although it will be the first in the store; both are checked
    // below.
    page.number = 7;
    page.widthMm = 210;
    // The half millimetre, like the fractions in the boxes below, would be lost if sizes were
    // stored as whole numbers.
    page.heightMm = 297.5;
    TextItem text{QStringLiteral("titulo"), QRectF(12.25, 8.5, 100.125, 6), QStringLiteral("Saldo de ação"),
                  Font{QStringLiteral("Courier"), 12.5, true, true, QColor(10, 20, 30)}, Alignment::Right, false,
                  QColor(200, 210, 220)};
    page.items.emplace_back(text);
    page.items.emplace_back(LineItem{QStringLiteral("traco"), QRectF(0, 50, 280, 0), 1.5});
    auto logo = std::make_shared<QImage>(3, 2, QImage::Format_ARGB32);
    // With an alpha of 4, a premultiplied format would round the colours 1, 2 and 3 to zero, so
    // this pixel comes back right only if the picture keeps its plain ARGB32 values.
    logo->fill(QColor(1, 2, 3, 4));
    // The last pixel of the 3 x 2 picture, so swapped rows and columns or a cut-off end would
    // show.
    logo->setPixel(2, 1, qRgba(250, 128, 0, 255));
    page.items.emplace_back(ImageItem{QStringLiteral("logo"), QRectF(1, 2, 3, 4), logo});
    // An image item may have no picture; it must come back as null and not as an empty image.
    page.items.emplace_back(ImageItem{QStringLiteral("vazio"), QRectF(5, 6, 7, 8), nullptr});
    ChartItem shown{QStringLiteral("grafico"), QRectF(5, 10, 270, 125), {}};
    shown.data.categories = {QStringLiteral("JAN/24"), QStringLiteral("FEV/24")};
    // Marks are off for the bars and on for the line, so mixing up the two series would show.
    shown.data.bars = {QStringLiteral("Saldo Estoque"), QColor(0x80, 0x80, 0xFF), {100, 1234.5}, false};
    // NaN stands for a month without a value.
    shown.data.line = {QStringLiteral("Consumo"), Qt::red, {10, std::nan("")}, true};
    shown.data.bottomAxisTitle = QStringLiteral("Mês");
    shown.data.leftAxisTitle = QStringLiteral("Quantidade");
    shown.data.lineWidth = 3;
    shown.data.pointSize = 4.5;
    shown.data.pointColor = Qt::green;
    shown.data.fontFamily = QStringLiteral("DejaVu Sans");
    page.items.emplace_back(shown);

    PageStore store;
    store.append(page);
    logo.reset(); // the page read back must not lean on the caller's picture
    // The image item shares ownership of the picture, so it is freed only when the items go too.
    // The store hands out the caller's picture while that is alive; without an owner it has to
    // come from what the store kept.
    page.items.clear();
    // Position 1, not the page's number 7.
    const std::shared_ptr<const Page> back = store.page(1);
    QVERIFY(back != nullptr);
    QCOMPARE(back->number, 7);
    QCOMPARE(back->widthMm, 210.0);
    QCOMPARE(back->heightMm, 297.5);
    // Guards the fixed indexes below. std::get then throws if an item came back as another kind,
    // so the order of the items is checked along with their content.
    QCOMPARE(back->items.size(), size_t(5));

    const auto &readText = std::get<TextItem>(back->items[0]);
    QCOMPARE(readText.name, QStringLiteral("titulo"));
    QCOMPARE(readText.boxMm, QRectF(12.25, 8.5, 100.125, 6));
    QCOMPARE(readText.text, QStringLiteral("Saldo de ação"));
    QCOMPARE(readText.font.family, QStringLiteral("Courier"));
    QCOMPARE(readText.font.pointSize, 12.5);
    QVERIFY(readText.font.bold && readText.font.italic);
    QCOMPARE(readText.font.color, QColor(10, 20, 30));
    QCOMPARE(readText.alignment, Alignment::Right);
    QVERIFY(!readText.transparent);
    QCOMPARE(readText.fill, QColor(200, 210, 220));

    const auto &readLine = std::get<LineItem>(back->items[1]);
    QCOMPARE(readLine.name, QStringLiteral("traco"));
    QCOMPARE(readLine.boxMm, QRectF(0, 50, 280, 0));
    QCOMPARE(readLine.weightPt, 1.5);

    const auto &readImage = std::get<ImageItem>(back->items[2]);
    QCOMPARE(readImage.name, QStringLiteral("logo"));
    QCOMPARE(readImage.boxMm, QRectF(1, 2, 3, 4));
    QVERIFY(readImage.picture != nullptr);
    QCOMPARE(readImage.picture->format(), QImage::Format_ARGB32);
    QCOMPARE(readImage.picture->size(), QSize(3, 2));
    QCOMPARE(readImage.picture->pixel(0, 0), qRgba(1, 2, 3, 4));
    QCOMPARE(readImage.picture->pixel(2, 1), qRgba(250, 128, 0, 255));
    QVERIFY(std::get<ImageItem>(back->items[3]).picture == nullptr);

    const auto &readChart = std::get<ChartItem>(back->items[4]);
    QCOMPARE(readChart.name, QStringLiteral("grafico"));
    QCOMPARE(readChart.boxMm, QRectF(5, 10, 270, 125));
    QCOMPARE(readChart.data.categories, QStringList({QStringLiteral("JAN/24"), QStringLiteral("FEV/24")}));
    QCOMPARE(readChart.data.bars.title, QStringLiteral("Saldo Estoque"));
    QCOMPARE(readChart.data.bars.color, QColor(0x80, 0x80, 0xFF));
    QCOMPARE(readChart.data.bars.values, std::vector<double>({100, 1234.5}));
    QVERIFY(!readChart.data.bars.marksVisible);
    QCOMPARE(readChart.data.line.title, QStringLiteral("Consumo"));
    QCOMPARE(readChart.data.line.color, QColor(Qt::red));
    // The values are compared one by one because NaN is not equal to itself, which would make a
    // comparison of the whole vectors fail.
    QCOMPARE(readChart.data.line.values.size(), size_t(2));
    QCOMPARE(readChart.data.line.values[0], 10.0);
    QVERIFY(std::isnan(readChart.data.line.values[1])); // a missing value stays missing
    QVERIFY(readChart.data.line.marksVisible);
    QCOMPARE(readChart.data.bottomAxisTitle, QStringLiteral("Mês"));
    QCOMPARE(readChart.data.leftAxisTitle, QStringLiteral("Quantidade"));
    QCOMPARE(readChart.data.lineWidth, 3);
    QCOMPARE(readChart.data.pointSize, 4.5);
    QCOMPARE(readChart.data.pointColor, QColor(Qt::green));
    QCOMPARE(readChart.data.fontFamily, QStringLiteral("DejaVu Sans"));
}

void PageStoreTest::pagesComeBackByNumber()
{
    PageStore store;
    QVERIFY(store.empty());
    // Asking an empty store for a page gives null, not an error.
    QVERIFY(store.page(1) == nullptr);
    // Page 3 alone is upright, so a paper size taken from a neighbouring page would show below.
    // Pages are appended from 1 up, which makes position and number the same in this test.
    for (int number = 1; number <= 40; ++number)
        store.append(number == 3 ? textPage(number, 210, 297) : textPage(number));
    QCOMPARE(store.count(), 40);
    // Far more pages than stay in memory, read in an order unlike the one they were written in.
    for (int number : {40, 1, 23, 3, 2, 39, 1, 17, 40, 5, 6, 7, 8, 9, 10, 11, 12, 23}) {
        // Some numbers come up twice with others in between, such as 1, 23 and 40, so a page must
        // read the same when it is asked for again.
        const std::shared_ptr<const Page> page = store.page(number);
        QVERIFY(page != nullptr);
        QCOMPARE(page->number, number);
        QCOMPARE(page->text(QStringLiteral("numero"))->text, QStringLiteral("Página %1").arg(number));
    }
    QCOMPARE(store.paperMm(3), QSizeF(210, 297));
    QCOMPARE(store.paperMm(4), QSizeF(297, 210));
    // Valid positions run from 1 to count(); the ones just outside, 0 and 41, give null, and
    // paperMm gives an empty size.
    QVERIFY(store.page(0) == nullptr);
    QVERIFY(store.page(41) == nullptr);
    QVERIFY(store.paperMm(41).isEmpty());
    // A page held by the caller outlives the store's cache.
    const std::shared_ptr<const Page> held = store.page(2);
    // Reads 31 other pages while page 2 is held, enough to push it out of the store's memory.
    for (int number = 10; number <= 40; ++number)
        store.page(number);
    QCOMPARE(held->text(QStringLiteral("numero"))->text, QStringLiteral("Página 2"));
}

void PageStoreTest::aPictureOnEveryPageIsKeptOnce()
{
    // 500 x 500 pixels take about 1 MB; 30 copies would not fit under the limit below.
    auto logo = std::make_shared<QImage>(500, 500, QImage::Format_ARGB32);
    logo->fill(QColor(0, 0, 128));
    // Differs from the logo in size, format and colour, so the two cannot be taken for each other.
    auto other = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
    other->fill(Qt::yellow);
    PageStore store;
    // Checked only after the limit is lifted, because the limit would also hold for the test's own
    // log.
    QString failure;
    {
        // 4,194,304 bytes have room for four uncompressed copies of the 1,000,000-byte logo; a
        // fifth would make append throw.
        const FileSizeLimit limit(4 * 1024 * 1024);
        try {
            for (int number = 1; number <= 30; ++number) {
                Page page = textPage(number);
                // Each page gets the same shared pointer, not a copy of the pixels.
                page.items.emplace_back(ImageItem{QStringLiteral("logo"), QRectF(0, 0, 40, 20), logo});
                // A second picture arrives after 29 pages with the logo: the store must write it
                // as a new one and not reuse the first.
                if (number == 30)
                    page.items.emplace_back(ImageItem{QStringLiteral("outro"), QRectF(0, 0, 4, 4), other});
                store.append(page);
            }
        } catch (const std::runtime_error &full) {
            failure = QString::fromStdString(full.what());
        }
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // While the report's picture lives, the pages read back show that very picture.
    QCOMPARE(std::get<ImageItem>(store.page(1)->items[1]).picture.get(), logo.get());
    // The pages built in the loop are gone already, so these were the last owners outside the
    // store.
    logo.reset();
    other.reset();
    // Afterwards it is read back once and shared by the pages read while it is in use.
    const std::shared_ptr<const Page> first = store.page(1), last = store.page(30);
    // Item 0 is the text from textPage(); the logo comes after it.
    const QImage *firstLogo = std::get<ImageItem>(first->items[1]).picture.get();
    QCOMPARE(std::get<ImageItem>(last->items[1]).picture.get(), firstLogo);
    // The bottom right pixel, which would be wrong if the end of the picture were missing.
    QCOMPARE(firstLogo->pixel(499, 499), QColor(0, 0, 128).rgb());
    QCOMPARE(std::get<ImageItem>(last->items[2]).picture->pixel(1, 1), QColor(Qt::yellow).rgb());
}

void PageStoreTest::aFolderThatCannotHoldTheFileIsAnError()
{
    QTemporaryDir scratch;
    // The temporary folder exists but this subfolder does not. The constructor stands outside the
    // try block: it must accept the path, and the error is expected from the first append.
    PageStore store(scratch.filePath(QStringLiteral("nao-existe")));
    QString message;
    try {
        store.append(textPage(1));
    } catch (const std::runtime_error &failure) {
        message = QString::fromStdString(failure.what());
    }
    // Only the start is compared, since the message goes on after it.
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível criar o arquivo temporário das páginas do relatório em ")),
             qPrintable(message));
    // A page that could not be written does not count.
    QCOMPARE(store.count(), 0);
}

void PageStoreTest::aFullDiskIsAnErrorAndKeepsTheEarlierPages()
{
    PageStore store;
    // Written before the limit is set, so there is a file with content to protect.
    store.append(textPage(1));
    QString message; // checked with room again: a full disk takes the test's own log too
    {
        const FileSizeLimit full(1); // the file already holds more: nothing more fits
        try {
            store.append(textPage(2));
        } catch (const std::runtime_error &failure) {
            message = QString::fromStdString(failure.what());
        }
    }
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível guardar a página 2 do relatório no arquivo temporário")),
             qPrintable(message));
    // The failed page leaves no trace in the count, and the page before it can still be read.
    QCOMPARE(store.count(), 1);
    QCOMPARE(store.page(1)->text(QStringLiteral("numero"))->text, QStringLiteral("Página 1"));
    // With room again, the next page goes where the failed one would have.
    store.append(textPage(2));
    QCOMPARE(store.page(2)->text(QStringLiteral("numero"))->text, QStringLiteral("Página 2"));
}

void PageStoreTest::clearForgetsThePages()
{
    PageStore store;
    store.append(textPage(1));
    store.append(textPage(2));
    // Reads a page before clearing, so the store has been used for reading as well as writing when
    // it is emptied.
    QVERIFY(store.page(2) != nullptr);
    store.clear();
    QCOMPARE(store.count(), 0);
    QVERIFY(store.page(1) == nullptr);
    store.append(textPage(5));
    // Positions start again at 1 after clear(). A leftover of the old first page would show number
    // 1 here instead of 5.
    QCOMPARE(store.page(1)->number, 5);
}

void PageStoreTest::printsThePagesFromTheStore()
{
    QTemporaryDir folder;
    const QString printed = folder.filePath(QStringLiteral("impresso.pdf"));
    PageStore store;
    for (int number = 1; number <= 12; ++number)
        store.append(textPage(number));
    // Left empty: the pages to print come from the store alone.
    Report report;
    bool answer = false;
    // Takes the place of the print dialog. It holds answer by reference, so the same function
    // first cancels and later accepts; the .pdf ending of the file name makes QPrinter write a
    // PDF.
    setPrintDialog([&](QPrinter &printer) {
        printer.setOutputFileName(printed);
        return answer;
    });
    // A cancelled dialog counts as no pages printed, and no file may appear even though the output
    // name was already set.
    QCOMPARE(printPages(report, store, true), 0); // the dialog was cancelled
    QVERIFY(!QFile::exists(printed));
    answer = true;
    QCOMPARE(printPages(report, store, true), 12);
    // The dialog function is kept outside this test and refers to its local variables, so it must
    // be taken out before they go.
    setPrintDialog({});
    QFile pdf(printed);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The line break after /Page keeps the page tree's /Type /Pages entry out of the count.
    QCOMPARE(pdf.readAll().count("/Type /Page\n"), 12);
}

QTEST_MAIN(PageStoreTest)
#include "tst_page_store.moc"
