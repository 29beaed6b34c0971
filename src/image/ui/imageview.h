// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/core/backgroundjob.h"
#include "image/core/viewzoom.h"

#include <QImage>
#include <QWidget>

namespace scrivo
{

// Shows the working image fitted inside the view without distortion,
// enlarged or reduced, anchored at the top-left corner; or, zoomed, at a
// scale or fitted to the width, scrolled by the wheel and a middle-button
// drag (Ctrl+wheel zooms around the pointer). Region selection maps through
// placement(). The picture is drawn from a copy at the drawn size (zoomed: of
// the part in view), made once per picture, size and scroll, never scaled
// while painting.
// Mouse presses, moves and releases are passed on
// as signals in view pixels; the view keeps receiving moves and the release
// of a drag even outside its bounds.
class ImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void setPicture(const QImage& picture);
    // As setPicture, with the drawn copy made off the user-interface thread
    // (a page a batch is reading: a large scan arrives every few seconds);
    // until it is ready the view keeps showing what it showed.
    void setPreviewPicture(const QImage& picture);
    void clearPicture();

    // The rectangle the picture is drawn in, in view pixels.
    QRect drawnRect() const;
    PicturePlacement placement() const;
    // The block of picture pixels under a selection frame in view pixels.
    QRect pictureRectForSelection(const QRect& selection) const;

    const ViewZoom& zoom() const { return m_zoom; }
    void setZoom(const ViewZoom& zoom);
    // One step up or down the zoom ladder, around the view's centre.
    void zoomBy(int direction);

    // Outlines a box of the picture (in picture pixels), such as the word the
    // editor stands on; an empty box outlines nothing. A new picture drops it.
    void setMarkedBox(const QRect& box);
    const QRect& markedBox() const { return m_markedBox; }

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseMoved(Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    // The picture moved or changed scale in the view.
    void zoomChanged(const PicturePlacement& before, const PicturePlacement& after);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize shownSize() const;
    void paintZoomed(QPainter& painter);
    void zoomAround(double scale, QPoint anchor);
    void dropShownCopy();
    void showFittedCopy(qint64 pictureKey, QImage fitted);

    QImage m_picture;
    QRect m_markedBox;
    // m_picture at the drawn size (or, while m_fitting works, the picture
    // shown before).
    QImage m_shown;
    BackgroundJob m_fitting;
    bool m_fittingPending = false;
    ViewZoom m_zoom;
    // Zoomed: the part of the picture m_shown holds.
    QRect m_shownPart;
    // The middle-button drag that pans, in view pixels.
    bool m_panning = false;
    QPoint m_panFrom;
    // Wheel turns short of a notch, as touchpads send them.
    int m_wheelRest = 0;
};

// The selection frame laid over the image view: a bevelled, see-through
// panel with a hand pointer. A press of any button on it is reported so the
// window can hide it.
class SelectionFrame : public QWidget
{
    Q_OBJECT
public:
    explicit SelectionFrame(QWidget* parent = nullptr);

signals:
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace scrivo
