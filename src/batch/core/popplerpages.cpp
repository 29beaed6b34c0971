// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/popplerpages.h"

#include "batch/core/pagefiles.h"
#include "common/core/translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <poppler-qt6.h>
#include <thread>
#include <vector>

namespace scrivo
{
namespace
{

// Larger pages are drawn at a lower resolution: a picture that size would
// pass Qt's own limit for one picture, and the engine's memory with it.
constexpr qint64 kMaxPagePixels = 64LL * 1024 * 1024;
constexpr int kMinUsefulDpi = 36;

// Qt's PNG writer turns quality q into zlib level (100 - q) * 9 / 91.
constexpr int kFastPngQuality = 80;

// Poppler prints every problem of a damaged file; a file that cannot be
// read shows 0 pages instead.
void quietPoppler(const QString&, const QVariant&) {}

// The document opened with password (as user or owner password); null with
// the reason when it cannot be read.
std::unique_ptr<Poppler::Document> openDocument(const QString& pdf, const QByteArray& password = {},
                                                PdfProblem* problem = nullptr)
{
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(quietPoppler, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf, password, password);
    const PdfProblem found = !document              ? PdfProblem::Damaged
                             : document->isLocked() ? PdfProblem::NeedsPassword
                                                    : PdfProblem::None;
    if (problem)
        *problem = found;
    if (found != PdfProblem::None)
        return nullptr;
    return document;
}

// Lays a premultiplied picture on opaque white, in place.
void layOnWhite(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int rest = 255 - qAlpha(p);
            line[x] = qRgba(qRed(p) + rest, qGreen(p) + rest, qBlue(p) + rest, 255);
        }
    }
}

