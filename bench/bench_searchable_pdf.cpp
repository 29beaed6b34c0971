// SPDX-License-Identifier: GPL-3.0-or-later
// Saving searchable PDFs: ten A4 pages of prose scanned at 300 dpi, in grey
// and bi-level, each laid out with its recognised words as invisible text and
// saved to one file. The page is recognised once; the ten pages then reuse
// that engine, since saving (not recognising) is what is measured. The
// counter "KB_per_page" is the saved file's size divided by the pages.

#include "ocr/core/engine.h"
#include "ocr/core/searchablepdf.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

using scrivo::SearchablePdf;
using scrivo::TTesseractOCR4;

constexpr int kPages = 10;
const QString kProse = QStringLiteral(
    "It was a bright cold day in April, and the clocks were striking the hour while the "
    "rain fell on the quiet streets of the old town near the harbour walls and the market");

// A4 at 300 dpi, 11 pt prose in 45 lines, on paper that is not quite white
// (a scanner's grey), or thresholded to black and white.
QImage a4Page(bool biLevel)
{
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(qRgb(238, 238, 236));
    const int dotsPerMeter = int(300 / 0.0254);
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(46);
    painter.setFont(font);
    painter.setPen(qRgb(30, 30, 30));
    for (int line = 0; line < 45; ++line)
        painter.drawText(QRect(300, 300 + line * 64, 1880, 64), Qt::AlignLeft,
                         kProse.mid((line * 17) % 60));
    painter.end();
    if (!biLevel)
        return page.convertToFormat(QImage::Format_Grayscale8)
            .convertToFormat(QImage::Format_RGB32);
    return page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
        .convertToFormat(QImage::Format_RGB32);
}

struct RecognisedPage {
    QImage picture;
    std::unique_ptr<TTesseractOCR4> engine;
};

RecognisedPage& recognised(bool biLevel)
{
    static QTemporaryDir dir;
    static RecognisedPage pages[2];
    RecognisedPage& page = pages[biLevel ? 1 : 0];
    if (page.engine)
        return page;
    page.picture = a4Page(biLevel);
    const QString path = dir.filePath(QStringLiteral("page.png"));
    page.picture.save(path);
    page.engine = std::make_unique<TTesseractOCR4>();
    page.engine->Initialize(QStringLiteral(SCRIVO_BENCH_TESSDATA "/"), QStringLiteral("English"),
                            scrivo::TOcrEngineMode::oemLSTMOnly);
    page.engine->SetImage(path);
    page.engine->Recognize();
    return page;
}

void BM_SaveTenA4Pages(benchmark::State& state)
{
    const bool biLevel = state.range(0) != 0;
    RecognisedPage& page = recognised(biLevel);
    if (!page.engine->HasRecognisedPage()) {
        state.SkipWithError("the page was not recognised");
        return;
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    for (auto _ : state) {
        SearchablePdf pdf(QStringLiteral(SCRIVO_BENCH_TESSDATA), QStringLiteral("Bench"));
        for (int i = 0; i < kPages; ++i)
            pdf.addPage(*page.engine, page.picture);
        pdf.save(target);
    }
    state.counters["KB_per_page"] = double(QFileInfo(target).size()) / 1024.0 / kPages;
    state.SetLabel(biLevel ? "bi-level" : "grey");
}
BENCHMARK(BM_SaveTenA4Pages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
