/*
 * Draws laid-out pages and measures their text so that both agree on where each character lies.
 * Boxes in millimetres go through scaled and fonts through deviceFont with the same pixelsPerMm,
 * which is why textRangeBox can mark exactly what paintPage drew. wrapText and textHeightMm
 * measure at a fixed resolution instead of the device's, so line breaks and heights do not depend
 * on where a page is shown. Nothing is kept between calls.
 */
#include "platform/report/PagePainter.h"

#include "platform/chart/ChartPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace report {

namespace {

QRectF scaled(const QRectF &boxMm, double pixelsPerMm)
{
    return QRectF(boxMm.left() * pixelsPerMm, boxMm.top() * pixelsPerMm, boxMm.width() * pixelsPerMm,
                  boxMm.height() * pixelsPerMm);
}

// The size is set in pixels, so the device's own resolution has no say in it. For example, 10
// points at 20 pixels per millimetre is 10 * 25.4 / 72 * 20 = 70.56, rounded to 71. The floor of 1
// matters at small scales, because Qt does not accept a pixel size of 0.
QFont deviceFont(const Font &font, double pixelsPerMm)
{
    QFont result(font.family);
    // Points to device pixels: one point is 25.4 / 72 millimetres.
    result.setPixelSize(std::max(1, int(std::lround(font.pointSize * 25.4 / 72.0 * pixelsPerMm))));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    return result;
}

Qt::Alignment flags(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

void paintPage(QPainter &painter, const Page &page, double pixelsPerMm)
{
    // Fonts and pens are set only when they change: every change costs the PDF device a new
    // graphics state.
    const Font *lastFont = nullptr;
    for (const PageItem &item : page.items) {
        if (const auto *text = std::get_if<TextItem>(&item)) {
            const QRectF box = scaled(text->boxMm, pixelsPerMm);
            if (!text->transparent)
                painter.fillRect(box, text->fill);
            // The colour is compared as well, since it goes into the pen that is set together with
            // the font.
            const bool sameFont = lastFont != nullptr && lastFont->family == text->font.family
                                  && lastFont->pointSize == text->font.pointSize && lastFont->bold == text->font.bold
                                  && lastFont->italic == text->font.italic && lastFont->color == text->font.color;
            if (!sameFont) {
                painter.setFont(deviceFont(text->font, pixelsPerMm));
                painter.setPen(text->font.color);
                lastFont = &text->font;
            }
            // Labels print their whole text even where it runs past the box, as report labels do.
            // Text laid out in lines (wrapped at words) keeps its line breaks.
            const int lines = text->text.contains(u'\n') ? 0 : Qt::TextSingleLine;
            painter.drawText(box, int(flags(text->alignment)) | Qt::TextDontClip | lines, text->text);
        } else if (const auto *line = std::get_if<LineItem>(&item)) {
            const QRectF box = scaled(line->boxMm, pixelsPerMm);
            QPen pen(Qt::black);
            // A weight of 0.75 points at 96 / 25.4 pixels per millimetre comes to exactly 1 pixel.
            // The floor of 0.5 keeps thin lines visible when the page is drawn small.
            pen.setWidthF(std::max(0.5, line->weightPt * 25.4 / 72.0 * pixelsPerMm));
            painter.setPen(pen);
            painter.drawLine(box.topLeft(), box.topRight());
            // The pen is now the line's, so the next text must set font and pen again even when
            // its font equals the last one.
            lastFont = nullptr;
        } else if (const auto *image = std::get_if<ImageItem>(&item)) {
            if (image->picture && !image->picture->isNull())
                painter.drawImage(scaled(image->boxMm, pixelsPerMm), *image->picture);
        } else if (const auto *chartItem = std::get_if<ChartItem>(&item)) {
            chart::paintChart(painter, scaled(chartItem->boxMm, pixelsPerMm), chartItem->data);
            lastFont = nullptr;
        }
    }
}

QRectF textRangeBox(const TextItem &item, int start, int length, double pixelsPerMm)
{
    const QRectF box = scaled(item.boxMm, pixelsPerMm);
    const QFontMetricsF metrics(deviceFont(item.font, pixelsPerMm));
    const QString &text = item.text;
    // In "ab\ncde" with start 4 and length 5, the line starts at 3 and ends at 6, its index is 1,
    // and the range is cut from 1..6 to 1..3 of "cde", that is "de". A start of 0 is handled apart
    // because lastIndexOf takes -1 as a search from the last character.
    const qsizetype lineStart = start > 0 ? text.lastIndexOf(u'\n', start - 1) + 1 : 0;
    qsizetype lineEnd = text.indexOf(u'\n', start);
    if (lineEnd < 0)
        lineEnd = text.size();
    const QString line = text.mid(lineStart, lineEnd - lineStart);
    const qsizetype lineIndex = text.left(lineStart).count(u'\n');
    const double lineWidth = metrics.horizontalAdvance(line);
    double left = box.left();
    if (item.alignment == Alignment::Right)
        left = box.right() - lineWidth;
    else if (item.alignment == Alignment::Center)
        left = box.left() + (box.width() - lineWidth) / 2;
    const qsizetype from = std::min<qsizetype>(start - lineStart, line.size());
    const qsizetype to = std::min<qsizetype>(start + length - lineStart, line.size());
    const double x = left + metrics.horizontalAdvance(line.left(from));
    const double width = metrics.horizontalAdvance(line.left(to)) - metrics.horizontalAdvance(line.left(from));
    return QRectF(x, box.top() + lineIndex * metrics.lineSpacing(), width, metrics.height());
}

namespace {
// Lines are measured at this resolution, fine enough that rounding of font sizes does not move a
// break.
constexpr double measuringPixelsPerMm = 20;
} // namespace

QStringList wrapText(const Font &font, double widthMm, const QString &text)
{
    const QFont measured = deviceFont(font, measuringPixelsPerMm);
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, measured);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthMm * measuringPixelsPerMm);
            // The spaces at a break belong to the line before it; trimming drops them so that they
            // do not shift centred or right-aligned text. Spaces that open a paragraph are dropped
            // too.
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // A paragraph that gave no line still counts as one, so blank lines keep their height.
        if (lines.size() == before)
            lines << QString();
    }
    return lines;
}

double textHeightMm(const Font &font, int lines)
{
    // A line spacing of 80 units at 20 units per millimetre gives 4 mm a line, so three lines take
    // 12 mm.
    return QFontMetricsF(deviceFont(font, measuringPixelsPerMm)).lineSpacing() * lines / measuringPixelsPerMm;
}

} // namespace report
