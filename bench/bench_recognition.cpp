// SPDX-License-Identifier: GPL-3.0-or-later
// Recognition of a single-column A4 page rendered at 300 dpi with the
// shipped English model, as the window hands it over: by page mode ("Read
// One Text Block" against "Auto-Detect Layout and Orientation") and by the
// resolution the hand-off file states (the page's 300 dpi, the 96 dpi every
// hand-off used to state, none at all). "char_errors_pct" is the edit
// distance between the text read and the text drawn, per 100 characters.

#include "image/core/imageloading.h"
#include "ocr/core/engine.h"
#include "prose.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

using scrivo::TessPageSegMode;
using scrivo::TOcrEngineMode;

constexpr int k300Dpi = 11811;

const QStringList& pageLines()
{
    static const QStringList lines = scrivo::bench::proseLines(40, 9);
    return lines;
}

QString tessdata()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../dist/tesseract/tessdata/");
}

// dotsPerMeter 0: the page carries no resolution; kOldHandOff: written as
// every hand-off used to be, by Qt's BMP writer, which states 96 dpi.
constexpr int kOldHandOff = -1;

void BM_ReadA4Page(benchmark::State& state, TessPageSegMode mode, int dotsPerMeter)
{
    static QTemporaryDir dir;
    QImage page = scrivo::bench::proseA4At300(pageLines(), QImage::Format_RGB32);
    if (dotsPerMeter > 0) {
        page.setDotsPerMeterX(dotsPerMeter);
        page.setDotsPerMeterY(dotsPerMeter);
    }
    const QString path = dir.filePath(QStringLiteral("temp.bmp"));
    if (dotsPerMeter == kOldHandOff)
        page.save(path, "BMP");
    else
        scrivo::writeHandOffBitmap(page, path);
    const QString expected = pageLines().join(u' ');
    QString text;
    for (auto _ : state) {
        scrivo::TTesseractOCR4 engine;
        if (!engine.Initialize(tessdata(), QStringLiteral("English"), TOcrEngineMode::oemDefault) ||
            !engine.SetImage(path)) {
            state.SkipWithError("engine not ready");
            return;
        }
        engine.SetPageSegMode(mode);
        engine.Recognize();
        text = engine.UTF8Text();
    }
    const QString read = text.simplified();
    state.counters["char_errors_pct"] =
        100.0 * scrivo::bench::characterErrors(read, expected) / expected.size();
}

} // namespace

BENCHMARK_CAPTURE(BM_ReadA4Page, one_block_300dpi, TessPageSegMode::PSM_SINGLE_BLOCK, k300Dpi)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadA4Page, one_block_stated_96dpi, TessPageSegMode::PSM_SINGLE_BLOCK,
                  kOldHandOff)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadA4Page, detect_layout_300dpi, TessPageSegMode::PSM_AUTO_OSD, k300Dpi)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadA4Page, detect_layout_stated_96dpi, TessPageSegMode::PSM_AUTO_OSD,
                  kOldHandOff)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadA4Page, detect_layout_unknown_dpi, TessPageSegMode::PSM_AUTO_OSD, 0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
