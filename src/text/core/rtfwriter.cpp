// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/core/documenttext.h"
#include "text/core/wordformats.h"

namespace scrivo
{

namespace
{

// Arial is font 0; \fs counts half-points, so 24 is 12 pt.
constexpr char kRtfHeader[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
                              "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
                              "\\pard\\plain\\f0\\fs24 ";

void appendRtfChar(QByteArray& out, char16_t c)
{
    if (c == u'\\' || c == u'{' || c == u'}') {
        out.append('\\').append(static_cast<char>(c));
    } else if (c == u'\t') {
        out.append("\\tab ");
    } else if (c >= 0x20 && c < 0x7F) {
        out.append(static_cast<char>(c));
    } else {
        // The RTF reader takes N as a signed 16-bit number and skips the
        // one fallback character after it (\uc1).
        out.append("\\u").append(QByteArray::number(static_cast<int>(static_cast<qint16>(c))));
        out.append('?');
    }
}

} // namespace

QByteArray buildRtfDocument(const QStringList& lines)
{
    QByteArray out(kRtfHeader);
    for (const QString& line : lines) {
        for (const QChar c : documentSafeText(line))
            appendRtfChar(out, c.unicode());
        out.append("\\par\n");
    }
    out.append("}\n");
    return out;
}

} // namespace scrivo
