#pragma once
#include "platform/report/Page.h"

class QPainter;

namespace report {

// Draws a laid-out page with painter, whose device is scaled so that pixelsPerMm device units make
// one millimetre; the page's top-left corner is drawn at the painter's origin. One path for the
// screen, the printer and PDF files.
void paintPage(QPainter &painter, const Page &page, double pixelsPerMm);

// The box that the characters [start, start + length) of item take where paintPage draws them at
// pixelsPerMm, in the same device units (same font, alignment and line breaks): for marking a found
// text and nothing around it. A range that runs past a line break ends at the end of its line.
QRectF textRangeBox(const TextItem &item, int start, int length, double pixelsPerMm);

// text broken at words (at any character where a word alone is too wide) into lines no wider than
// widthMm in font, as paintPage draws them; explicit line breaks are kept. Never empty: an empty
// text is one empty line.
QStringList wrapText(const Font &font, double widthMm, const QString &text);
// The height that lines of text take in font, in millimetres.
double textHeightMm(const Font &font, int lines);

} // namespace report
