// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/ui/imageview.h"

#include "image/core/areascale.h"
#include "image/core/regionmath.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace scrivo
{

ImageView::ImageView(QWidget* parent) : QWidget(parent)
{
    // The Ignored size policy lets the layout give the view any size, so a large picture does not
    // enlarge the window.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void ImageView::setPicture(const QImage& picture)
{
    // Dropping the copy makes the next paint build a new one at the current size.
    m_picture = picture;
    m_markedBox = QRect();
    dropShownCopy();
    update();
}

void ImageView::setPreviewPicture(const QImage& picture)
{
    m_picture = picture;
    m_markedBox = QRect();
    // Cancels the previous fitting, so only the newest picture's copy is made. m_shown is kept, so
    // the old copy stays on screen meanwhile.
    m_fitting.cancel();
    const QSize size = shownSize();
    // Zoomed, only the part in view is copied, which is quick enough here.
    if (m_zoom.mode != ZoomMode::FitPage || size.isEmpty()) {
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
    // A picture set after the job started has another cache key, so the late result is discarded.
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
    // m_shownPart is cleared too, so a zoomed paint rebuilds its copy rather than reusing a stale
    // part.
    m_fitting.cancel();
    m_fittingPending = false;
    m_shown = QImage();
    m_shownPart = QRect();
}

void ImageView::setMarkedBox(const QRect& box)
{
    m_markedBox = box;
    update();
}

QRect ImageView::drawnRect() const
{
    return placement().drawn;
}

PicturePlacement ImageView::placement() const
{
    // Computed afresh on every call from the picture, the current widget size and the zoom, so a
    // resize takes effect at once.
    return placePicture(m_picture.size(), size(), m_zoom);
}

QRect ImageView::pictureRectForSelection(const QRect& selection) const
{
    return scrivo::pictureRectForSelection(m_picture.size(), placement(), selection);
}

void ImageView::setZoom(const ViewZoom& zoom)
{
    // The old placement is taken before m_zoom changes, so the signal carries both the old and the
    // new placement.
    const PicturePlacement before = placement();
    const ViewZoom was = m_zoom;
    m_zoom = clampedZoom(m_picture.size(), size(), zoom);
    // When clamping leaves the zoom as it was, nothing repaints and no signal goes out.
    if (m_zoom.mode == was.mode && m_zoom.scale == was.scale && m_zoom.scroll == was.scroll)
        return;
    // The fitted copy is made for FitPage only; zoomed copies follow the scroll.
    if (m_zoom.mode != was.mode || m_zoom.mode == ZoomMode::FitPage)
        dropShownCopy();
    update();
    emit zoomChanged(before, placement());
}

void ImageView::zoomBy(int direction)
{
    zoomAround(nextZoomStep(viewScale(m_picture.size(), size(), m_zoom), direction),
               rect().center());
}

void ImageView::zoomAround(double scale, QPoint anchor)
{
    // Without a picture, zooming is ignored.
    if (m_picture.isNull())
        return;
    setZoom(zoomedAround(m_picture.size(), size(), m_zoom, scale, anchor));
}

// The drawn rectangle in device pixels, which the drawn copy has.
QSize ImageView::shownSize() const
{
    const QSizeF size = QSizeF(drawnRect().size()) * devicePixelRatioF();
    // A drawn size of 500 × 250 at a pixel ratio of 1.5 gives a 750 × 375 copy.
    return QSize(qRound(size.width()), qRound(size.height()));
}

void ImageView::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    if (m_zoom.mode != ZoomMode::FitPage) {
        paintZoomed(painter);
        return;
    }
    const QRect drawn = drawnRect();
    // While the background copy is pending, the previous copy is drawn at the corner without the
    // marked box.
    if (m_fittingPending) {
        painter.drawImage(QPoint(0, 0), m_shown);
        return;
    }
    // A size mismatch, such as after a resize or a new picture, rebuilds the copy here on the
    // user-interface thread.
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
    // Growing the outline by two pixels keeps it from covering the box's own pixels.
    painter.drawRect(box.adjusted(-2, -2, 2, 2));
}

// Zoomed in, the whole picture at the drawn size could take gigabytes: only
// the part in view is copied at its drawn size.
void ImageView::paintZoomed(QPainter& painter)
{
    const PicturePlacement placed = placement();
    const QRect part = visiblePictureRect(m_picture.size(), size(), placed);
    if (part.isEmpty())
        return;
    const QRectF target = viewRectForPictureBox(placed, part);
    const QSizeF device = target.size() * devicePixelRatioF();
    const QSize copySize(std::max(1, qRound(device.width())), std::max(1, qRound(device.height())));
    // The copy is rebuilt only when the visible part or its device size changes. Scrolls within
    // the same picture pixels reuse it.
    if (m_shownPart != part || m_shown.size() != copySize) {
        m_shown = pictureForView(m_picture.copy(part), copySize);
        m_shown.setDevicePixelRatio(devicePixelRatioF());
        m_shownPart = part;
    }
    painter.drawImage(target.topLeft(), m_shown);
    if (m_markedBox.isEmpty())
        return;
    painter.setPen(QPen(QColor(255, 144, 0), 2));
    painter.drawRect(viewRectForPictureBox(placed, m_markedBox).adjusted(-2, -2, 2, 2));
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    // Panning starts only when zoomed. Every press is still passed on as a signal, the panning one
    // too.
    if (event->button() == Qt::MiddleButton && m_zoom.mode != ZoomMode::FitPage) {
        m_panning = true;
        m_panFrom = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
    emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    if (m_panning) {
        // The delta is the start minus the pointer, so dragging left scrolls right and the picture
        // follows the pointer.
        setZoom(scrolledBy(m_picture.size(), size(), m_zoom, m_panFrom - position));
        m_panFrom = position;
    }
    emit mouseMoved(event->modifiers(), position);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && m_panning) {
        m_panning = false;
        unsetCursor();
    }
    emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
}

void ImageView::wheelEvent(QWheelEvent* event)
{
    if (m_picture.isNull()) {
        event->ignore();
        return;
    }
    const QPoint turn = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch (120) is one step of the ladder.
        m_wheelRest += turn.y() != 0 ? turn.y() : turn.x();
        const QPoint anchor = event->position().toPoint();
        for (; m_wheelRest >= 120; m_wheelRest -= 120)
            zoomAround(nextZoomStep(viewScale(m_picture.size(), size(), m_zoom), 1), anchor);
        for (; m_wheelRest <= -120; m_wheelRest += 120)
            zoomAround(nextZoomStep(viewScale(m_picture.size(), size(), m_zoom), -1), anchor);
        event->accept();
        return;
    }
    // A notch scrolls 60 view pixels, three lines of text at a usual size;
    // with Shift the wheel scrolls sideways.
    QPoint delta = event->pixelDelta().isNull() ? turn / 2 : event->pixelDelta();
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
        delta = QPoint(delta.y(), 0);
    const ViewZoom before = m_zoom;
    setZoom(scrolledBy(m_picture.size(), size(), m_zoom, -delta));
    // The event is accepted only if the view really scrolled. At an edge it goes on to the parent.
    event->setAccepted(m_zoom.scroll != before.scroll);
}

SelectionFrame::SelectionFrame(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // No background is filled, so only the translucent tint covers the picture.
    setAttribute(Qt::WA_NoSystemBackground);
}

void SelectionFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Shrinking the rectangle by one pixel keeps the one-pixel outline inside the widget.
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
