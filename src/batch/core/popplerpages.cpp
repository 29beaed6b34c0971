// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/popplerpages.h"

#include "common/core/translation.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <poppler-qt6.h>

namespace scrivo
{
namespace
{

// Larger pages are drawn at a lower resolution: a picture that size would
// pass Qt's own limit for one picture, and the engine's memory with it.
constexpr qint64 kMaxPagePixels = 64LL * 1024 * 1024;
constexpr int kMinUsefulDpi = 36;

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

void prepareForDrawing(Poppler::Document& document)
{
    document.setRenderBackend(Poppler::Document::SplashBackend);
    document.setRenderHint(Poppler::Document::Antialiasing);
    document.setRenderHint(Poppler::Document::TextAntialiasing);
    document.setRenderHint(Poppler::Document::IgnorePaperColor);
}

} // namespace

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

} // namespace scrivo
