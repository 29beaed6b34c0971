// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>

namespace scrivo
{

class TTesseractOCR4;

// The invisible text of the engine's last recognised page: a one-page PDF
// made by the engine's own PDF renderer in its text-only form (no picture;
// the words in the glyph-less font at their places). The page measures
// pixels at dpi (pixels * 72 / dpi points): pixels and dpi are those of the
// picture the engine recognised, whatever the page it will be laid over.
//
// Call it on the thread that makes the engine's calls, right after a
// completed recognition and before the engine takes another page. The
// engine's input image is replaced by a blank of the same size (its text and
// words stay), so take GetSourceImageBMP before if it is still wanted.
// Empty when the engine holds no recognised page, dpi is not positive, the
// renderer's font (pdf.ttf in the engine's trained-data folder) is missing
// or the renderer fails. Each call uses its own renderer and temporary
// folder: engines on different threads may call it at once.
QByteArray renderPdfTextLayer(TTesseractOCR4& engine, QSize pixels, int dpi);

} // namespace scrivo
