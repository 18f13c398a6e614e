#pragma once
#include "platform/report/Elements.h"

#include <functional>
#include <vector>

namespace report {

// A horizontal strip of a report. Its height grows to hold a subreport or elements that reach
// below it when growsWithContent is set.
struct Band {
    QString name;
    double heightMm = 0;
    bool growsWithContent = false;
    bool visible = true;
    std::vector<Element> elements;
    std::function<void()> beforePrint;
    std::function<void()> afterPrint;

    // The element called name; nullptr when none.
    Element *find(const QString &elementName);
    Element &add(Element element)
    {
        elements.push_back(std::move(element));
        return elements.back();
    }
};

// A group on a field of the report's pipeline: a new group starts whenever the field's value
// differs from the previous row's.
struct Group {
    QString name;
    QString field;
    bool newPage = false;
    bool keepTogether = false;
    bool reprintHeader = false;
    bool outline = true;
    Band header;
    Band footer;
};

} // namespace report
