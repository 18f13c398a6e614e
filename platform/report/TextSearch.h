#pragma once
#include "platform/report/Page.h"

#include <QString>
#include <vector>

namespace report {

// One place where a searched text stands on a page.
struct TextMatch {
    int page = 0;   // from 1
    int item = 0;   // the text item's index among the page's texts()
    int start = 0;  // where the match starts in the item's text
    int length = 0; // how many characters it takes there
    QString context; // the words around it, for a list of results
};

// Finds a text in the text items of laid-out pages, without regard to case: "parafuso" finds
// "Parafuso" and "PARAFUSO". Every occurrence counts, also several in one item; occurrences do
// not overlap. A text of blanks only, or an empty one, is never found.
class TextSearch {
public:
    explicit TextSearch(QString text);
    const QString &text() const { return wanted; }

    // Every match on page, in reading order: items from the top of the page down, items at the
    // same height from left to right, then along each item's text.
    std::vector<TextMatch> find(const Page &page) const;

private:
    QString wanted;
};

// The words around the characters [start, start + length) of text, as one line: up to
// wordsEachSide words before and after them, blanks and line breaks shown as one space, and "…"
// where the text goes on beyond what is shown. The matched characters stand as in text.
QString wordsAround(const QString &text, int start, int length, int wordsEachSide = 4);

} // namespace report
