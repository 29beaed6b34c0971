// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

namespace scrivo
{

// The picture for one of the window's named images ("folder48", "stop",
// "rotate-right"...), taken from the freedesktop icon theme. Qt draws the
// greyed form of disabled buttons itself, so the "...black" variants need no
// pictures of their own. An unknown name gives a null icon.
QIcon themeIcon(const QString& imageName);

} // namespace scrivo
