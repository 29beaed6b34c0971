// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace scrivo
{

enum class LayoutFormat;

// The words of one page of the engine's hOCR (ocrx_word elements' text) or
// ALTO (String elements' CONTENT), in document order.
QStringList layoutPageWords(LayoutFormat format, const QByteArray& pageText);

// The page with each word's text replaced by the one at its place in words;
// an empty one takes the word's element out (in ALTO with the space after
// it). Boxes and everything else stay. None when the page holds another
// number of words.
std::optional<QByteArray> replaceLayoutWords(LayoutFormat format, const QByteArray& pageText,
                                             const QStringList& words);

} // namespace scrivo
