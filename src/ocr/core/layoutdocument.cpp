// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/layoutdocument.h"

#include "common/core/error.h"

#include <leptonica/allheaders.h>
#include <tesseract/capi.h>

namespace scrivo
{
namespace
{

RendererOutput::RendererFactory factoryFor(LayoutFormat format)
{
    if (format == LayoutFormat::Hocr)
        return [](const QByteArray& base) { return TessHOcrRendererCreate(base.constData()); };
    return [](const QByteArray& base) { return TessAltoRendererCreate(base.constData()); };
}

QString extensionOf(LayoutFormat format)
{
    return format == LayoutFormat::Hocr ? QStringLiteral(".hocr") : QStringLiteral(".xml");
}

} // namespace

LayoutDocument::LayoutDocument(LayoutFormat format, const QString& title)
    : m_output(factoryFor(format), extensionOf(format), title)
{
}

void LayoutDocument::addPage(TTesseractOCR4& engine, const QImage& picture, int ppi)
{
    // The renderers read the page's size and resolution, never its pixels: a
    // blank 1-bit picture of that size spares copying a large page.
    Pix* page = picture.isNull() ? nullptr : pixCreate(picture.width(), picture.height(), 1);
    if (page)
        pixSetResolution(page, ppi, ppi);
    m_output.addPage(engine, page, ppi);
}

LayoutDocuments::LayoutDocuments(const QString& title)
{
    for (const LayoutFormat format : {LayoutFormat::Hocr, LayoutFormat::Alto}) {
        try {
            slot(format) = std::make_unique<LayoutDocument>(format, title);
        } catch (const ScrivoError& failure) {
            m_error = failure.message();
        }
    }
}

void LayoutDocuments::addPage(TTesseractOCR4& engine, const QImage& picture, int ppi)
{
    for (const LayoutFormat format : {LayoutFormat::Hocr, LayoutFormat::Alto}) {
        std::unique_ptr<LayoutDocument>& document = slot(format);
        if (!document)
            continue;
        try {
            document->addPage(engine, picture, ppi);
        } catch (const ScrivoError& failure) {
            document.reset();
            m_error = failure.message();
        }
    }
}

LayoutDocument* LayoutDocuments::document(LayoutFormat format) const
{
    return format == LayoutFormat::Hocr ? m_hocr.get() : m_alto.get();
}

std::unique_ptr<LayoutDocument>& LayoutDocuments::slot(LayoutFormat format)
{
    return format == LayoutFormat::Hocr ? m_hocr : m_alto;
}

} // namespace scrivo
