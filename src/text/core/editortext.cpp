// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/editortext.h"

namespace scrivo
{

namespace
{

constexpr QChar kCr = u'\r';
constexpr QChar kLf = u'\n';
constexpr QChar kLineSeparator = QChar(0x2028);

// Length of the line break starting at text[i], 0 when there is none.
qsizetype breakLengthAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    // A CR directly followed by LF is one break of length 2, so "a\r\nb" gives two lines, not
    // three.
    if (c == kCr)
        return (i + 1 < text.size() && text.at(i + 1) == kLf) ? 2 : 1;
    return (c == kLf || c == kLineSeparator) ? 1 : 0;
}

} // namespace

QStringList splitEditorLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = breakLengthAt(text, i);
        if (len == 0) {
            ++i;
            continue;
        }
        // The line is the text from start up to the break, without the break characters.
        lines.append(text.mid(start, i - start));
        i += len;
        start = i;
    }
    // Text after the last break is a line only when non-empty: "a\n" gives ["a"] while "a\n\nb"
    // gives ["a", "", "b"].
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QString platformLineBreak()
{
    return QStringLiteral("\n");
}

QString lineBreakConvention(const QString& text)
{
    // U+2028 wins over any CR or LF in the same text.
    if (text.contains(kLineSeparator))
        return QString(kLineSeparator);
    const bool hasCr = text.contains(kCr);
    const bool hasLf = text.contains(kLf);
    if (hasCr && !hasLf)
        return QStringLiteral("\r");
    if (hasLf && !hasCr)
        return QStringLiteral("\n");
    // Reached whenever both CR and LF occur, whether or not they form pairs.
    if (hasCr && hasLf)
        return QStringLiteral("\r\n");
    return platformLineBreak();
}

} // namespace scrivo
