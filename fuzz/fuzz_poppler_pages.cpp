// SPDX-License-Identifier: GPL-3.0-or-later
// The batch window's built-in PDF engine on any bytes: a damaged file counts
// 0 pages or draws what it can, and every page picture written is a whole
// PNG that is opaque unless the page has a see-through area. The pages are
// drawn at a few dots per inch and only the first few of them, so that one
// run stays short.
#include "batch/core/pagefiles.h"
#include "batch/core/popplerpages.h"
#include "support/fuzzsupport.h"

#include <QDir>
#include <QImageReader>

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

void checkPicture(const QString& path)
{
    QImageReader reader(path, "png");
    QImage image = reader.read();
    FUZZ_CHECK(!image.isNull(), path + u' ' + reader.errorString());
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    FUZZ_CHECK(isOpaque(image) || hasSeeThroughArea(image), path);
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
    QDir folder(fuzz::scratchFolder() + QStringLiteral("pages"));
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    const QString root = folder.filePath(QStringLiteral("page"));

    const int count = popplerPageCount(pdf);
    FUZZ_CHECK(count >= 0, QString::number(count));
    int asked = 0;
    const RenderSummary summary = renderPdfWithPoppler(pdf, root, dpi, [&](int page, int pages) {
        FUZZ_CHECK(page == asked + 1 && pages == count,
                   QStringLiteral("%1 of %2").arg(page).arg(pages));
        asked = page;
        return page <= maxPages;
    });
    FUZZ_CHECK(summary.pages == count, QString::number(summary.pages));
    const int tried = std::min(count, maxPages);
    FUZZ_CHECK(summary.problem.isEmpty() == (summary.written == tried), summary.problem);

    // Nothing but the drawn pages, under their own names.
    const QStringList written = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    FUZZ_CHECK(written.size() == summary.written, written.join(u' '));
    for (const QString& name : written) {
        const QString path = folder.filePath(name);
        bool expectedName = false;
        for (int page = 1; page <= tried; ++page)
            expectedName = expectedName || path == pageImagePath(root, page);
        FUZZ_CHECK(expectedName, path);
        checkPicture(path);
    }
    return 0;
}
