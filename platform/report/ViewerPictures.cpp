/*
 * Paints button pictures from plain shapes on a 48 x 48 grid and collects them in one icon.
 * viewerPicture prepares a scaled painter for each pixel size, draw chooses the shapes, and arrow
 * builds the outline that the door and the paging pictures share. Coordinates are grid units, so
 * one set of numbers serves every size.
 */
#include "platform/report/ViewerPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace report {

namespace {

const QColor ink(0, 0, 128);       // navy, as the buttons' captions
const QColor wood(176, 112, 48);
const QColor arrowFill(40, 120, 40);

// A left- or right-pointing arrow filling box.
QPainterPath arrow(const QRectF &box, bool left)
{
    // Direction only swaps tip and back; the head takes half the width and the shaft the middle 40
    // percent of the height. For the box (9, 10, 30, 28) pointing left, the tip is at x 9, the
    // neck at 24 and the back at 39, with the shaft from y 18.4 to 29.6.
    const double tip = left ? box.left() : box.right();
    const double back = left ? box.right() : box.left();
    const double neck = left ? box.left() + box.width() * 0.5 : box.right() - box.width() * 0.5;
    QPainterPath path;
    path.moveTo(tip, box.center().y());
    path.lineTo(neck, box.top());
    path.lineTo(neck, box.top() + box.height() * 0.3);
    path.lineTo(back, box.top() + box.height() * 0.3);
    path.lineTo(back, box.bottom() - box.height() * 0.3);
    path.lineTo(neck, box.bottom() - box.height() * 0.3);
    path.lineTo(neck, box.bottom());
    path.closeSubpath();
    return path;
}

// Draws picture on a 48 x 48 design grid.
void draw(QPainter &painter, ViewerPicture picture)
{
    // This pen outlines every shape below. Its width is in grid units too, so at 16 pixels the
    // line is two thirds of a pixel wide.
    painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (picture) {
    case ViewerPicture::ExitDoor: {
        // Shapes are painted from back to front, each covering what lies under it: the door hides
        // part of the frame, and the arrow comes last to stay whole.
        painter.setBrush(QColor(230, 230, 230));
        painter.drawRect(QRectF(8, 4, 24, 40)); // the frame
        QPainterPath door;                      // the door, swung open towards the viewer
        door.moveTo(8, 4);
        door.lineTo(22, 9);
        door.lineTo(22, 47);
        door.lineTo(8, 44);
        door.closeSubpath();
        painter.setBrush(wood);
        painter.drawPath(door);
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(19, 27), 1.5, 1.5); // the handle
        painter.setBrush(arrowFill);
        painter.drawPath(arrow(QRectF(26, 16, 20, 16), false));
        break;
    }
    case ViewerPicture::Printer: {
        painter.setBrush(Qt::white);
        // The body starts at y 16 and hides this sheet's lower edge at 18, so the sheet seems to
        // stand behind it.
        painter.drawRect(QRectF(14, 4, 20, 14)); // the sheet waiting at the back
        painter.setBrush(QColor(200, 200, 210));
        painter.drawRoundedRect(QRectF(4, 16, 40, 18), 3, 3); // the body
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(12, 28, 24, 16)); // the printed sheet
        painter.drawLine(QPointF(16, 34), QPointF(32, 34));
        painter.drawLine(QPointF(16, 39), QPointF(28, 39));
        painter.setBrush(arrowFill);
        painter.drawEllipse(QPointF(38, 22), 2, 2); // the power light
        break;
    }
    case ViewerPicture::FirstPage:
        painter.setBrush(ink);
        painter.drawRect(QRectF(8, 10, 4, 28));
        painter.setBrush(arrowFill);
        painter.drawPath(arrow(QRectF(15, 10, 26, 28), true));
        break;
    case ViewerPicture::PriorPage:
        painter.setBrush(arrowFill);
        painter.drawPath(arrow(QRectF(9, 10, 30, 28), true));
        break;
    case ViewerPicture::NextPage:
        painter.setBrush(arrowFill);
        painter.drawPath(arrow(QRectF(9, 10, 30, 28), false));
        break;
    // Mirrors FirstPage about x = 24: the bar at 8..12 becomes 36..40, and the arrow at 15..41
    // becomes 7..33.
    case ViewerPicture::LastPage:
        painter.setBrush(arrowFill);
        painter.drawPath(arrow(QRectF(7, 10, 26, 28), false));
        painter.setBrush(ink);
        painter.drawRect(QRectF(36, 10, 4, 28));
        break;
    }
}

} // namespace

QIcon viewerPicture(ViewerPicture picture)
{
    QIcon icon;
    for (int side : {16, 24, 32, 48}) {
        QPixmap pixmap(side, side);
        // A new pixmap's contents are undefined, so it must be cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 48.0, side / 48.0);
        draw(painter, picture);
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace report
