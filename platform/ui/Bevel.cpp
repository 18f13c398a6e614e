/*
 * Paints a bevel from the palette's dark and light colours. The line shapes are a dark line with a
 * light one beside it, which looks engraved; the two closed shapes share a plain dark rectangle.
 */
#include "platform/ui/Bevel.h"

#include <QPainter>

namespace ui {

Bevel::Bevel(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QRect area = rect();
    auto etched = [&](QPoint from, QPoint to, QPoint offset) {
        painter.setPen(shadow);
        painter.drawLine(from, to);
        painter.setPen(light);
        painter.drawLine(from + offset, to + offset);
    };
    switch (form) {
    // Leaves room for the light line: in a height of 10, dark goes on row 8 and light on row 9.
    case Shape::BottomLine: etched({0, area.bottom() - 1}, {area.right(), area.bottom() - 1}, {0, 1}); break;
    case Shape::TopLine: etched({0, 0}, {area.right(), 0}, {0, 1}); break;
    case Shape::LeftLine: etched({0, 0}, {0, area.bottom()}, {1, 0}); break;
    case Shape::RightLine: etched({area.right() - 1, 0}, {area.right() - 1, area.bottom()}, {1, 0}); break;
    case Shape::Box:
    case Shape::Frame:
        painter.setPen(shadow);
        // A one-pixel pen draws one pixel beyond the rectangle's size, so it is shrunk to keep the
        // right and bottom edges visible.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        break;
    }
}

} // namespace ui
