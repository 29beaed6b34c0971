// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/rendereroutput.h"

#include <QImage>
#include <QString>
#include <memory>

namespace scrivo
{

class TTesseractOCR4;

// The layout formats of digitisation tools: words with their places.
enum class LayoutFormat { Hocr, Alto };

// An hOCR or ALTO XML document in the making, written by the engine's own
// renderers: one page per recognised page, in the order they are added. Like
// a searchable PDF it holds the text as recognised.
class LayoutDocument
{
public:
    // Throws ScrivoError when no temporary file can be made.
    LayoutDocument(LayoutFormat format, const QString& title);

    // Adds engine's last recognised page; picture is what it read, at ppi
    // (0: unknown). Throws ScrivoError as RendererOutput::addPage does.
    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi);
    int pageCount() const { return m_output.pageCount(); }
    // Atomic, as RendererOutput::save.
    void save(const QString& path) { m_output.save(path); }

private:
    RendererOutput m_output;
};

// Both layout documents of one run, made page by page together. A document
// that cannot be made or fails is dropped with the reason; the other goes on.
class LayoutDocuments
{
public:
    LayoutDocuments() = default;
    explicit LayoutDocuments(const QString& title);

    void addPage(TTesseractOCR4& engine, const QImage& picture, int ppi);
    // Null when the document failed (see error) or none was made.
    LayoutDocument* document(LayoutFormat format) const;
    const QString& error() const { return m_error; }

private:
    std::unique_ptr<LayoutDocument>& slot(LayoutFormat format);

    std::unique_ptr<LayoutDocument> m_hocr;
    std::unique_ptr<LayoutDocument> m_alto;
    QString m_error;
};

} // namespace scrivo
