#include "ocr/core/searchablepdf.h"

#include "common/core/atomicfile.h"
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

ScrivoError pageNotWritten()
{
    return ScrivoError(
        TranslateText(QStringLiteral("The recognised page could not be added to the PDF.")));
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

SearchablePdf::SearchablePdf(const QString& trainedDataFolder, const QString& title)
{
    const QString font = QDir(trainedDataFolder).filePath(QStringLiteral("pdf.ttf"));
    if (!QFileInfo(font).isReadable())
        throw ScrivoError(FormatText(
            TranslateText(QStringLiteral("The font of the invisible text is missing: %s")),
            {QDir::toNativeSeparators(font)}));
    if (!m_dir.isValid())
        throw ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot write the file %s")),
                                     {QDir::toNativeSeparators(m_dir.path())}));
    // The renderer appends ".pdf" to the base name and looks for its font
    // right inside the folder it is given.
    const QByteArray base = QFile::encodeName(m_dir.filePath(QStringLiteral("page")));
    const QByteArray folder = QFile::encodeName(QFileInfo(font).absolutePath());
    m_renderer = TessPDFRendererCreate(base.constData(), folder.constData(), false);
    if (!m_renderer || !TessResultRendererBeginDocument(m_renderer, title.toUtf8().constData()))
        throw ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot write the file %s")),
                                     {QDir::toNativeSeparators(renderedPath())}));
}

SearchablePdf::~SearchablePdf()
{
    TessDeleteResultRenderer(m_renderer);
}

void SearchablePdf::addPage(TTesseractOCR4& engine, const QImage& picture)
{
    if (!m_renderer || m_failed || !engine.HasRecognisedPage())
        throw pageNotWritten();
    const int dpi = searchablePageDpi(picture);
    // A renderer that failed may have written half a page: the document is
    // damaged and no page may follow.
    if (!engine.AddRecognisedPage(m_renderer, pixForSearchablePage(picture, dpi), dpi)) {
        m_failed = true;
        throw pageNotWritten();
    }
    ++m_pages;
}

void SearchablePdf::save(const QString& path)
{
    if (m_pages == 0 || m_failed)
        throw pageNotWritten();
    complete();
    QFile rendered(renderedPath());
    if (!rendered.open(QIODevice::ReadOnly))
        throw ScrivoError(FormatText(TranslateText(QStringLiteral("Cannot write the file %s")),
                                     {QDir::toNativeSeparators(path)}));
    replaceFileAtomically(path, rendered.readAll());
}

void SearchablePdf::complete()
{
    if (!m_renderer)
        return;
    const bool ended = TessResultRendererEndDocument(m_renderer);
    // Deleting the renderer closes its file; only then is every byte there.
    TessDeleteResultRenderer(m_renderer);
    m_renderer = nullptr;
    if (!ended) {
        m_failed = true;
        throw pageNotWritten();
    }
}

QString SearchablePdf::renderedPath() const
{
    return m_dir.filePath(QStringLiteral("page.pdf"));
}

} // namespace scrivo
