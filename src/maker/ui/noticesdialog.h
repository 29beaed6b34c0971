// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace scrivo
{

// Shows the licence and the third-party notices that ship in licencesFolder
// in a modal, read-only dialog. False (nothing shown) when the notices
// cannot be read there.
bool showNotices(QWidget* parent, const QString& licencesFolder);

} // namespace scrivo
