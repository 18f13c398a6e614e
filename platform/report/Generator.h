#pragma once
#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include <functional>
#include <vector>

namespace report {

// Lays a report out into pages, without widgets: runs the report's events, walks its pipeline,
// breaks groups and pages, prints subreports and charts, and hands every finished page on.
class Generator {
public:
    explicit Generator(Report &report);

    // Lays the whole report out, handing each finished page to pageDone in order; pageDone returns
    // false to stop the run early. Pipelines that close when done are closed at the end, also on
    // failure. Exceptions of events and of the database travel to the caller.
    void run(const std::function<bool(Page &&page)> &pageDone);

    const std::vector<OutlineNode> &outline() const { return nodes; }
    int pagesDone() const { return pageNumber; }

private:
    struct Cursor;
    void startPage();
    void finishPage();
    bool stopped() const { return stopRequested; }
    double bottomLimitMm() const;
    void printBody(ReportBody &body);
    void printBand(Band &band);
    void placeElements(Band &band, double topMm, bool skipSubreports);
    PageItem evaluate(const Element &element, const QRectF &boxMm) const;
    double bandHeight(const Band &band) const;
    // The element's height on this row: its box's, or taller for a word-wrapped field.
    double contentHeightMm(const Element &element) const;
    // A word-wrapped field's text on this row, its lines joined by line breaks; lines gets them.
    QString wrappedText(const Element &element, QStringList *lines) const;
    void ensureRoom(double heightMm);
    void collectPipelines(ReportBody &body, std::vector<Pipeline *> &pipelines);

    Report &target;
    const std::function<bool(Page &&)> *handOn = nullptr;
    Page current;
    bool pageOpen = false;
    bool bodyStarted = false; // the open page holds something besides its header
    double cursorMm = 0;
    int pageNumber = 0;
    bool stopRequested = false;
    std::vector<OutlineNode> nodes;
    QString currentGroupCaption;
};

} // namespace report
