#pragma once
#include "platform/report/Page.h"

class QPainter;

namespace report {

// Draws a laid-out page with painter, whose device is scaled so that pixelsPerMm device units make
// one millimetre; the page's top-left corner is drawn at the painter's origin. One path for the
// screen, the printer and PDF files.
void paintPage(QPainter &painter, const Page &page, double pixelsPerMm);

} // namespace report
