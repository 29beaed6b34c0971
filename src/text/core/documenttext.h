// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// A line made safe for a word-processor document: tabs and every character
// XML 1.0 allows stay; other control characters are dropped; a lone
// surrogate or the non-characters U+FFFE and U+FFFF become U+FFFD.
QString documentSafeText(const QString& line);

} // namespace scrivo
