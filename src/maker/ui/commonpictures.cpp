// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/ui/commonpictures.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace scrivo
{
namespace
{

QPixmap transparentPixmap(QSize size)
{
    // Growing the size to at least 1x1 keeps a zero or negative request from producing a null
    // pixmap, which could not be painted on, so every painter below always has a surface.
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap paintPageIcon(int size)
{
    QPixmap pixmap = transparentPixmap(QSize(size, size));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The page is laid out on a 16-unit grid scaled to the requested size: at size 32 a unit is 2
    // pixels, so the sheet is the 20x28 rounded rectangle at (6, 2).
    const qreal unit = size / 16.0;
    painter.setPen(QPen(QColor(60, 60, 60), unit * 0.6));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(3 * unit, 1 * unit, 10 * unit, 14 * unit), unit, unit);
    painter.setPen(QPen(QColor(40, 110, 200), unit));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(5 * unit, (4 + 2.5 * line) * unit),
                         QPointF((line == 3 ? 8 : 11) * unit, (4 + 2.5 * line) * unit));
    return pixmap;
}

} // namespace

QIcon applicationIcon()
{
    const QIcon icon = QApplication::windowIcon();
    // The desktop's icon is used only if it actually renders at 32 pixels; an icon that is set but
    // cannot produce a pixmap falls through to the painted page.
    if (!icon.isNull() && !icon.pixmap(32).isNull())
        return icon;
    QIcon painted;
    // Several painted sizes are added so QIcon can pick the nearest one rather than scaling a
    // single pixmap.
    for (int size : {16, 32, 60, 64, 128})
        painted.addPixmap(paintPageIcon(size));
    return painted;
}

QPixmap paintCloseGlyph(int size, const QColor& colour)
{
    QPixmap pixmap = transparentPixmap(QSize(size, size));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the glyph at a width of size/11 but never drops below one pixel; round
    // caps soften the four ends.
    painter.setPen(QPen(colour, std::max(1.0, size / 11.0), Qt::SolidLine, Qt::RoundCap));
    // Each arm is inset 30% from the edges: at size 20 the strokes run from (6, 6) to (14, 14) and
    // from (14, 6) to (6, 14).
    const qreal inset = size * 0.3;
    painter.drawLine(QPointF(inset, inset), QPointF(size - inset, size - inset));
    painter.drawLine(QPointF(size - inset, inset), QPointF(inset, size - inset));
    return pixmap;
}

QPixmap paintMenuArrow(int size, const QColor& colour)
{
    QPixmap pixmap = transparentPixmap(QSize(size, size));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    QPainterPath arrow;
    // The triangle's top edge runs from 20% to 80% across at 35% height, and its point is at the
    // centre, 70% down.
    arrow.moveTo(size * 0.2, size * 0.35);
    arrow.lineTo(size * 0.8, size * 0.35);
    arrow.lineTo(size * 0.5, size * 0.7);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    return pixmap;
}

QPixmap paintMakerLogo(QSize size)
{
    QPixmap pixmap = transparentPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dark band fills the whole pixmap, so the logo has no transparent parts.
    painter.fillRect(pixmap.rect(), QColor(18, 18, 18));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setLetterSpacing(QFont::PercentageSpacing, 130);
    // The letter height is 55% of the logo height, with a floor of 8 pixels: a 40-pixel logo gets
    // 22-pixel letters.
    font.setPixelSize(std::max(8, size.height() * 11 / 20));
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The word is centred in the top 85%. For a 200x40 logo the text box is 200x34, and the green
    // rule starts at y = 34, runs from x = 50 to 150 and is max(2, 40/16) = 2 pixels thick.
    const QRect text(0, 0, size.width(), size.height() * 17 / 20);
    painter.drawText(text, Qt::AlignCenter, QStringLiteral("BRINDLE"));
    const int lineY = size.height() * 17 / 20;
    painter.fillRect(
        QRect(size.width() / 4, lineY, size.width() / 2, std::max(2, size.height() / 16)),
        QColor(50, 205, 50));
    return pixmap;
}

