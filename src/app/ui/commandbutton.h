// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace scrivo
{

// One of the big buttons of the window's top row: picture beside caption,
// 150 x 35 at 96 dpi.
QToolButton* commandButton(QWidget* parent, const QString& name, const QString& caption,
                           const QString& imageName);

} // namespace scrivo
