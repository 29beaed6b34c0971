// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace scrivo
{

// The start of every web search address: the result page of the default
// search engine, over https, waiting for the encoded query.
QString webSearchPrefix();

// The query text for the search address: blanks and control characters
// (code 32 and below) trimmed from both ends, each CR turned into a blank,
// then A-Z a-z 0-9 ! $ ' ( ) * - . _ @ kept, a blank written as "+", every
// character above U+007F written as the "%XX" bytes of its UTF-8 form (a
// surrogate pair as one 4-byte sequence, a lone surrogate as U+FFFD), and
// every other character as "%XX" of its code. Empty for a blank text.
QString encodeSearchQuery(const QString& text);

// The whole search address for text, or an empty string for a blank text.
QString webSearchAddress(const QString& text);

// Opens the web search for text in the desktop's browser. A blank text
// opens nothing; no error ever leaves this function. Returns the address
// when no browser took it (empty when it was opened or there was nothing to
// open).
QString SearchWeb(const QString& text);

} // namespace scrivo
