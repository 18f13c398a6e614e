#pragma once
#include "platform/report/Elements.h"

// Short forms for the elements that report layouts are made of; lengths in millimetres.
namespace report {

// family at points, black.
inline Font fontOf(const QString &family, double points, bool bold = false, bool italic = false)
{
    Font font;
    font.family = family;
    font.pointSize = points;
    font.bold = bold;
    font.italic = italic;
    return font;
}

inline Font arial(double points, bool bold = false, bool italic = false)
{
    return fontOf(QStringLiteral("Arial"), points, bold, italic);
}

// A fixed text on a transparent background.
inline Element labelElement(const char *name, const QString &text, BoxMm box, Font font,
                            Alignment alignment = Alignment::Left)
{
    return Element{QString::fromLatin1(name), box, true, 0, Label{text, font, alignment, true, Qt::white}};
}

// A field of pipeline's current row.
inline Element fieldElement(const char *name, Pipeline &pipeline, const char *column, BoxMm box, Font font,
                            Alignment alignment = Alignment::Left, const QString &displayFormat = QString())
{
    return Element{QString::fromLatin1(name), box, true, 0,
                   DbText{&pipeline, QString::fromLatin1(column), displayFormat, font, alignment}};
}

// A 0.75-point rule at top across widthMm (-1: the printable width).
inline Element ruleElement(const char *name, double topMm, double widthMm = -1)
{
    return Element{QString::fromLatin1(name), BoxMm{0, topMm, widthMm, 1.588}, true, 0, Line{0.75}};
}

// The date of printing or the page number.
inline Element systemVariableElement(const char *name, SystemVariable::Kind kind, BoxMm box, Font font,
                                     Alignment alignment = Alignment::Left)
{
    return Element{QString::fromLatin1(name), box, true, 0, SystemVariable{kind, font, alignment}};
}

} // namespace report