bool isGrey(const QImage& opaque)
{
    for (int y = 0; y < opaque.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(opaque.constScanLine(y));
        for (int x = 0; x < opaque.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    }
    return true;
}

QString pageProblem(const QString& format, int page, const QString& pdf)
{
    return FormatText(format, {QString::number(page), QDir::toNativeSeparators(pdf)});
}

QString tooLargeProblem(int page, const QString& pdf)
{
    return pageProblem(
        TranslateText(QStringLiteral(
            "Page %s of %s is too large to be drawn at a resolution at which it can be read.")),
        page, pdf);
}

bool fitsPixelLimit(QSize size)
{
    return !size.isEmpty() && qint64(size.width()) * size.height() <= kMaxPagePixels;
}

// Draws one page; a null picture when the page cannot be drawn.
QImage drawPage(const Poppler::Page& page, int requestedDpi)
{
    const int dpi = pageDrawingDpi(page.pageSizeF(), requestedDpi);
    const QSize size = pageImageSize(page.pageSizeF(), dpi);
    if (dpi <= 0 || !fitsPixelLimit(size))
        return QImage();
    QImage image = page.renderToImage(dpi, dpi, 0, 0, size.width(), size.height());
    if (image.isNull())
        return image;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (!hasSeeThroughArea(image)) {
        layOnWhite(image);
        // Most pages are black text on white: a quarter of the pixels to
        // compress here and to decode again when the page is read.
        if (isGrey(image))
            image.convertTo(QImage::Format_Grayscale8);
    }
    // Straight alpha for the file; opaque pixels are unchanged by this.
    if (image.hasAlphaChannel())
        image.convertTo(QImage::Format_ARGB32);
    // The file records the resolution, so that the page keeps its size
    // wherever the picture is placed again (a searchable PDF).
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// Why a page gave no picture: too large for any readable resolution, or
// Poppler could not draw it.
QString drawingProblem(const Poppler::Page* page, int dpi, int number, const QString& pdf)
{
    if (page && !pageImageSize(page->pageSizeF(), dpi).isEmpty() &&
        pageDrawingDpi(page->pageSizeF(), dpi) == 0)
        return tooLargeProblem(number, pdf);
    return pageProblem(TranslateText(QStringLiteral("Page %s of %s cannot be drawn.")), number,
                       pdf);
}

// What happened to one page.
struct PageOutcome {
    bool written = false;
    bool stopsRun = false; // the picture could not be saved: later pages are not drawn
    QString problem;
};

// One rendering shared by its threads: each takes the next page in order.
struct RenderTask {
    const QString& pdf;
    const QByteArray& password;
    const QString& outputRoot;
    int dpi;
    const PageProgress& progress;
    std::vector<PageOutcome>& outcomes;
    std::atomic<int>& next;
    std::atomic<bool>& stop;
};

void prepareForDrawing(Poppler::Document& document)
{
    document.setRenderBackend(Poppler::Document::SplashBackend);
    document.setRenderHint(Poppler::Document::Antialiasing);
    document.setRenderHint(Poppler::Document::TextAntialiasing);
    document.setRenderHint(Poppler::Document::IgnorePaperColor);
}

PageOutcome renderPage(const RenderTask& task, Poppler::Document& document, int number)
{
    PageOutcome outcome;
    const std::unique_ptr<Poppler::Page> page = document.page(number - 1);
    const QImage image = page ? drawPage(*page, task.dpi) : QImage();
    if (image.isNull()) {
        outcome.problem = drawingProblem(page.get(), task.dpi, number, task.pdf);
        return outcome;
    }
    QImageWriter writer(pageImagePath(task.outputRoot, number), "png");
    // The page files live only until the batch has read them: the fastest
    // compression (zlib level 1) costs a little disk for much less time.
    writer.setQuality(kFastPngQuality);
    if (!writer.write(image)) {
        outcome.stopsRun = true;
        outcome.problem =
            FormatText(TranslateText(QStringLiteral("Cannot save the picture %s: %s")),
                       {QDir::toNativeSeparators(writer.fileName()), writer.errorString()});
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

void renderPages(const RenderTask& task, Poppler::Document& document)
{
    prepareForDrawing(document);
    const int pages = int(task.outcomes.size());
    while (!task.stop) {
        const int number = ++task.next;
        if (number > pages)
            return;
        if (task.progress && !task.progress(number, pages)) {
            task.stop = true;
            return;
        }
        PageOutcome& outcome = task.outcomes[std::size_t(number - 1)];
        outcome = renderPage(task, document, number);
        if (outcome.stopsRun)
            task.stop = true;
    }
}

// As if drawn one page after the other: the last problem up to the first
// unsaved picture is the one told, and pages another thread drew after that
// one are removed again.
void mergeOutcomes(const std::vector<PageOutcome>& outcomes, const QString& outputRoot,
                   RenderSummary& summary)
{
    bool stopped = false;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const PageOutcome& outcome = outcomes[i];
        if (stopped) {
            if (outcome.written)
                QFile::remove(pageImagePath(outputRoot, int(i) + 1));
            continue;
        }
        if (outcome.written)
            ++summary.written;
        if (!outcome.problem.isEmpty())
            summary.problem = outcome.problem;
        stopped = outcome.stopsRun;
    }
}

} // namespace

int pageDrawingThreads(int cores, qint64 availableBytes, int dpi)
{
    const int threads = std::max(1, cores);
    if (availableBytes < 0)
        return threads;
    const QSize a4 = pageImageSize(QSizeF(595.28, 841.89), std::max(1, dpi));
    const qint64 perThread = std::max<qint64>(1, 2LL * 4 * a4.width() * a4.height());
    return int(std::clamp<qint64>(availableBytes / 2 / perThread, 1, threads));
}

PdfPageInfo popplerPageInfo(const QString& pdf, const QByteArray& password)
{
    PdfPageInfo info;
    if (!QFileInfo(pdf).isFile()) {
        info.problem = PdfProblem::Missing;
        return info;
    }
    if (const auto document = openDocument(pdf, password, &info.problem))
        info.pages = std::max(document->numPages(), 0);
    return info;
}

QString noPagesReason(PdfProblem problem, bool passwordGiven)
{
    switch (problem) {
    case PdfProblem::Missing:
        return TranslateText(QStringLiteral("The file no longer exists."));
    case PdfProblem::Damaged:
        return TranslateText(
            QStringLiteral("The file cannot be opened: it is damaged or not a PDF."));
    case PdfProblem::NeedsPassword:
        return passwordGiven ? TranslateText(QStringLiteral(
                                   "The file is protected by a password, and the password given "
                                   "does not open it."))
                             : TranslateText(QStringLiteral(
                                   "The file is protected by a password, and none was given."));
    case PdfProblem::None:
        break;
    }
    return TranslateText(QStringLiteral("The file has no pages."));
}

int popplerPageCount(const QString& pdf, const QByteArray& password)
{
    return popplerPageInfo(pdf, password).pages;
}

QSize pageImageSize(QSizeF points, int dpi)
{
    // The tiny allowance keeps exact products (612 pt at 150 dpi) whole.
    const auto cut = [dpi](double length) {
        const double pixels = length * dpi / 72.0;
        return pixels > 0 && pixels < 1e9 ? int(std::floor(pixels + 1e-7)) : 0;
    };
    return QSize(cut(points.width()), cut(points.height()));
}

int pageDrawingDpi(QSizeF points, int dpi)
{
    if (dpi <= 0)
        return 0;
    const QSize size = pageImageSize(points, dpi);
    if (size.isEmpty())
        return 0;
    if (fitsPixelLimit(size))
        return dpi;
    const double area = double(size.width()) * size.height();
    int lower = int(std::floor(dpi * std::sqrt(double(kMaxPagePixels) / area)));
    // The cut-off fractions may leave room for one more step, or none.
    while (lower + 1 < dpi && fitsPixelLimit(pageImageSize(points, lower + 1)))
        ++lower;
    while (lower >= kMinUsefulDpi && !fitsPixelLimit(pageImageSize(points, lower)))
        --lower;
    return lower >= kMinUsefulDpi ? lower : 0;
}

bool hasSeeThroughArea(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    for (int y = 1; y + 1 < h; ++y) {
        const auto* above = reinterpret_cast<const QRgb*>(image.constScanLine(y - 1));
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* below = reinterpret_cast<const QRgb*>(image.constScanLine(y + 1));
        for (int x = 1; x + 1 < w; ++x) {
            const int a = qAlpha(line[x]);
            if (a == 0 || a == 255)
                continue;
            if (qAlpha(line[x - 1]) == a && qAlpha(line[x + 1]) == a && qAlpha(above[x]) == a &&
                qAlpha(below[x]) == a)
                return true;
        }
    }
    return false;
}

DrawnPdfPage drawPdfPageWithPoppler(const QString& pdf, int page, int dpi,
                                    const QByteArray& password)
{
    DrawnPdfPage drawn;
    const auto document = openDocument(pdf, password);
    const std::unique_ptr<Poppler::Page> pdfPage =
        document && page >= 1 && page <= document->numPages() ? document->page(page - 1) : nullptr;
    if (pdfPage) {
        prepareForDrawing(*document);
        drawn.picture = drawPage(*pdfPage, dpi);
    }
    if (drawn.picture.isNull())
        drawn.problem = drawingProblem(pdfPage.get(), dpi, page, pdf);
    return drawn;
}

RenderSummary renderPdfWithPoppler(const QString& pdf, const QString& outputRoot, int dpi,
                                   const PageProgress& progress, int threads,
                                   const QByteArray& password)
{
    RenderSummary summary;
    const auto document = openDocument(pdf, password);
    if (!document)
        return summary;
    summary.pages = std::max(document->numPages(), 0);
    std::vector<PageOutcome> outcomes(std::size_t(summary.pages));
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    const RenderTask task{pdf, password, outputRoot, dpi, progress, outcomes, next, stop};
    const int helpers = std::clamp(threads, 1, std::max(1, summary.pages)) - 1;
    std::vector<std::thread> workers;
    workers.reserve(std::size_t(helpers));
    for (int i = 0; i < helpers; ++i)
        workers.emplace_back([&task] {
            // Poppler documents are not shared between threads.
            if (const auto own = openDocument(task.pdf, task.password))
                renderPages(task, *own);
        });
    renderPages(task, *document);
    for (std::thread& worker : workers)
        worker.join();
    mergeOutcomes(outcomes, outputRoot, summary);
    return summary;
}

} // namespace scrivo
