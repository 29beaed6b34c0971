// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/searchablepdf.h"

#include "common/core/error.h"
#include "common/core/translation.h"
#include "ocr/core/engine.h"
#include "ocr/core/onepagedocument.h"
#include "ocr/core/searchabledocument.h"
#include "ocr/core/searchablepicture.h"
#include "ocr/core/textlayerspacing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <qpdf/Buffer.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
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
    // There are 0.0254 metres to an inch: 11811 dots per metre gives 300 dpi.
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
    // Only 70 to 2400 dpi counts as a scan's resolution; 23622 dots per metre gives 600 and is
    // kept, while 1000 gives 25 and falls back to 300.
    return dpi >= kLowestScanDpi && dpi <= kHighestScanDpi ? dpi : kFallbackDpi;
}

namespace
{

QByteArray fontFolderOf(const QString& trainedDataFolder)
{
    // The font must lie directly in the trained data folder, with this exact name.
    const QString font = QDir(trainedDataFolder).filePath(QStringLiteral("pdf.ttf"));
    if (!QFileInfo(font).isReadable())
        throw ScrivoError(FormatText(
            TranslateText(QStringLiteral("The font of the invisible text is missing: %s")),
            {QDir::toNativeSeparators(font)}));
    // The renderer looks for its font right inside the folder it is given.
    return QFile::encodeName(QFileInfo(font).absolutePath());
}

// The renderer's page with its words spaced for viewers, as the text layers
// laid over the user's pages are (closeWordGaps). A page that cannot be
// rewritten stays as the renderer wrote it.
void spaceWords(const QString& file)
{
    // The rewrite goes to a file beside the original, so a failure leaves the renderer's page as
    // it was.
    const QString spaced = file + QStringLiteral(".spaced");
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(file).constData());
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            Pl_Buffer drawing("page drawing");
            // pipeContents gives the page's drawing as one decoded byte sequence, even when it
            // spans several content streams.
            page.pipeContents(&drawing);
            const std::unique_ptr<Buffer> bytes(drawing.getBuffer());
            const QByteArray words = closeWordGaps(QByteArray(
                reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize())));
            // The page now has one uncompressed content stream; it is compressed when the writer
            // writes it.
            page.getObjectHandle().replaceKey(
                "/Contents", QPDFObjectHandle::newStream(&pdf, words.toStdString()));
        }
        // The writer keeps the name until it writes.
        const QByteArray output = QFile::encodeName(spaced);
        QPDFWriter writer(pdf, output.constData());
        writer.setCompressStreams(true);
        writer.write();
    } catch (const std::exception&) {
        // Any partly written copy is dropped, and the original stays in place.
        QFile::remove(spaced);
        return;
    }
    // QFile::rename does not overwrite an existing file, so the original has to go first.
    QFile::remove(file);
    QFile::rename(spaced, file);
}

} // namespace

struct SearchablePdf::Pages {
    QByteArray fontFolder;
    QString title;
    QTemporaryDir dir;
    // The mutex guards only files; write reads dir, fontFolder and title and runs outside the
    // lock.
    mutable std::mutex mutex;
    // Keyed by place, so save takes the pages in place order, whatever order they finished in.
    std::map<int, QString> files;

    // The page as a one-page document of the renderer's; its file.
    QString write(TTesseractOCR4& engine, const QImage& picture, int place) const;
};

QString SearchablePdf::Pages::write(TTesseractOCR4& engine, const QImage& picture, int place) const
{
    // The renderer appends ".pdf" to the base name.
    const QString base = dir.filePath(QStringLiteral("page-%1").arg(place));
    // The same dpi sizes the picture for the renderer and is given to it, so the page's size in
    // points matches the picture.
    const int dpi = searchablePageDpi(picture);
    const bool written = writeOnePageDocument(
        TessPDFRendererCreate(QFile::encodeName(base).constData(), fontFolder.constData(), false),
        title.toUtf8(), engine, pixForSearchablePage(picture, dpi), dpi);
    if (!written)
        throw pageNotWritten();
    const QString file = base + QStringLiteral(".pdf");
    spaceWords(file);
    return file;
}

SearchablePdf::SearchablePdf(const QString& trainedDataFolder, const QString& title)
    : m_pages(std::make_unique<Pages>())
{
    m_pages->fontFolder = fontFolderOf(trainedDataFolder);
    m_pages->title = title;
    if (!m_pages->dir.isValid())
        throw cannotWriteFile(m_pages->dir.path());
}

SearchablePdf::~SearchablePdf() = default;

void SearchablePdf::addPage(TTesseractOCR4& engine, const QImage& picture)
{
    int place = 0;
    {
        std::lock_guard lock(m_pages->mutex);
        // The next place is one past the highest, not the count: with places 0 and 5 taken, it is
        // 6.
        place = m_pages->files.empty() ? 0 : m_pages->files.rbegin()->first + 1;
    }
    addPage(engine, picture, place);
}

void SearchablePdf::addPage(TTesseractOCR4& engine, const QImage& picture, int place)
{
    const QString file = m_pages->write(engine, picture, place);
    std::lock_guard lock(m_pages->mutex);
    // A page is recorded only once it has been written and spaced; a page that throws leaves no
    // entry.
    m_pages->files[place] = file;
}

int SearchablePdf::pageCount() const
{
    std::lock_guard lock(m_pages->mutex);
    return int(m_pages->files.size());
}

void SearchablePdf::save(const QString& path) const
{
    QList<SearchablePdfPage> pages;
    {
        std::lock_guard lock(m_pages->mutex);
        for (const auto& [place, file] : m_pages->files)
            pages << SearchablePdfPage::ofPdf(file, 0);
    }
    // An outcome that was not saved, because qpdf could not use one of the page files, is reported
    // in the same way as a page that could not be written.
    if (pages.isEmpty() || !writeSearchablePdf(path, pages, m_pages->title).saved)
        throw pageNotWritten();
}

} // namespace scrivo
