// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// Ends this instance through the normal shutdown and starts executablePath
// afresh as it ends: directly, with no arguments and no shell. A start that
// fails is not reported; whatever was stored before is used by the next
// manual start.
void restartApplication(const QString& executablePath);

} // namespace scrivo
