#include "framework/errors/ErrorPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor darkBlue(0, 32, 96);
const QColor midBlue(24, 72, 160);
const QColor lightBlue(120, 160, 220);

} // namespace

QImage errorBackgroundPicture()
{
    QImage picture(479, 209, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // The band: darker at the top, lighter below, as the suite's windows are banded.
    QLinearGradient band(0, 0, 0, picture.height());
    band.setColorAt(0, darkBlue);
    band.setColorAt(1, midBlue);
    painter.fillRect(QRect(0, 0, 150, picture.height()), band);

    // The logotype, white, across the band's upper part, with a thin rule under it.
    QFont logotype(QStringLiteral("Liberation Sans"));
    logotype.setPixelSize(34);
    logotype.setBold(true);
    logotype.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(logotype);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 40, 150, 44), Qt::AlignCenter, QStringLiteral("NORVA"));
    painter.fillRect(QRect(28, 88, 94, 2), lightBlue);

    // The frame: an outer dark line and an inner light one.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(darkBlue, 1));
    painter.drawRect(QRect(0, 0, picture.width() - 1, picture.height() - 1));
    painter.setPen(QPen(lightBlue, 1));
    painter.drawRect(QRect(1, 1, picture.width() - 3, picture.height() - 3));
    return picture;
}

QImage exclamationPicture()
{
    QImage picture(48, 49, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(midBlue, 1.5));
    painter.setBrush(darkBlue);
    painter.drawEllipse(QRectF(1.5, 2, 45, 45));

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The stroke narrows downwards; the dot sits below it.
    QPainterPath stroke;
    stroke.moveTo(20.5, 10);
    stroke.lineTo(27.5, 10);
    stroke.lineTo(25.5, 31);
    stroke.lineTo(22.5, 31);
    stroke.closeSubpath();
    painter.drawPath(stroke);
    painter.drawEllipse(QRectF(20.5, 34, 7, 7));
    return picture;
}
