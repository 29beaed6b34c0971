#include "batch/core/popplerpages.h"

#include "batch/core/pagefiles.h"
#include "common/core/translation.h"

#include <QDir>
#include <QImageWriter>
#include <cmath>
#include <memory>
#include <poppler-qt6.h>

namespace scrivo
{
namespace
{

// Larger pages are not drawn: their pixels would not fit Qt's own limit
// for one picture, so they could not be read anyway.
constexpr qint64 kMaxPagePixels = 64LL * 1024 * 1024;

// Poppler prints every problem of a damaged file; a file that cannot be
// read shows 0 pages instead.
void quietPoppler(const QString&, const QVariant&) {}

std::unique_ptr<Poppler::Document> openDocument(const QString& pdf)
{
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(quietPoppler, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
    if (!document || document->isLocked())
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

QString pageProblem(const QString& format, int page, const QString& pdf)
{
    return FormatText(format, {QString::number(page), QDir::toNativeSeparators(pdf)});
}

// Draws one page; a null picture when the page cannot be drawn.
QImage drawPage(const Poppler::Page& page, int dpi)
{
    const QSize size = pageImageSize(page.pageSizeF(), dpi);
    if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxPagePixels)
        return QImage();
    QImage image = page.renderToImage(dpi, dpi, 0, 0, size.width(), size.height());
    if (image.isNull())
        return image;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    if (!hasSeeThroughArea(image))
        layOnWhite(image);
    // Straight alpha for the file; opaque pixels are unchanged by this.
    image.convertTo(QImage::Format_ARGB32);
    // The file records the resolution, so that the page keeps its size
    // wherever the picture is placed again (a searchable PDF).
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace

int popplerPageCount(const QString& pdf)
{
    const auto document = openDocument(pdf);
    return document ? std::max(document->numPages(), 0) : 0;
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

RenderSummary renderPdfWithPoppler(const QString& pdf, const QString& outputRoot, int dpi,
                                   const PageProgress& progress)
{
    RenderSummary summary;
    const auto document = openDocument(pdf);
    if (!document)
        return summary;
    document->setRenderBackend(Poppler::Document::SplashBackend);
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setRenderHint(Poppler::Document::IgnorePaperColor);
    summary.pages = std::max(document->numPages(), 0);
    for (int i = 1; i <= summary.pages; ++i) {
        if (progress && !progress(i, summary.pages))
            break;
        const std::unique_ptr<Poppler::Page> page = document->page(i - 1);
        const QImage image = page ? drawPage(*page, dpi) : QImage();
        if (image.isNull()) {
            summary.problem = pageProblem(
                TranslateText(QStringLiteral("Page %s of %s cannot be drawn.")), i, pdf);
            continue;
        }
        QImageWriter writer(pageImagePath(outputRoot, i), "png");
        if (!writer.write(image)) {
            summary.problem =
                FormatText(TranslateText(QStringLiteral("Cannot save the picture %s: %s")),
                           {QDir::toNativeSeparators(writer.fileName()), writer.errorString()});
            break;
        }
        ++summary.written;
    }
    return summary;
}

} // namespace scrivo
