// The viewer's text search: the Localizar tab's list of matches, filled a few pages at a time from
// the event loop, going from match to match, and stopping.
#include "platform/report/ReportViewer.h"

#include "platform/report/PagePainter.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>

namespace report {

// The timer stops first because searchSomePages dereferences search on each turn. With found
// emptied before the list, showMatch turns down any index that still arrives. The repaint at the
// end takes the old marks off the page.
void ReportViewer::forgetSearch()
{
    runSearch(false);
    search.reset();
    searchedPages = 0;
    found.clear();
    current = -1;
    results->clear();
    setSearchNote(QString());
    repaintPage();
}

namespace {

QString occurrences(size_t count)
{
    if (count == 0)
        return QStringLiteral("nenhuma ocorrência");
    return count == 1 ? QStringLiteral("1 ocorrência") : QStringLiteral("%1 ocorrências").arg(count);
}

} // namespace

void ReportViewer::setSearchNote(const QString &text)
{
    searchNote->setText(text);
    searchNote->setVisible(!text.isEmpty());
}

void ReportViewer::findText(const QString &text)
{
    forgetSearch();
    // Setting the text of a QLineEdit moves its cursor and drops the selection, so a box that
    // already holds the text is left alone.
    if (searchBox->text() != text)
        searchBox->setText(text);
    // Blank text leaves search without a value, so the next findNext comes back here instead of
    // cycling through matches.
    if (text.trimmed().isEmpty())
        return;
    search.emplace(text);
    searchFromPage = std::max(shown, 1);
    setSearchNote(QStringLiteral("Procurando…"));
    runSearch(true);
}

// The timer is the only record of a search under way; runSearch starts and stops it.
bool ReportViewer::searching() const
{
    return searchTimer->isActive();
}

void ReportViewer::findNext()
{
    const QString typed = searchBox->text();
    if (!search.has_value() || search->text() != typed) {
        findText(typed);
        return;
    }
    if (!searching() && searchedPages < pages.count()) // stopped before the end: goes on from there
        runSearch(true);
    // Wraps round: with 3 matches, current 2 gives 3 % 3 = 0. A current of -1 also gives 0, the
    // first match.
    if (!found.empty())
        showMatch(int((size_t(current + 1)) % found.size()));
}

// Keeps search, searchedPages and found, so that findNext can resume at the following page. When
// no search is running it returns early, which leaves the closing note of a finished one in place.
void ReportViewer::stopSearch()
{
    if (!searching())
        return;
    runSearch(false);
    setSearchNote(QStringLiteral("Busca interrompida na página %1 de %2: %3.")
                      .arg(searchedPages)
                      .arg(pages.count())
                      .arg(occurrences(found.size())));
}

void ReportViewer::searchSomePages()
{
    // A few milliseconds of work per turn of the event loop: clicks, keys and paints go on between.
    QElapsedTimer spent;
    spent.start();
    while (spent.elapsed() < 10) {
        // Having caught up with the pages ends the search only when no run is adding more;
        // otherwise the timer slows to 50 ms rather than spinning, and goes back to 0 once a page
        // is there.
        if (searchedPages >= pages.count()) {
            if (!running) {
                endSearch();
                return;
            }
            searchTimer->setInterval(50); // the pages still being laid out are searched as they come
            break;
        }
        searchTimer->setInterval(0);
        // Counted before the page is read, so a page that fails is not tried again by a resumed
        // search.
        const int number = ++searchedPages;
        const std::shared_ptr<const Page> searched = pages.page(number);
        if (searched == nullptr)
            break;
        for (const TextMatch &match : search->find(*searched)) {
            found.push_back(match);
            results->addItem(QStringLiteral("Página %1: %2").arg(match.page).arg(match.context));
            // Only while nothing is shown yet: later matches join the list without moving the
            // reader away.
            if (current < 0 && match.page >= searchFromPage)
                showMatch(int(found.size()) - 1);
        }
    }
    setSearchNote(QStringLiteral("Procurando… página %1 de %2: %3.")
                      .arg(searchedPages)
                      .arg(pages.count())
                      .arg(occurrences(found.size())));
}

// The search keeps its value here, so that findNext goes on cycling through the matches for the
// same text.
void ReportViewer::endSearch()
{
    runSearch(false);
    if (found.empty()) {
        const QString none = QStringLiteral("Nenhuma ocorrência de \"%1\".").arg(search->text());
        setSearchNote(none);
        setStatus(none);
        return;
    }
    if (current < 0)
        showMatch(0); // none from the page on screen on: the first of the report
    setSearchNote(QStringLiteral("%1 de \"%2\".").arg(occurrences(found.size()), search->text()));
}

void ReportViewer::showMatch(int index)
{
    if (index < 0 || index >= int(found.size()))
        return;
    current = index;
    const TextMatch &match = found[size_t(index)];
    {
        // Selecting the row from code must not signal a selection change, which could lead back
        // into this method.
        const QSignalBlocker quiet(results);
        results->setCurrentRow(index);
    }
    display(match.page);
    // Neighbouring matches can share a page, so the marks change even when the page does not.
    repaintPage();
    // The marked characters in sight.
    const std::shared_ptr<const Page> page = pages.page(match.page);
    const std::vector<const TextItem *> texts = page->texts();
    if (match.item >= 0 && match.item < int(texts.size())) {
        const QRectF box = textRangeBox(*texts[size_t(match.item)], match.start, match.length, pixelsPerMm());
        // The margins are half the box plus 50 pixels. A box 80 wide centred at 200 gives x 230
        // and margin 90, bringing 140 to 320 into sight.
        scroller->ensureVisible(int(box.center().x()) + deadSpacePx, int(box.center().y()) + deadSpacePx,
                                int(box.width() / 2) + 50, int(box.height() / 2) + 50);
    }
}

void ReportViewer::runSearch(bool on)
{
    stopButton->setEnabled(on);
    if (on) {
        searchTimer->setInterval(0);
        searchTimer->start();
    } else {
        searchTimer->stop();
    }
}

} // namespace report
