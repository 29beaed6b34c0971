// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/ui/imageview.h"

#include "image/core/regionmath.h"

#include <QMouseEvent>
#include <QPainter>

namespace scrivo
{

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ImageView::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_markedBox = QRect();
    update();
}

void ImageView::clearPicture()
{
    m_picture = QImage();
    m_markedBox = QRect();
    update();
}

void ImageView::setMarkedBox(const QRect& box)
{
    m_markedBox = box;
    update();
}

QRect ImageView::drawnRect() const
{
    return QRect(QPoint(0, 0), fittedPictureSize(m_picture.size(), size()));
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect drawn = drawnRect();
    painter.drawImage(drawn, m_picture);
    if (m_markedBox.isEmpty())
        return;
    const double scale = double(drawn.width()) / m_picture.width();
    const QRectF box(QPointF(m_markedBox.topLeft()) * scale, QSizeF(m_markedBox.size()) * scale);
    painter.setPen(QPen(QColor(255, 144, 0), 2));
    painter.drawRect(box.adjusted(-2, -2, 2, 2));
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event->modifiers(), event->position().toPoint());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

SelectionFrame::SelectionFrame(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SelectionFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect().adjusted(0, 0, -1, -1);
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlpha(48);
    painter.fillRect(area, tint);
    // A two-tone bevel stays visible on light and dark pictures alike.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(area.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(palette().color(QPalette::Highlight).darker(130), 1));
    painter.drawRect(area);
}

void SelectionFrame::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button());
}

} // namespace scrivo
