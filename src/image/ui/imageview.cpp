// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/ui/imageview.h"

#include "image/core/areascale.h"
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
    dropShownCopy();
    update();
}

void ImageView::setPreviewPicture(const QImage& picture)
{
    m_picture = picture;
    m_markedBox = QRect();
    m_fitting.cancel();
    const QSize size = shownSize();
    if (size.isEmpty()) {
        m_shown = QImage();
        m_fittingPending = false;
        update();
        return;
    }
    m_fittingPending = true;
    m_fitting.start<QImage>(
        [picture, size, ratio = devicePixelRatioF()](const JobContext&) {
            QImage fitted = pictureForView(picture, size);
            fitted.setDevicePixelRatio(ratio);
            return fitted;
        },
        [this, key = picture.cacheKey()](QImage fitted) {
            showFittedCopy(key, std::move(fitted));
        });
}

void ImageView::showFittedCopy(qint64 pictureKey, QImage fitted)
{
    if (pictureKey != m_picture.cacheKey())
        return;
    m_fittingPending = false;
    m_shown = std::move(fitted);
    update();
}

void ImageView::clearPicture()
{
    m_picture = QImage();
    m_markedBox = QRect();
    dropShownCopy();
    update();
}

void ImageView::dropShownCopy()
{
    m_fitting.cancel();
    m_fittingPending = false;
    m_shown = QImage();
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

// The drawn rectangle in device pixels, which the drawn copy has.
QSize ImageView::shownSize() const
{
    const QSizeF size = QSizeF(drawnRect().size()) * devicePixelRatioF();
    return QSize(qRound(size.width()), qRound(size.height()));
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    const QRect drawn = drawnRect();
    if (m_fittingPending) {
        painter.drawImage(QPoint(0, 0), m_shown);
        return;
    }
    if (m_shown.size() != shownSize()) {
        m_shown = pictureForView(m_picture, shownSize());
        m_shown.setDevicePixelRatio(devicePixelRatioF());
    }
    painter.drawImage(drawn.topLeft(), m_shown);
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
