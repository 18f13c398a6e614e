/*
 * Finds a text by sorting a page's text items into reading order and scanning each item on its
 * own, so a match never spans two items. For each hit, wordsAround first widens the match to whole
 * words and then steps over further words on both sides to cut out the context. Match positions
 * are offsets in the item's unaltered text, while the context is tidied for display.
 */
#include "platform/report/TextSearch.h"

#include <algorithm>

namespace report {

TextSearch::TextSearch(QString text) : wanted(std::move(text)) {}

std::vector<TextMatch> TextSearch::find(const Page &page) const
{
    std::vector<TextMatch> found;
    if (wanted.trimmed().isEmpty())
        return found;
    const std::vector<const TextItem *> texts = page.texts();
    std::vector<int> order(texts.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = int(index);
    // Indices are sorted rather than items because a match must report the item's index in
    // texts(). The stable sort keeps items with the same top and left in their page order.
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        const QRectF &a = texts[size_t(left)]->boxMm;
        const QRectF &b = texts[size_t(right)]->boxMm;
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    for (int index : order) {
        const QString &text = texts[size_t(index)]->text;
        // The search resumes behind each match: "aa" in "aaaa" is found at 0 and 2, not at 1. The
        // check for blanks above also ensures that wanted has a length, without which this loop
        // would not advance.
        for (qsizetype at = text.indexOf(wanted, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(wanted, at + wanted.size(), Qt::CaseInsensitive)) {
            found.push_back({page.number, index, int(at), int(wanted.size()),
                             wordsAround(text, int(at), int(wanted.size()))});
        }
    }
    return found;
}

namespace {

// Where the words before position end: walks back over wordCount words (and the blanks before
// each) from position; returns the start of the earliest word taken.
qsizetype backOverWords(const QString &text, qsizetype position, int wordCount)
{
    qsizetype at = position;
    for (int word = 0; word < wordCount && at > 0; ++word) {
        while (at > 0 && text[at - 1].isSpace())
            --at;
        while (at > 0 && !text[at - 1].isSpace())
            --at;
    }
    return at;
}

qsizetype forwardOverWords(const QString &text, qsizetype position, int wordCount)
{
    qsizetype at = position;
    for (int word = 0; word < wordCount && at < text.size(); ++word) {
        while (at < text.size() && text[at].isSpace())
            ++at;
        while (at < text.size() && !text[at].isSpace())
            ++at;
    }
    return at;
}

} // namespace

QString wordsAround(const QString &text, int start, int length, int wordsEachSide)
{
    // A match inside a word takes the rest of that word with it, on both sides.
    qsizetype from = start;
    while (from > 0 && !text[from - 1].isSpace())
        --from;
    qsizetype to = start + length;
    while (to < text.size() && !text[to].isSpace())
        ++to;
    // With one word each side, "oi" in "um dois três" (start 4, length 2) has grown to 3..7 by now
    // and becomes 0..12 here.
    from = backOverWords(text, from, wordsEachSide);
    to = forwardOverWords(text, to, wordsEachSide);
    QString shown = text.mid(from, to - from).simplified();
    if (!text.left(from).trimmed().isEmpty())
        shown.prepend(QStringLiteral("… "));
    if (!text.mid(to).trimmed().isEmpty())
        shown.append(QStringLiteral(" …"));
    return shown;
}

} // namespace report
