// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/searchablepdf.h"

#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/engine.h"
#include "ocr/core/searchablepicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <tesseract/capi.h>

namespace scrivo
{
namespace
{

constexpr int kFallbackDpi = 300;
constexpr int kLowestScanDpi = 70;
constexpr int kHighestScanDpi = 2400;

int dotsPerMeterToDpi(int dotsPerMeter)
{
    return int(std::lround(dotsPerMeter * 0.0254));
}

} // namespace

int searchablePageDpi(const QImage& picture)
{
    // Qt gives every picture whose file records no resolution the same
    // default; that is no statement about the scan.
    const int unrecorded = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterY();
    if (picture.dotsPerMeterY() == unrecorded)
        return kFallbackDpi;
    const int dpi = dotsPerMeterToDpi(picture.dotsPerMeterY());
    return dpi >= kLowestScanDpi && dpi <= kHighestScanDpi ? dpi : kFallbackDpi;
}

namespace
{

RendererOutput::RendererFactory pdfRenderer(const QString& trainedDataFolder)
{
    const QString font = QDir(trainedDataFolder).filePath(QStringLiteral("pdf.ttf"));
    if (!QFileInfo(font).isReadable())
        throw ScrivoError(FormatText(
            TranslateText(QStringLiteral("The font of the invisible text is missing: %s")),
            {QDir::toNativeSeparators(font)}));
    // The renderer looks for its font right inside the folder it is given.
    const QByteArray folder = QFile::encodeName(QFileInfo(font).absolutePath());
    return [folder](const QByteArray& base) {
        return TessPDFRendererCreate(base.constData(), folder.constData(), false);
    };
}

} // namespace

SearchablePdf::SearchablePdf(const QString& trainedDataFolder, const QString& title)
    : m_output(pdfRenderer(trainedDataFolder), QStringLiteral(".pdf"), title)
{
}

void SearchablePdf::addPage(TTesseractOCR4& engine, const QImage& picture)
{
    const int dpi = searchablePageDpi(picture);
    m_output.addPage(engine, pixForSearchablePage(picture, dpi), dpi);
}

} // namespace scrivo
