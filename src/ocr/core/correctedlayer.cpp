// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/correctedlayer.h"

#include "ocr/core/layerwords.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace scrivo
{
namespace
{

// Reads every content stream of the page through a memory pipeline. The Buffer taken from the
// pipeline belongs to this function and is freed on return, after its bytes are copied.
QByteArray drawingOf(QPDFPageObjectHelper& page)
{
    Pl_Buffer buffer("text layer drawing");
    page.pipeContents(&buffer);
    std::unique_ptr<Buffer> bytes(buffer.getBuffer());
    return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()),
                      qsizetype(bytes->getSize()));
}

// Serialises the whole document into memory, with the same ownership of the taken Buffer as
// drawingOf.
QByteArray written(QPDF& pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    std::unique_ptr<Buffer> bytes(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()),
                      qsizetype(bytes->getSize()));
}

} // namespace

std::optional<QByteArray> correctedTextLayer(const QByteArray& layerPdf,
                                             const PageWordCorrector& corrector)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        // Unreadable or damaged input makes qpdf throw, and the catch below turns that into none.
        pdf.processMemoryFile("text layer", layerPdf.constData(), size_t(layerPdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // Only a one-page layer is accepted. Zero pages or several pages give none.
        if (pages.size() != 1)
            return std::nullopt;
        const QByteArray drawing = drawingOf(pages.front());
        const std::optional<QStringList> words = layerWords(drawing);
        if (!words)
            return std::nullopt;
        const std::optional<QStringList> corrected = corrector(*words);
        if (!corrected)
            return std::nullopt;
        // When the corrector changes no word, the input bytes are returned as they came, and no
        // rewrite takes place.
        if (*corrected == *words)
            return layerPdf;
        const std::optional<QByteArray> redrawn = replaceLayerWords(drawing, *corrected);
        if (!redrawn)
            return std::nullopt;
        // The page's contents become one new stream holding the redrawn drawing. The page's other
        // keys stay as they were.
        pages.front().getObjectHandle().replaceKey(
            "/Contents", QPDFObjectHandle::newStream(&pdf, redrawn->toStdString()));
        return written(pdf);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace scrivo
