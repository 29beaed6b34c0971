// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/documenttext.h"

namespace scrivo
{

namespace
{

// U+FFFD, the Unicode replacement character, stands in for each code unit that cannot be kept as
// it is.
constexpr char16_t kReplacement = 0xFFFD;

bool isDroppedControl(char16_t c)
{
    // Tab is the only C0 control kept; every other code below 0x20, LF and CR included, is dropped
    // rather than replaced.
    return c < 0x20 && c != u'\t';
}

} // namespace

QString documentSafeText(const QString& line)
{
    QString safe;
    safe.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line.at(i).unicode();
        // A high surrogate directly followed by a low one is a valid pair: both units are copied,
        // and i steps onto the low half so the loop's increment moves past the pair.
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            safe.append(line.at(i));
            safe.append(line.at(++i));
        } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            safe.append(QChar(kReplacement));
        } else if (!isDroppedControl(c)) {
            safe.append(QChar(c));
        }
    }
    return safe;
}

} // namespace scrivo
