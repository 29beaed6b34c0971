// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <memory>

namespace scrivo
{

class TTesseractOCR4;

// The resolution a recognised picture is placed at on its PDF page: the one
// it records, or 300 dpi when it records none (Qt's default) or one no scan
// has (below 70 or above 2400 dpi).
int searchablePageDpi(const QImage& picture);

// A searchable PDF in the making: the recognised pictures, one page each,
// with the engine's words laid invisibly over them by the engine's own PDF
// renderer. Pages may come in any order and from several engines at once,
// each at its place; each is written as a one-page document to a private
// temporary folder, so memory does not grow with the pages, and they are
// put together when saved. The folder goes when the object does. Bi-level
// pictures are stored losslessly (CCITT G4), grey and colour ones as JPEG.
class SearchablePdf
{
public:
    // trainedDataFolder must hold the renderer's font "pdf.ttf". Throws
    // ScrivoError when the font is missing or no temporary folder can be
    // made.
    SearchablePdf(const QString& trainedDataFolder, const QString& title);
    ~SearchablePdf();
    SearchablePdf(const SearchablePdf&) = delete;
    SearchablePdf& operator=(const SearchablePdf&) = delete;

    // Adds engine's last recognised page at place (0-based; a place added
    // again is replaced), or after the last place added; picture is what it
    // recognised (same size), placed at searchablePageDpi. Any thread, for
    // the engine's own. Throws ScrivoError when the engine holds no
    // recognised page or the page cannot be written.
    void addPage(TTesseractOCR4& engine, const QImage& picture, int place);
    void addPage(TTesseractOCR4& engine, const QImage& picture);
    int pageCount() const;

    // The pages in the order of their places, as one document replacing the
    // file at path atomically. Throws ScrivoError when there are no pages or
    // the file cannot be written; an earlier file at path is then left as
    // it was.
    void save(const QString& path) const;

private:
    struct Pages;
    std::unique_ptr<Pages> m_pages;
};

} // namespace scrivo
