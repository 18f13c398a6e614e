/*
 * Turns a report's bands into finished pages in one forward pass. run() opens the first page and
 * hands the body to printBody(), which steps the pipeline, opens and closes groups and sends bands
 * to printBand(); that breaks the page when needed, places the elements and calls printBody()
 * again for child reports. Parent and child share the vertical cursor, the open page and the page
 * number, so a child carries on where its band stands. Elements become page items with the values
 * current at placement, so the pipeline has to be on the right row before a band prints. A refusal
 * from the page callback sets a stop flag that callers check after anything that may end a page.
 */
#include "platform/report/Generator.h"
#include "platform/db/Clock.h"

#include "platform/report/PagePainter.h"

#include "platform/db/FormatSettings.h"
#include "platform/db/NumberFormat.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace report {

// Keeps a reference, so the report must outlive the generator.
Generator::Generator(Report &report) : target(report) {}

// The lowest position body bands may reach, measured from the top of the page. With a 297 mm page,
// a 10 mm bottom margin and a visible 8 mm footer it is 279; with the footer hidden it is 287.
double Generator::bottomLimitMm() const
{
    return target.page.heightMm - target.page.marginBottomMm - (target.footer.visible ? target.footer.heightMm : 0.0);
}

// Walks child reports depth first. A pipeline used by several bodies is listed once per use, so it
// can be closed more than once. Pipelines read only by a field or a chart are not collected. A
// child that contained itself would recurse without end.
void Generator::collectPipelines(ReportBody &body, std::vector<Pipeline *> &pipelines)
{
    if (body.pipeline != nullptr)
        pipelines.push_back(body.pipeline);
    // The page header and footer are left out of the visits below, because subreports print only
    // through printBand().
    auto visit = [&](Band &band) {
        for (Element &element : band.elements) {
            if (auto *subreport = std::get_if<Subreport>(&element.content); subreport && subreport->child)
                collectPipelines(*subreport->child, pipelines);
        }
    };
    visit(body.title);
    visit(body.detail);
    visit(body.summary);
    for (Group &group : body.groups) {
        visit(group.header);
        visit(group.footer);
    }
}

void Generator::run(const std::function<bool(Page &&)> &pageDone)
{
    handOn = &pageDone;
    pageNumber = 0;
    nodes.clear();
    stopRequested = false;
    std::vector<Pipeline *> pipelines;
    collectPipelines(target, pipelines);
    struct CloseAtEnd {
        std::vector<Pipeline *> &list;
        ~CloseAtEnd()
        {
            // Runs on a normal return and while an exception unwinds. closeWhenDone is read here,
            // at the end, so an event may still change it during the run.
            for (Pipeline *pipeline : list) {
                if (pipeline->closeWhenDone)
                    pipeline->close();
            }
        }
    } closeAtEnd{pipelines};

    // Comes before the first page is opened, so page sizes, margins and bands changed by the event
    // already apply to that page.
    if (target.beforePrint)
        target.beforePrint();
    startPage();
    printBody(target);
    // Hands on the last, partly filled page. A report without rows still gives one page, since
    // startPage() has run; after a stop the page is already closed.
    if (pageOpen && !stopped())
        finishPage();
    handOn = nullptr;
}

void Generator::startPage()
{
    current = Page{};
    current.number = ++pageNumber;
    current.widthMm = target.page.widthMm;
    current.heightMm = target.page.heightMm;
    pageOpen = true;
    // The header does not count as body, so a page holding nothing else is not broken again.
    bodyStarted = false;
    cursorMm = target.page.marginTopMm;
    if (target.header.visible) {
        if (target.header.beforePrint)
            target.header.beforePrint();
        // Measured after beforePrint, which may change the header's contents and so its height.
        const double height = bandHeight(target.header);
        placeElements(target.header, cursorMm, false);
        cursorMm += height;
        if (target.header.afterPrint)
            target.header.afterPrint();
    }
}

void Generator::finishPage()
{
    if (target.footer.visible) {
        if (target.footer.beforePrint)
            target.footer.beforePrint();
        // The footer hangs from the bottom margin by its fixed heightMm, the same figure
        // bottomLimitMm() reserves, and not by a height grown from its contents.
        placeElements(target.footer, target.page.heightMm - target.page.marginBottomMm - target.footer.heightMm, false);
        if (target.footer.afterPrint)
            target.footer.afterPrint();
    }
    pageOpen = false;
    // The page's node follows the node of the group that starts on it, and sits under it.
    if (target.outlineEnabled)
        nodes.push_back({QStringLiteral("Página %1").arg(pageNumber), pageNumber, 1});
    // The outline entry is already in place, so the callback can see it through outline(). The
    // page is moved away here; startPage() sets up a fresh one before anything more is placed.
    if (!(*handOn)(std::move(current)))
        stopRequested = true;
}

void Generator::ensureRoom(double heightMm)
{
    // The small tolerance keeps rounding in summed heights from forcing a break. A band taller
    // than a whole page is let through on a fresh page, as breaking again would only give empty
    // pages. With a limit of 279, a 20 mm band at 265 would end at 285 and moves on.
    if (cursorMm + heightMm <= bottomLimitMm() + 1e-6 || !bodyStarted)
        return;
    finishPage();
    if (!stopped())
        startPage();
}

