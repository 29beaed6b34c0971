// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>

namespace scrivo
{

// The main window's size at its first start (no place remembered yet): a
// good share of the screen's available area (three fifths of its width,
// three quarters of its height), so the picture, the text and the status
// messages have room; never smaller than the window's own smallest useful
// size, and never larger than the available area.
QSize firstWindowSize(const QSize& available, const QSize& smallest);

} // namespace scrivo
