/*
 * Paints a picture into the widget's box, or nothing while the picture is null.
 */
#include "platform/ui/Image.h"

#include <QPainter>

namespace ui {

Image::Image(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

void Image::paintEvent(QPaintEvent *)
{
    if (image.isNull())
        return;
    QPainter painter(this);
    if (stretch) {
        painter.drawImage(rect(), image);
        return;
    }
    // A picture larger than the box is cut on both sides: 200 pixels wide in a box of 100, it
    // starts near -50.
    QRect target(QPoint(0, 0), image.size());
    target.moveCenter(rect().center());
    painter.drawImage(target, image);
}

} // namespace ui
