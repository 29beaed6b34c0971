// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QAction;
class QWidget;

namespace scrivo
{

// Gives the window's menu bar entries their mnemonics now, and every item
// of each menu under the window (its submenus too) as the menu opens, so
// items added or re-captioned meanwhile get theirs as well. Items are
// chosen among the visible ones (see withMnemonics).
void keepMenuMnemonics(QWidget* window);

// One menu's visible items, captioned with their mnemonics.
void giveMnemonics(const QList<QAction*>& items);

} // namespace scrivo
