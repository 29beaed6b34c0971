// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/pdftextlayer.h"

#include "ocr/core/engine.h"
#include "ocr/core/onepagedocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <leptonica/allheaders.h>
#include <tesseract/capi.h>

namespace scrivo
{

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
    // The renderer appends ".pdf" to the base name. The text-only renderer
    // reads no pixel, only the picture's size: a blank 1-bit picture of that
    // size keeps the engine's memory small.
    const QByteArray base = QFile::encodeName(dir.filePath(QStringLiteral("layer")));
    const bool ended = writeOnePageDocument(
        TessPDFRendererCreate(base.constData(), QFile::encodeName(fontFolder).constData(), true),
        QByteArray(), engine, pixCreate(pixels.width(), pixels.height(), 1), dpi);
    QFile layer(dir.filePath(QStringLiteral("layer.pdf")));
    if (!ended || !layer.open(QIODevice::ReadOnly))
        return {};
    return layer.readAll();
}

} // namespace scrivo
