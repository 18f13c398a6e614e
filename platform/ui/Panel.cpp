/*
 * Draws a coloured, framed container with its caption centred over the frame's contents, and lays
 * out docked children again after each resize.
 */
#include "platform/ui/Panel.h"

#include <QPainter>

namespace ui {

Panel::Panel(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setBevel(Bevel::Raised);
}

void Panel::setColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    // A child widget normally lets its parent's background show through; without this the Window
    // colour set above would not be painted.
    setAutoFillBackground(true);
}

void Panel::setBevel(Bevel bevel)
{
    setFrameShape(bevel == Bevel::None ? QFrame::NoFrame : QFrame::Panel);
    setFrameShadow(bevel == Bevel::Lowered ? QFrame::Sunken : QFrame::Raised);
}

void Panel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    alignChildren(this);
}

void Panel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!caption.isEmpty()) {
        QPainter painter(this);
        painter.drawText(contentsRect(), Qt::AlignCenter, caption);
    }
}

} // namespace ui
