#pragma once
#include "platform/chart/ChartData.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <variant>

namespace report {

class Pipeline;
class ChildReport;

// A box on a band, in millimetres from the band's top-left corner. A width of -1 spans the page's
// printable width.
struct BoxMm {
    double left = 0, top = 0, width = 0, height = 0;
};

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
};

enum class Alignment { Left, Center, Right };

struct Label {
    QString text;
    Font font;
    Alignment alignment = Alignment::Left;
    bool transparent = true;
    QColor fill = Qt::white;
};

// A field of a pipeline's current row, with a number display format ("#,###0.000"); empty for the
// plain form. With wordWrap the text breaks at words to the box's width and the box grows down to
// hold every line (a band that grows with its content stretches with it).
struct DbText {
    Pipeline *pipeline = nullptr;
    QString field;
    QString displayFormat;
    Font font;
    Alignment alignment = Alignment::Left;
    bool wordWrap = false;
};

// A picture stretched to its box (the aspect ratio is not kept), centred.
struct Image {
    std::shared_ptr<QImage> picture;
    bool stretch = true;
    bool center = true;
};

// A horizontal line at the top of its box.
struct Line {
    double weightPt = 0.75;
};

struct SystemVariable {
    enum class Kind { Date, PageNumber } kind = Kind::Date;
    Font font;
    Alignment alignment = Alignment::Left;
};

// A child report printed in the same job where its band prints.
struct Subreport {
    ChildReport *child = nullptr;
};

// A bar series and a line series read from a pipeline, one point per row.
struct Chart {
    Pipeline *pipeline = nullptr;
    QString labelField;
    QString barField;
    QString lineField;
    chart::ChartData look; // titles, colours, axis titles; categories and values are filled per run
    // Called each time the chart is placed on a page, after the pipeline's rows have filled it: the
    // report may add to what it shows (more categories, a projection, levels). Empty: nothing added.
    std::function<void(chart::ChartData &)> complete;
};

// One element of a band.
struct Element {
    QString name;
    BoxMm box;
    bool visible = true;
    int tag = 0;
    std::variant<Label, DbText, Image, Line, SystemVariable, Subreport, Chart> content;

    template <class T> T &as() { return std::get<T>(content); }
    template <class T> const T &as() const { return std::get<T>(content); }
};

} // namespace report