QPixmap paintCat(QSize size)
{
    QPixmap pixmap = transparentPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(pixmap.rect(), QColor(16, 24, 56));
    const qreal w = size.width();
    const qreal h = size.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 240, 190));
    // The moon's radius is given in height units only, so it stays circular when the picture is
    // wider than it is tall; the head below is sized the same way.
    painter.drawEllipse(QPointF(w * 0.8, h * 0.22), h * 0.12, h * 0.12);
    painter.setBrush(QColor(12, 12, 12));
    // body, head and ears
    painter.drawEllipse(QPointF(w * 0.45, h * 0.75), w * 0.16, h * 0.22);
    painter.drawEllipse(QPointF(w * 0.45, h * 0.42), h * 0.14, h * 0.13);
    QPainterPath ears;
    // Each ear is an open three-point subpath; filling with no pen closes both into triangles.
    ears.moveTo(w * 0.45 - h * 0.13, h * 0.38);
    ears.lineTo(w * 0.45 - h * 0.11, h * 0.22);
    ears.lineTo(w * 0.45 - h * 0.03, h * 0.31);
    ears.moveTo(w * 0.45 + h * 0.13, h * 0.38);
    ears.lineTo(w * 0.45 + h * 0.11, h * 0.22);
    ears.lineTo(w * 0.45 + h * 0.03, h * 0.31);
    painter.drawPath(ears);
    // tail
    painter.setPen(QPen(QColor(12, 12, 12), h * 0.04, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    QPainterPath tail;
    tail.moveTo(w * 0.58, h * 0.92);
    tail.cubicTo(w * 0.75, h * 0.95, w * 0.78, h * 0.7, w * 0.7, h * 0.62);
    painter.drawPath(tail);
    // eyes
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(170, 230, 60));
    painter.drawEllipse(QPointF(w * 0.45 - h * 0.05, h * 0.41), h * 0.025, h * 0.035);
    painter.drawEllipse(QPointF(w * 0.45 + h * 0.05, h * 0.41), h * 0.025, h * 0.035);
    return pixmap;
}

QPixmap paintOpinionFace(int size, bool happy)
{
    QPixmap pixmap = transparentPixmap(QSize(size, size));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The outline thickens with the face at size/24 but never drops below one pixel.
    painter.setPen(QPen(QColor(60, 60, 60), std::max(1.0, s / 24)));
    painter.setBrush(happy ? QColor(255, 210, 60) : QColor(150, 180, 220));
    painter.drawEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    painter.setBrush(QColor(60, 60, 60));
    painter.drawEllipse(QPointF(s * 0.36, s * 0.4), s * 0.05, s * 0.07);
    painter.drawEllipse(QPointF(s * 0.64, s * 0.4), s * 0.05, s * 0.07);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(60, 60, 60), std::max(1.5, s / 16), Qt::SolidLine, Qt::RoundCap));
    // A frowning mouth's box sits lower so that its upper arc lands where the smile's lower arc
    // would be.
    const QRectF mouth(s * 0.3, happy ? s * 0.45 : s * 0.62, s * 0.4, s * 0.25);
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. A 140°
    // span starting at 200° traces the bottom of the box (a smile); starting at 20°, it traces the
    // top (a frown).
    painter.drawArc(mouth, happy ? 200 * 16 : 20 * 16, 140 * 16);
    return pixmap;
}

QPixmap paintEnvelope(int size, const QColor& colour)
{
    QPixmap pixmap = transparentPixmap(QSize(size, size));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, std::max(1.0, size / 14.0)));
    painter.setBrush(Qt::NoBrush);
    // The body is 80% of the width and half the height; the flap is a V from the top corners to
    // 55% down the body.
    const QRectF body(size * 0.1, size * 0.25, size * 0.8, size * 0.5);
    painter.drawRect(body);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center().x(), body.top() + body.height() * 0.55);
    flap.lineTo(body.topRight());
    painter.drawPath(flap);
    return pixmap;
}

} // namespace scrivo
