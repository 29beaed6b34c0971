// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace scrivo
{

// A window's size, place and maximised state as a settings value: base64 of
// QWidget::saveGeometry.
QString windowGeometryText(const QWidget& window);

// Puts the window where the stored text says (a place off every screen is
// moved onto the screen). An empty, damaged or foreign text changes nothing
// and gives false, so the window keeps its default size and place.
bool restoreWindowGeometry(QWidget& window, const QString& text);

} // namespace scrivo
