#include "ocr/core/layoutdocument.h"

#include "ocr/core/enginepicture.h"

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
    // The renderers take the page's size and resolution from the picture.
    m_output.addPage(engine, pixFromPicture(picture, ppi), ppi);
}

} // namespace scrivo
