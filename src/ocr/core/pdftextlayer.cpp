// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/pdftextlayer.h"

#include "ocr/core/engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <leptonica/allheaders.h>
#include <memory>
#include <tesseract/capi.h>

namespace scrivo
{
namespace
{

// The renderer frees itself when the text layer is done or abandoned.
struct RendererDeleter {
    void operator()(TessResultRenderer* renderer) const { TessDeleteResultRenderer(renderer); }
};
using RendererPtr = std::unique_ptr<TessResultRenderer, RendererDeleter>;

} // namespace

QByteArray renderPdfTextLayer(TTesseractOCR4& engine, QSize pixels, int dpi)
{
    if (!engine.HasRecognisedPage() || pixels.isEmpty() || dpi <= 0)
        return {};
    const QString fontFolder = QFileInfo(engine.DataPath()).absoluteFilePath();
    if (!QFileInfo(QDir(fontFolder).filePath(QStringLiteral("pdf.ttf"))).isReadable())
        return {};
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    // The renderer appends ".pdf" to the base name.
    const QByteArray base = QFile::encodeName(dir.filePath(QStringLiteral("layer")));
    RendererPtr renderer(
        TessPDFRendererCreate(base.constData(), QFile::encodeName(fontFolder).constData(), true));
    if (!renderer || !TessResultRendererBeginDocument(renderer.get(), ""))
        return {};
    // The text-only renderer reads no pixel, only the picture's size: a blank
    // 1-bit picture of that size keeps the engine's memory small.
    Pix* blank = pixCreate(pixels.width(), pixels.height(), 1);
    if (!blank || !engine.AddRecognisedPage(renderer.get(), blank, dpi))
        return {};
    const bool ended = TessResultRendererEndDocument(renderer.get());
    // Deleting the renderer closes its file; only then is every byte there.
    renderer.reset();
    QFile layer(dir.filePath(QStringLiteral("layer.pdf")));
    if (!ended || !layer.open(QIODevice::ReadOnly))
        return {};
    return layer.readAll();
}

} // namespace scrivo
