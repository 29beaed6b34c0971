// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <optional>

namespace scrivo
{

// What the recognised words of one page become (one entry per word, empty:
// deleted), or none when they cannot be matched with the recognised text.
using PageWordCorrector = std::function<std::optional<QStringList>(const QStringList&)>;

// A text layer (renderPdfTextLayer's one-page PDF) whose words are those
// corrector makes of its words, each in its old box (replaceLayerWords).
// None when the layer cannot be read or corrector does not match its words:
// the layer is then kept as it was recognised.
std::optional<QByteArray> correctedTextLayer(const QByteArray& layerPdf,
                                             const PageWordCorrector& corrector);

} // namespace scrivo
