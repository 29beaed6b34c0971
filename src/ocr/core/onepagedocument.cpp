// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/onepagedocument.h"

#include "common/core/translation.h"
#include "ocr/core/engine.h"

#include <QDir>
#include <leptonica/allheaders.h>
#include <memory>
#include <tesseract/capi.h>

namespace scrivo
{

ScrivoError pageNotWritten()
{
    return ScrivoError(
        TranslateText(QStringLiteral("The recognised page could not be added to the document.")));
}

ScrivoError cannotWriteFile(const QString& path)
{
    return ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot write the file %s")),
                                  {QDir::toNativeSeparators(path)}));
}

bool writeOnePageDocument(tesseract::TessResultRenderer* renderer, const QByteArray& title,
                          TTesseractOCR4& engine, Pix* picture, int ppi)
{
    // Owning the renderer through unique_ptr deletes it on each return path, the failing ones
    // included.
    const auto release = [](TessResultRenderer* r) { TessDeleteResultRenderer(r); };
    std::unique_ptr<TessResultRenderer, decltype(release)> owned(renderer, release);
    if (!owned || !TessResultRendererBeginDocument(owned.get(), title.constData())) {
        // On this path the picture never reaches AddRecognisedPage, so it is freed here to keep
        // the take-over promise.
        pixDestroy(&picture);
        return false;
    }
    // && short-circuits: the document is ended only when the page was added.
    return engine.AddRecognisedPage(owned.get(), picture, ppi) &&
           TessResultRendererEndDocument(owned.get());
}

} // namespace scrivo
