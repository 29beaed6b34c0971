// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace scrivo
{

// The full-screen overlay of the window's own capture road: the grabbed
// screen shown dimmed, the region being dragged shown bright. Releasing the
// button chooses the region (in the grabbed picture's pixels); Escape or
// the right button cancels.
class RegionOverlay : public QWidget
{
    Q_OBJECT
public:
    // screen: the grab, its device pixel ratio set as the screen's.
    explicit RegionOverlay(const QImage& screen, QWidget* parent = nullptr);

    // The drag so far, in the picture's pixels (empty before a drag).
    QRect region() const;

signals:
    void regionChosen(const QRect& pixels);
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void end();

    QImage m_screen;
    QPointF m_from;
    QPointF m_to;
    bool m_dragging = false;
    bool m_ended = false;
};

} // namespace scrivo
