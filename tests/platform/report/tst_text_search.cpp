// Finding a text in laid-out pages: every occurrence without regard to case, in reading order,
// with the words around it; and the box that marks only the found characters on screen.
#include "platform/report/PagePainter.h"
#include "platform/report/TextSearch.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace report;

namespace {

TextItem textAt(const QString &text, QRectF boxMm, Alignment alignment = Alignment::Left)
{
    TextItem item;
    item.boxMm = boxMm;
    item.text = text;
    item.font.family = QStringLiteral("Arial");
    item.font.pointSize = 10;
    item.alignment = alignment;
    return item;
}

// "Página 1: …"-like lists read page, item, start and length.
QStringList described(const std::vector<TextMatch> &matches)
{
    QStringList result;
    for (const TextMatch &match : matches)
        result << QStringLiteral("%1/%2/%3+%4 %5").arg(match.page).arg(match.item).arg(match.start).arg(match.length).arg(match.context);
    return result;
}

} // namespace

class TextSearchTest : public QObject {
    Q_OBJECT
private slots:
    void findsEveryOccurrenceInReadingOrder();
    void findsNothing_data();
    void findsNothing();
    void wordsAroundTheMatch_data();
    void wordsAroundTheMatch();
    void marksOnlyTheFoundCharacters_data();
    void marksOnlyTheFoundCharacters();
};

void TextSearchTest::findsEveryOccurrenceInReadingOrder()
{
    Page page;
    page.number = 7;
    // Items in print order: footer first, then a line lower on the page, then the title at the top.
    page.items.push_back(textAt(QStringLiteral("Rodapé: parafuso"), {10, 190, 80, 5}));
    page.items.push_back(LineItem{});
    page.items.push_back(textAt(QStringLiteral("Parafuso sextavado e PARAFUSO"), {10, 50, 80, 5}));
    page.items.push_back(textAt(QStringLiteral("Porca"), {100, 20, 40, 5}));
    page.items.push_back(textAt(QStringLiteral("parafusoparafuso"), {10, 20, 80, 5}));
    const std::vector<TextMatch> matches = TextSearch(QStringLiteral("parafuso")).find(page);
    QCOMPARE(described(matches), QStringList({
                                     QStringLiteral("7/3/0+8 parafusoparafuso"),
                                     QStringLiteral("7/3/8+8 parafusoparafuso"),
                                     QStringLiteral("7/1/0+8 Parafuso sextavado e PARAFUSO"),
                                     QStringLiteral("7/1/21+8 Parafuso sextavado e PARAFUSO"),
                                     QStringLiteral("7/0/8+8 Rodapé: parafuso"),
                                 }));
}

void TextSearchTest::findsNothing_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::newRow("absent") << "arruela";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  ";
    QTest::newRow("accent differs") << "parafusó";
}

void TextSearchTest::findsNothing()
{
    QFETCH(QString, wanted);
    Page page;
    page.number = 1;
    page.items.push_back(textAt(QStringLiteral("Parafuso  sextavado"), {10, 20, 80, 5}));
    QVERIFY(TextSearch(wanted).find(page).empty());
}

void TextSearchTest::wordsAroundTheMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short text, whole") << "Material: parafuso" << 10 << 8 << "Material: parafuso";
    QTest::newRow("cut on both sides")
        << "um dois tres quatro cinco seis PARAFUSO sete oito nove dez onze doze" << 31 << 8
        << "… tres quatro cinco seis PARAFUSO sete oito nove dez …";
    QTest::newRow("inside a word, line breaks") << "Saldo\nde parafusos\n  em estoque" << 12 << 4
                                                << "Saldo de parafusos em estoque";
}

void TextSearchTest::wordsAroundTheMatch()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QCOMPARE(wordsAround(text, start, length), expected);
}

void TextSearchTest::marksOnlyTheFoundCharacters_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(Alignment::Left);
    QTest::newRow("centre") << int(Alignment::Center);
    QTest::newRow("right") << int(Alignment::Right);
}

// The page is drawn as on screen; the ink of the three words, six blanks apart, stands in three
// runs of columns.
// The mark of the middle word covers all of its run and none of the others.
void TextSearchTest::marksOnlyTheFoundCharacters()
{
    QFETCH(int, alignment);
    const double pixelsPerMm = 8;
    Page page;
    page.items.push_back(textAt(QStringLiteral("MMM      PARAFUSO      WWW"), {10, 10, 140, 6}, Alignment(alignment)));
    QImage picture(1200, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    paintPage(painter, page, pixelsPerMm);
    painter.end();
    QList<QPair<int, int>> runs; // first and last column with ink
    for (int x = 0; x < picture.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < picture.height() && !ink; ++y)
            ink = qGray(picture.pixel(x, y)) < 128;
        if (!ink)
            continue;
        if (!runs.isEmpty() && x - runs.last().second <= 20) // letters of one word stand closer
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    QCOMPARE(runs.size(), 3);
    const QRectF mark = textRangeBox(*page.texts()[0], 9, 8, pixelsPerMm);
    QVERIFY2(mark.left() > runs[0].second && mark.left() <= runs[1].first, qPrintable(QString::number(mark.left())));
    QVERIFY2(mark.right() >= runs[1].second && mark.right() < runs[2].first, qPrintable(QString::number(mark.right())));
    // On the text's line: the box's top at 10 mm, one line high.
    QCOMPARE(mark.top(), 80.0);
    QVERIFY(mark.height() > 0 && mark.height() < 6 * pixelsPerMm);
}

QTEST_MAIN(TextSearchTest)
#include "tst_text_search.moc"
