// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

namespace scrivo
{

// The application-wide pointer, one setting at a time as a desktop's screen
// cursor is: a new shape replaces the previous one, and the default shape
// removes it.
void setScreenCursor(Qt::CursorShape shape);

} // namespace scrivo
