// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace scrivo
{

// The words of a text layer's drawing (renderPdfTextLayer's page): each
// text-showing operator is one word, its glyphs the word's UTF-16 code
// units in the glyph-less font, followed by a space unless it ends its line.
// None when the drawing cannot be read or a word's glyphs are not text.
std::optional<QStringList> layerWords(const QByteArray& contentStream);

// The drawing with each word replaced by the one at its place in words (an
// empty one is taken out), in the same place and size: a word that gains
// or loses letters is narrowed or widened by its horizontal scaling to span
// what the old one did. Everything else stays as it was. None when the
// drawing cannot be read or holds another number of words.
std::optional<QByteArray> replaceLayerWords(const QByteArray& contentStream,
                                            const QStringList& words);

} // namespace scrivo
