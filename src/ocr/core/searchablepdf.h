// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/rendereroutput.h"

#include <QImage>
#include <QString>

namespace scrivo
{

class TTesseractOCR4;

// The resolution a recognised picture is placed at on its PDF page: the one
// it records, or 300 dpi when it records none (Qt's default) or one no scan
// has (below 70 or above 2400 dpi).
int searchablePageDpi(const QImage& picture);

// A searchable PDF in the making: the recognised pictures, one page each,
// with the engine's words laid invisibly over them by the engine's own PDF
// renderer. Pages are written to a private temporary file as they are added,
// so memory does not grow with the pages; the file goes when the object does.
// Bi-level pictures are stored losslessly (CCITT G4), grey and colour ones as
// JPEG.
class SearchablePdf
{
public:
    // trainedDataFolder must hold the renderer's font "pdf.ttf". Throws
    // ScrivoError when the font is missing or no temporary file can be made.
    SearchablePdf(const QString& trainedDataFolder, const QString& title);
    SearchablePdf(const SearchablePdf&) = delete;
    SearchablePdf& operator=(const SearchablePdf&) = delete;

    // Adds engine's last recognised page; picture is what it recognised
    // (same size), placed at searchablePageDpi. Throws ScrivoError when the
    // engine holds no recognised page, the document is already complete or
    // the page cannot be written.
    void addPage(TTesseractOCR4& engine, const QImage& picture);
    int pageCount() const { return m_output.pageCount(); }

    // Completes the document (no pages can follow) and replaces the file at
    // path with it atomically. Can be called again for another file. Throws
    // ScrivoError when there are no pages or the file cannot be written; an
    // earlier file at path is then left as it was.
    void save(const QString& path) { m_output.save(path); }

private:
    RendererOutput m_output;
};

} // namespace scrivo
