// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace scrivo
{

// Lets the user move a window by pressing any mouse button but the right one
// on one of its parts and moving the mouse; releasing the button ends it.
class WindowDragger : public QObject
{
public:
    WindowDragger(QWidget* window, std::initializer_list<QWidget*> handles);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_dragging = false;
    QPoint m_lastGlobal;
};

} // namespace scrivo
