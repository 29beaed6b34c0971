// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace scrivo
{

// The engine's text layer places every word in its box on the page, so the
// room between two words is their gap on paper. In a justified line, or a
// line the engine read across a narrow gutter, that gap is wider than what
// viewers take for a column break: search, copy and pdftotext, which order
// text by where it lies, cut such a line into pieces and read the pieces out
// of the engine's order. This stretches each word but a line's last (its
// horizontal scaling, Tz) until the gap to the next word is an ordinary
// word space, so every line the engine found reads as one line. The words'
// starts, lines and text stay as they are.
//
// contentStream is the drawing of one text layer page; anything it does not
// recognise as the engine's word layout is passed through unchanged, and a
// stream that cannot be read comes back as it was.
QByteArray closeWordGaps(const QByteArray& contentStream);

} // namespace scrivo
