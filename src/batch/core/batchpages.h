// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/pagemapping.h"
#include "ocr/core/layoutplacement.h"
#include "ocr/core/pagepipeline.h"
#include "ocr/core/searchabledocument.h"

#include <QList>
#include <QStringList>
#include <mutex>
#include <vector>

namespace scrivo
{

class TTesseractOCR4;

// A batch's pages for its searchable PDF: each queued page as the user has
// it (a PDF page or a picture file) and, once recognised, the engine's text
// layer with the way the recognised picture lies over that page. The
// pipeline's workers fill it; the layers are small, the pages are read again
// only when the document is written.
class BatchPages
{
public:
    // The queue's pages in order. toolPages maps a page picture written by
    // the page tools to its PDF and 0-based page, so the user's own page is
    // kept rather than the tool's drawing.
    struct ToolPage {
        QString pdf;
        int page = 0;
    };
    BatchPages(const std::vector<PageSource>& sources,
               const std::map<QString, ToolPage>& toolPages = {});

    // The preparation step with "Clean Up Pages Automatically": the engine
    // reads the cleaned copy and the words' boxes come back onto the loaded
    // picture. Any thread.
    PreparedPage cleanUp(const QImage& picture, int ppi, int index);
    // The renderers' step: keeps the text layer of the page the engine has
    // just recognised. Any thread, while the engine holds the page.
    void addLayer(TTesseractOCR4& engine, const QImage& picture, int ppi, int index);
    // Where the picture the engine has just read (at ppi) lies on the page
    // as the user has it, for the layout documents: through the clean-up
    // and the shrinking on loading, onto the picture file's own pixels.
    // Any thread; before or after addLayer.
    LayoutPlacement layoutPlacement(int index, const QImage& picture, int ppi) const;
    // The page is kept as it is, with the text it already carries.
    void keepAsItIs(int index);

    // Yes when a page has a text layer or kept its own text.
    bool hasText() const;
    // Every queued page in order; those not recognised have no layer.
    QList<SearchablePdfPage> pages() const;

private:
    struct Placement {
        // The clean-up's way back, and its nearest matrix (the text layer
        // is laid over the page by one matrix).
        PageMapping mapping;
        QTransform toLoaded;
        QSize recognised;
        QSize loaded;
        int loadedPpi = 0;
    };
    mutable std::mutex m_mutex;
    QList<SearchablePdfPage> m_pages;
    std::vector<Placement> m_placements;
    std::vector<bool> m_kept;
    // What the layout documents call each page's picture.
    QStringList m_names;
};

// A picture file's size as it is shown: upright by its orientation tag.
QSize uprightPictureSize(const QString& file);

// The loaded picture's resolution carried to the picture file's own size
// (the loaded one may be shrunk); 0 when it is not known.
int pictureFileDpi(const QString& file, QSize loaded, int loadedPpi);

} // namespace scrivo
