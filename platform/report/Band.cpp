/*
 * Finds elements by name in a report's bands, and items by type or name on a laid-out page.
 * Searches run in order and return the first match, or nullptr when there is none. The pointers
 * refer to the stored objects themselves, so adding to a band's elements can invalidate them.
 */
#include "platform/report/Band.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"

namespace report {

Element *Band::find(const QString &elementName)
{
    for (Element &element : elements) {
        if (element.name == elementName)
            return &element;
    }
    return nullptr;
}

Element *ReportBody::find(const QString &name)
{
    // The order decides between duplicate names: a name in both detail and a group's footer gives
    // the detail's element.
    for (Band *band : {&title, &detail, &summary}) {
        if (Element *found = band->find(name))
            return found;
    }
    for (Group &group : groups) {
        for (Band *band : {&group.header, &group.footer}) {
            if (Element *found = band->find(name))
                return found;
        }
    }
    return nullptr;
}

Element *Report::find(const QString &elementName)
{
    // Page header and footer come before the body's bands.
    if (Element *found = header.find(elementName))
        return found;
    if (Element *found = footer.find(elementName))
        return found;
    return ReportBody::find(elementName);
}

std::vector<const TextItem *> Page::texts() const
{
    std::vector<const TextItem *> result;
    for (const PageItem &item : items) {
        if (const auto *text = std::get_if<TextItem>(&item))
            result.push_back(text);
    }
    return result;
}

const TextItem *Page::text(const QString &name) const
{
    for (const PageItem &item : items) {
        // Items of other types are skipped even if they carry the name.
        if (const auto *text = std::get_if<TextItem>(&item); text && text->name == name)
            return text;
    }
    return nullptr;
}

const ChartItem *Page::chart() const
{
    for (const PageItem &item : items) {
        if (const auto *found = std::get_if<ChartItem>(&item))
            return found;
    }
    return nullptr;
}

} // namespace report
