// SPDX-License-Identifier: GPL-3.0-or-later
#include "maker/ui/windowdragger.h"

#include <QMouseEvent>
#include <QWidget>

namespace scrivo
{

// Parented to window, so the dragger is deleted with it; every handle reports its mouse events
// here.
WindowDragger::WindowDragger(QWidget* window, std::initializer_list<QWidget*> handles)
    : QObject(window), m_window(window)
{
    for (QWidget* handle : handles)
        handle->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Any button but the right one starts a drag; the right button is left for context menus.
        if (mouse->button() != Qt::RightButton) {
            m_dragging = true;
            m_lastGlobal = mouse->globalPosition().toPoint();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // Moves by the global delta since the last event, because local coordinates shift with
            // the window itself.
            m_window->move(m_window->pos() + global - m_lastGlobal);
            m_lastGlobal = global;
        }
        break;
    case QEvent::MouseButtonRelease:
        // A release of any button, the right one included, ends the drag.
        m_dragging = false;
        break;
    default:
        break;
    }
    // The base filter returns false, so the handles still receive every event.
    return QObject::eventFilter(watched, event);
}

} // namespace scrivo
