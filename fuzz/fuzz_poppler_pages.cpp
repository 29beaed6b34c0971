// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in PDF engine on any bytes, as a run draws a page: a damaged
// file counts 0 pages or draws what it can; every page asked for gives a
// picture or a reason, never both; a picture records the resolution it was
// drawn at, stays within the pixel limit, and is opaque unless the page has
// a see-through area. The pages are drawn at a few dots per inch and only
// the first few of them, so that one run stays short.
#include "batch/core/popplerpages.h"
#include "support/fuzzsupport.h"

using namespace scrivo;

namespace
{

bool isOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// The picture drawn, which the checks found sound (a null one with a reason).
QImage checkedPage(const QString& pdf, int page, int dpi)
{
    const DrawnPdfPage drawn = drawPdfPageWithPoppler(pdf, page, dpi);
    const QString where = QStringLiteral("page %1 at %2 dpi").arg(page).arg(dpi);
    FUZZ_CHECK(drawn.picture.isNull() != drawn.problem.isEmpty(), where + u' ' + drawn.problem);
    if (drawn.picture.isNull())
        return drawn.picture;
    const QImage& picture = drawn.picture;
    FUZZ_CHECK(picture.format() == QImage::Format_Grayscale8 ||
                   picture.format() == QImage::Format_ARGB32,
               where + u' ' + QString::number(int(picture.format())));
    FUZZ_CHECK(qint64(picture.width()) * picture.height() <= 64LL * 1024 * 1024, where);
    const int recorded = qRound(picture.dotsPerMeterX() * 0.0254);
    FUZZ_CHECK(recorded > 0 && recorded <= dpi, where + u' ' + QString::number(recorded));
    const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FUZZ_CHECK(isOpaque(premultiplied) || hasSeeThroughArea(premultiplied), where);
    return picture;
}

} // namespace

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader input(data, size);
    const int dpi = 1 + input.below(12);
    const int maxPages = 1 + input.below(3);
    const QString pdf = fuzz::writeInputFile(input.rest(), QStringLiteral("input.pdf"));

    const int count = popplerPageCount(pdf);
    FUZZ_CHECK(count >= 0, QString::number(count));
    for (int page = 1; page <= std::min(count, maxPages); ++page)
        checkedPage(pdf, page, dpi);
    // No page outside the document, and a reason.
    for (const int outside : {0, count + 1})
        FUZZ_CHECK(checkedPage(pdf, outside, dpi).isNull(), QString::number(outside));
    return 0;
}
