// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

struct Pix;

namespace tesseract
{
class TessResultRenderer;
}

namespace scrivo
{

class TTesseractOCR4;

// One of the engine's result renderers writing a document page by page into
// a private temporary folder, so memory does not grow with the pages; the
// folder goes with the object. Saving replaces the target atomically.
class RendererOutput
{
public:
    // makeRenderer gets the base name inside the private folder (the renderer
    // appends extension, e.g. ".hocr") and the document's title goes to
    // BeginDocument. Throws ScrivoError when no renderer can start.
    using RendererFactory = std::function<tesseract::TessResultRenderer*(const QByteArray& base)>;
    RendererOutput(const RendererFactory& makeRenderer, const QString& extension,
                   const QString& title);
    ~RendererOutput();
    RendererOutput(const RendererOutput&) = delete;
    RendererOutput& operator=(const RendererOutput&) = delete;

    // Adds engine's last recognised page with picture (taken over) at ppi.
    // Throws ScrivoError when the engine holds no recognised page, the
    // document is complete or the renderer fails; a failed renderer may have
    // written half a page, so no page can follow.
    void addPage(TTesseractOCR4& engine, Pix* picture, int ppi);
    int pageCount() const { return m_pages; }
    // Completes the document and replaces path with it atomically; can be
    // called again for another file. Throws ScrivoError when there are no
    // pages or the file cannot be written; an earlier file then stays.
    void save(const QString& path);

private:
    void complete();

    QTemporaryDir m_dir;
    QString m_renderedPath;
    tesseract::TessResultRenderer* m_renderer = nullptr;
    int m_pages = 0;
    bool m_failed = false;
};

} // namespace scrivo
