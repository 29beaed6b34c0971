// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/ui/regionoverlay.h"

#include "capture/core/captureregion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace scrivo
{

// A frameless, top-level window that stays on top of others; it keeps its own copy of the grab.
RegionOverlay::RegionOverlay(const QImage& screen, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_screen(screen)
{
    setObjectName(QStringLiteral("RegionOverlay"));
    // close() in end() therefore also deletes the overlay; ScreenCapture follows it through a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held.
    setMouseTracking(false);
}

QRect RegionOverlay::region() const
{
    // Before any drag, and after a click released without moving, the region is empty.
    if (!m_dragging && m_from == m_to)
        return {};
    // The points are in logical widget coordinates; regionBetween gets the ratio and the picture's
    // size to give pixels.
    return regionBetween(m_from, m_to, m_screen.devicePixelRatio(), m_screen.size());
}

void RegionOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A 3840x2160 grab with ratio 2 is drawn into 1920x1080 logical units, filling the screen.
    const QRectF whole(QPointF(0, 0), m_screen.deviceIndependentSize());
    painter.drawImage(whole, m_screen);
    // Dims the whole screen with black at an alpha of 110 out of 255.
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
    const QRect pixels = region();
    if (pixels.isEmpty())
        return;
    const qreal ratio = m_screen.devicePixelRatio();
    // Example: pixels (200,100) sized 400x300 at ratio 2 are shown at (100,50), sized 200x150.
    const QRectF shown(pixels.topLeft() / ratio, pixels.size() / ratio);
    // The chosen pixels are drawn again over the dimming, so the region shows undimmed.
    painter.drawImage(shown, m_screen, pixels);
    painter.setPen(QPen(palette().highlight().color(), 2));
    painter.drawRect(shown);
}

void RegionOverlay::mousePressEvent(QMouseEvent* event)
{
    // The right button cancels at any time, even in the middle of a drag.
    if (event->button() == Qt::RightButton) {
        end();
        emit cancelled();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_from = m_to = event->position();
    update();
}

void RegionOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    m_to = event->position();
    update();
}

void RegionOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_to = event->position();
    // Dragging ends before region() is read, so a release at the press point yields an empty
    // region; the caller judges its size.
    m_dragging = false;
    const QRect chosen = region();
    end();
    emit regionChosen(chosen);
}

void RegionOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    end();
    emit cancelled();
}

// Closed before it tells, so that a message about the region is never
// hidden under it.
void RegionOverlay::end()
{
    // Keeps a second cancel or release from closing the overlay again.
    if (m_ended)
        return;
    m_ended = true;
    releaseKeyboard();
    close();
}

} // namespace scrivo
