// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/rendereroutput.h"

#include "common/core/atomicfile.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/engine.h"

#include <QDir>
#include <QFile>
#include <leptonica/allheaders.h>
#include <tesseract/capi.h>

namespace scrivo
{
namespace
{

ScrivoError pageNotWritten()
{
    return ScrivoError(
        TranslateText(QStringLiteral("The recognised page could not be added to the document.")));
}

ScrivoError cannotWrite(const QString& path)
{
    return ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot write the file %s")),
                                  {QDir::toNativeSeparators(path)}));
}

} // namespace

RendererOutput::RendererOutput(const RendererFactory& makeRenderer, const QString& extension,
                               const QString& title)
{
    // m_dir is created before this body runs; an invalid folder means nothing can be rendered.
    if (!m_dir.isValid())
        throw cannotWrite(m_dir.path());
    const QString base = m_dir.filePath(QStringLiteral("document"));
    m_renderedPath = base + extension;
    // The renderer gets the base name without extension and writes to base plus extension, which
    // is m_renderedPath.
    m_renderer = makeRenderer(QFile::encodeName(base));
    if (!m_renderer || !TessResultRendererBeginDocument(m_renderer, title.toUtf8().constData()))
        throw cannotWrite(m_renderedPath);
}

RendererOutput::~RendererOutput()
{
    TessDeleteResultRenderer(m_renderer);
}

void RendererOutput::addPage(TTesseractOCR4& engine, Pix* picture, int ppi)
{
    // The picture was taken over, so it is freed here before the throw; on the path below it goes
    // to the engine.
    if (!m_renderer || m_failed || !engine.HasRecognisedPage()) {
        pixDestroy(&picture);
        throw pageNotWritten();
    }
    if (!engine.AddRecognisedPage(m_renderer, picture, ppi)) {
        // A renderer that failed mid-page may have left a half-written page, so every later
        // addPage and save refuses.
        m_failed = true;
        throw pageNotWritten();
    }
    ++m_pages;
}

void RendererOutput::save(const QString& path)
{
    if (m_pages == 0 || m_failed)
        throw pageNotWritten();
    // Only the first save ends the document; a later save finds m_renderer null and copies the
    // same finished file again.
    complete();
    QFile rendered(m_renderedPath);
    if (!rendered.open(QIODevice::ReadOnly))
        throw cannotWrite(path);
    // The whole rendered file is read into memory before it replaces path.
    replaceFileAtomically(path, rendered.readAll());
}

void RendererOutput::complete()
{
    if (!m_renderer)
        return;
    // The document must be ended before the renderer is deleted.
    const bool ended = TessResultRendererEndDocument(m_renderer);
    // Deleting the renderer closes its file; only then is every byte there.
    TessDeleteResultRenderer(m_renderer);
    m_renderer = nullptr;
    // m_renderer is already null here, so a later call returns early, and m_failed makes save
    // throw.
    if (!ended) {
        m_failed = true;
        throw pageNotWritten();
    }
}

} // namespace scrivo
