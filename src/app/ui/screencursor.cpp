// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/screencursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace scrivo
{

void setScreenCursor(Qt::CursorShape shape)
{
    // Qt stacks override cursors; popping until none is left also clears any set elsewhere, so
    // each widget shows its own cursor again.
    if (shape == Qt::ArrowCursor) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Replacing the top entry instead of pushing keeps the stack one deep for calls made here.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

} // namespace scrivo