// Depends on the current row through word-wrapped fields, so it must be asked after beforePrint
// and before the cursor moves. A 5 mm band with a field at top 1 that wraps to 12 mm becomes 13 mm
// high.
double Generator::bandHeight(const Band &band) const
{
    double height = band.heightMm;
    if (band.growsWithContent) {
        for (const Element &element : band.elements) {
            if (element.visible && !std::holds_alternative<Subreport>(element.content))
                height = std::max(height, element.box.top + contentHeightMm(element));
        }
    }
    return height;
}

// Both measuring and placing go through here, so the height reserved and the text drawn come from
// the same line breaks.
QString Generator::wrappedText(const Element &element, QStringList *lines) const
{
    const auto &field = element.as<DbText>();
    const QString text = field.pipeline ? field.pipeline->displayText(field.field, field.displayFormat) : QString();
    const double width = element.box.width < 0 ? target.page.printableWidthMm() : element.box.width;
    *lines = wrapText(field.font, width, text);
    return lines->join(u'\n');
}

double Generator::contentHeightMm(const Element &element) const
{
    const auto *field = std::get_if<DbText>(&element.content);
    if (field == nullptr || !field->wordWrap)
        return element.box.height;
    QStringList lines;
    wrappedText(element, &lines);
    return std::max(element.box.height, textHeightMm(field->font, int(lines.size())));
}

namespace {

// The outermost group of body whose field, at the pipeline's current row, differs from the value
// it had (values, one per group, outermost first); the number of groups when none differs.
size_t firstChangedGroup(const ReportBody &body, const Pipeline &pipeline, const std::vector<db::Variant> &values)
{
    // Callers size values from the same groups; the loop indexes it without a further check.
    Q_ASSERT(values.size() == body.groups.size());
    size_t level = 0;
    for (const Group &group : body.groups) {
        // With groups region and city holding North and Oslo, a row of North and Bergen gives 1,
        // and a row of South and Oslo gives 0. Only neighbouring rows are compared, so rows not
        // sorted by the group fields open the same group again.
        if (!(pipeline.value(group.field) == values[level]))
            return level;
        ++level;
    }
    return level;
}

} // namespace

void Generator::printBody(ReportBody &body)
{
    // Rewinds on each call, so a child report prints its rows from the start wherever its band
    // prints.
    if (body.pipeline != nullptr)
        body.pipeline->first();
    printBand(body.title);
    Pipeline *pipeline = body.pipeline;
    std::vector<db::Variant> groupValues(body.groups.size());
    bool firstRow = true;
    // With no pipeline or no rows the loop is passed over, and just the title and summary print.
    while (!stopped() && pipeline != nullptr && !pipeline->eof()) {
        // The outermost group whose value changed starts anew, with every group inside it.
        const size_t starting = firstRow ? 0 : firstChangedGroup(body, *pipeline, groupValues);
        size_t level = 0;
        for (Group &group : body.groups) {
            if (level >= starting) {
                groupValues[level] = pipeline->value(group.field);
                // Only the main report's groups force a page, and not when the open page has
                // nothing but its header, which would leave a blank page behind.
                if (group.newPage && bodyStarted && &body == &target) {
                    finishPage();
                    if (stopped())
                        return;
                    startPage();
                }
                // Breaking now, ahead of the outline entry, lets the entry carry the number of the
                // page the header lands on.
                if (group.keepTogether)
                    ensureRoom(bandHeight(group.header));
                if (group.outline && target.outlineEnabled && &body == &target)
                    nodes.push_back({groupValues[level].toString(), pageNumber, 0});
                printBand(group.header);
            }
            ++level;
        }
        firstRow = false;
        printBand(body.detail);
        if (stopped())
            return;

        // Look at the next row: the footers of the groups that end print with this row current.
        db::Query &query = pipeline->query();
        const int here = query.recNo();
        query.next();
        // At the last row next() leaves the record number unchanged and sets eof; both are
        // required before the data counts as finished.
        const bool ended = query.eof() && query.recNo() == here;
        // At the end of the data all groups close, hence 0. Otherwise the row just reached is
        // compared with the values of the open groups.
        const size_t closing = ended ? 0 : firstChangedGroup(body, *pipeline, groupValues);
        if (closing < body.groups.size()) {
            // Steps back so footers show the last row of the ending group. At the end the cursor
            // has not left that row, so no step is needed either way.
            if (!ended)
                query.prior();
            auto group = body.groups.end();
            // Footers print from the innermost group outwards. With three groups and closing at 1,
            // the footers of 2 and then 1 print, and group 0 stays open.
            for (size_t index = body.groups.size(); index-- > closing;) {
                --group;
                printBand(group->footer);
                if (stopped())
                    return;
            }
            if (!ended)
                query.next();
        }
        if (ended)
            break;
    }
    printBand(body.summary);
}

