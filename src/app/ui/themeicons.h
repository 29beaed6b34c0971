// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

class QAction;
class QMenu;

namespace scrivo
{

// The picture for one of the window's named images ("folder48", "stop",
// "rotate-right"...), taken from the freedesktop icon theme. Qt draws the
// greyed form of disabled buttons itself, so the "...black" variants need no
// pictures of their own. An unknown name gives a null icon.
QIcon themeIcon(const QString& imageName);

// A menu item that tests and stored layouts find by name, with the named
// image as its icon (none when imageName is empty).
QAction* addNamedItem(QMenu* menu, const QString& name, const QString& caption,
                      const QString& imageName = QString());

} // namespace scrivo