void Generator::printBand(Band &band)
{
    if (stopped())
        return;
    // Called for hidden bands too, so the event can switch visibility or change contents before
    // either is looked at.
    if (band.beforePrint)
        band.beforePrint();
    if (!band.visible)
        return;
    const double height = bandHeight(band);
    if (height > 0)
        ensureRoom(height);
    if (stopped())
        return;
    // Read only now, because ensureRoom() may have moved the cursor to a new page.
    const double top = cursorMm;
    // The band's own elements go on the page before its subreports run, since those may finish
    // that page.
    placeElements(band, top, true);
    double used = height;
    for (Element &element : band.elements) {
        auto *subreport = std::get_if<Subreport>(&element.content);
        if (subreport == nullptr || !element.visible || subreport->child == nullptr)
            continue;
        cursorMm = top + element.box.top;
        const int pageBefore = pageNumber;
        printBody(*subreport->child);
        if (pageNumber == pageBefore)
            used = std::max(used, cursorMm - top);
        else
            used = cursorMm - top; // the subreport moved on to a new page
        if (stopped())
            return;
    }
    if (height > 0 || used > 0)
        bodyStarted = true;
    cursorMm = top + used;
    if (band.afterPrint)
        band.afterPrint();
}

void Generator::placeElements(Band &band, double topMm, bool skipSubreports)
{
    for (const Element &element : band.elements) {
        if (!element.visible || (skipSubreports && std::holds_alternative<Subreport>(element.content)))
            continue;
        if (std::holds_alternative<Subreport>(element.content))
            continue;
        const double width = element.box.width < 0 ? target.page.printableWidthMm() : element.box.width;
        const QRectF box(target.page.marginLeftMm + element.box.left, topMm + element.box.top, width, element.box.height);
        if (const auto *image = std::get_if<Image>(&element.content); image && (!image->picture || image->picture->isNull()))
            continue;
        // Items keep the order of the band's elements.
        current.items.push_back(evaluate(element, box));
    }
}

PageItem Generator::evaluate(const Element &element, const QRectF &boxMm) const
{
    return std::visit(
        [&](const auto &content) -> PageItem {
            using Kind = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Kind, Label>) {
                return TextItem{element.name, boxMm, content.text, content.font, content.alignment, content.transparent, content.fill};
            } else if constexpr (std::is_same_v<Kind, DbText>) {
                if (content.wordWrap) {
                    QStringList lines;
                    const QString text = wrappedText(element, &lines);
                    QRectF box = boxMm;
                    // Grows the box by the same rule as contentHeightMm(), so the text fits the
                    // height the band reserved.
                    box.setHeight(std::max(boxMm.height(), textHeightMm(content.font, int(lines.size()))));
                    return TextItem{element.name, box, text, content.font, content.alignment, true, Qt::white};
                }
                const QString text = content.pipeline ? content.pipeline->displayText(content.field, content.displayFormat) : QString();
                return TextItem{element.name, boxMm, text, content.font, content.alignment, true, Qt::white};
            } else if constexpr (std::is_same_v<Kind, Image>) {
                return ImageItem{element.name, boxMm, content.picture};
            } else if constexpr (std::is_same_v<Kind, Line>) {
                return LineItem{element.name, boxMm, content.weightPt};
            } else if constexpr (std::is_same_v<Kind, SystemVariable>) {
                const QString text = content.kind == SystemVariable::Kind::PageNumber
                                         ? QString::number(pageNumber)
                                         : db::formatDateTime(db::DateTime::fromQDate(db::Clock::today()),
                                                              db::FormatSettings::current().shortDateFormat);
                return TextItem{element.name, boxMm, text, content.font, content.alignment, true, Qt::white};
            } else if constexpr (std::is_same_v<Kind, Chart>) {
                // Works on a copy of look, so rows filled for one placement do not pile up in the
                // report's own chart.
                ChartItem item{element.name, boxMm, content.look};
                if (content.pipeline != nullptr && content.pipeline->query().active()) {
                    // The chart reads every row of its pipeline without moving its cursor.
                    db::Query &query = content.pipeline->query();
                    const int rows = query.recordCount();
                    db::Field *label = query.findField(content.labelField);
                    db::Field *bar = query.findField(content.barField);
                    db::Field *line = query.findField(content.lineField);
                    const double missing = std::numeric_limits<double>::quiet_NaN();
                    for (int row = 0; row < rows; ++row) {
                        auto number = [&](db::Field *field) {
                            // A missing field or a null value becomes NaN instead of being
                            // skipped, which keeps bars, line and categories at one entry per row.
                            if (field == nullptr)
                                return missing;
                            const db::Variant &value = query.rowValue(row, field->index());
                            return value.isNull() ? missing : value.toNumber();
                        };
                        item.data.categories << (label ? query.rowValue(row, label->index()).toString() : QString());
                        item.data.bars.values.push_back(number(bar));
                        item.data.line.values.push_back(number(line));
                    }
                }
                if (content.complete)
                    content.complete(item.data);
                return item;
            } else {
                // Stands for Subreport, which placeElements() filters out beforehand; std::visit
                // still needs a result for it.
                return TextItem{};
            }
        },
        element.content);
}

} // namespace report
