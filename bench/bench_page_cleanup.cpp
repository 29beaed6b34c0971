// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic clean-up before recognition, measured on a page set made
// here from printed text with known ground truth: the same pages clean and
// made hard (tilted, small print at 100-150 dpi, a shadow, a low-quality
// JPEG, a photograph's blur, pages turned over). Every page is read by the
// bare engine (libtesseract on the file) and through the clean-up with all
// its steps, then with each step alone. "cer_pct" is the characters read
// wrong per 100 printed. A table per page and step is printed at the end,
// with the clean-up's time against the engine's on an A4 page, and the
// engine's reading by the small letters' height (which sets the height the
// clean-up scales to).

#include "image/core/handoffpicture.h"
#include "image/core/leptonicapicture.h"
#include "image/core/pagecleanup.h"
#include "ocr/core/enginepicture.h"
#include "prose.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <leptonica/allheaders.h>
#include <map>
#include <tesseract/baseapi.h>
#include <tuple>

using namespace scrivo;

namespace
{

// ---- the page set ---------------------------------------------------------

struct Print {
    const char* family;
    double points;
    int dpi;
    int columns;
    quint32 seed;
    int lines = 18; // per column, as many as fit at most
};

struct Printed {
    QImage page;
    QString truth;
    int dpi = 300;
};

constexpr double kA5WidthInches = 5.83;
constexpr double kA5HeightInches = 8.27;

void setDpi(QImage& page, int dpi)
{
    // Qt stores resolution per metre, so dots per inch are divided by the 0.0254 m in an inch: 300
    // dpi gives 11811 dots per metre. The value is rounded rather than truncated.
    const int dotsPerMetre = int(std::lround(dpi / 0.0254));
    page.setDotsPerMeterX(dotsPerMetre);
    page.setDotsPerMeterY(dotsPerMetre);
}

// Words packed into lines as wide as a column, column after column (the
// order the engine reads them in).
Printed print(const Print& spec)
{
    Printed result;
    result.dpi = spec.dpi;
    // The cast drops the fraction, so the page is 1749 × 2481 px at 300 dpi and 583 × 827 at 100
    // dpi.
    result.page = QImage(int(kA5WidthInches * spec.dpi), int(kA5HeightInches * spec.dpi),
                         QImage::Format_Grayscale8);
    result.page.fill(255);
    setDpi(result.page, spec.dpi);
    QFont font(QString::fromLatin1(spec.family));
    // Points become pixels at 72 points per inch: 11 pt at 300 dpi is 45.8, so the font is 46 px.
    font.setPixelSize(int(std::lround(spec.points * spec.dpi / 72.0)));
    const QFontMetrics metrics(font);
    // Half-inch margins and a 0.3-inch gap between columns, which is 150 and 90 px at 300 dpi.
    const int margin = spec.dpi / 2;
    const int gap = spec.dpi * 3 / 10;
    // With two columns at 300 dpi each is (1749 − 300 − 90) / 2 = 679 px; integer division drops
    // the odd pixel.
    const int columnWidth =
        (result.page.width() - 2 * margin - (spec.columns - 1) * gap) / spec.columns;
    // Baselines sit 1.3 times the font's own line spacing apart.
    const int spacing = metrics.lineSpacing() * 13 / 10;
    // Counts the baselines that fit. The first sits one ascent below the top margin and each
    // further one needs a spacing, hence the +1 for the first. spec.lines can only lower this
    // count.
    const int fitting = (result.page.height() - 2 * margin - metrics.ascent()) / spacing + 1;
    const int lines = std::min(spec.lines, fitting);
    // Twelve items are asked for per line in all. Items left after the last line are neither drawn
    // nor put in the truth, so the truth holds only what is on the page.
    const QStringList words = bench::proseLines(spec.columns * lines * 12, 1, spec.seed);
    QPainter painter(&result.page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    QStringList truth;
    int next = 0;
    for (int column = 0; column < spec.columns; ++column) {
        for (int line = 0; line < lines; ++line) {
            QStringList text;
            // Greedy packing: a word goes on only if the whole line with it still fits the column
            // by the font's advance. Once the words run out, every later line is drawn empty.
            while (next < words.size() &&
                   metrics.horizontalAdvance((text + QStringList{words[next]}).join(u' ')) <=
                       columnWidth)
                text << words[next++];
            const int x = margin + column * (columnWidth + gap);
            const int y = margin + metrics.ascent() + line * spacing;
            painter.drawText(QPoint(x, y), text.join(u' '));
            // Every line, even an empty one, adds an item to the truth, so extra spaces can pile
            // up. read() simplifies both texts before comparing them.
            truth << text.join(u' ');
        }
    }
    result.truth = truth.join(u' ');
    return result;
}

QImage tilted(const QImage& page, double degrees)
{
    QTransform turn;
    turn.rotate(degrees);
    // This is the bounding box of the turned page, so no corner is cut off. A 1749 × 2481 page
    // turned 2° needs about 1835 px of width.
    const QRect bounds = turn.mapRect(QRectF(page.rect())).toAlignedRect();
    QImage canvas(bounds.size(), QImage::Format_Grayscale8);
    // The white fill makes the corners the turned page leaves uncovered read as paper.
    canvas.fill(255);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The page turns about the canvas centre: the origin moves there, the painter turns, and the
    // page is drawn centred on the origin.
    painter.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    painter.rotate(degrees);
    painter.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    painter.end();
    // The canvas is a new image, so the page's stated resolution is copied onto it.
    canvas.setDotsPerMeterX(page.dotsPerMeterX());
    canvas.setDotsPerMeterY(page.dotsPerMeterY());
    return canvas;
}

// A shadow across the page and light falling off towards the bottom: the
// paper goes from white down to about a third of it.
QImage shadowed(const QImage& page)
{
    // Works on an 8-bit grey copy, so each pixel is one byte of its scan line.
    QImage result = page.convertToFormat(QImage::Format_Grayscale8);
    // The shadow is a Gaussian band centred at 55 % of the width, with a scale of 15 % of it. It
    // darkens by up to half at its centre.
    const double band = result.width() * 0.55;
    const double bandWidth = result.width() * 0.15;
    for (int y = 0; y < result.height(); ++y) {
        uchar* line = result.scanLine(y);
        // Light falls linearly from 1 at the top row to 0.65 at the bottom.
        const double falloff = 1.0 - 0.35 * y / result.height();
        for (int x = 0; x < result.width(); ++x) {
            const double d = (x - band) / bandWidth;
            // Both factors multiply: white at the bottom of the band's centre becomes 255 × 0.65 ×
            // 0.5 ≈ 83.
            line[x] = uchar(std::lround(line[x] * falloff * (1.0 - 0.5 * std::exp(-d * d))));
        }
    }
    return result;
}

// A phone camera's softness: the page drawn at a third of its size and
// enlarged again.
QImage blurred(const QImage& page)
{
    // The page shrinks to a third in each direction, for example 1749 × 2481 to 583 × 827. Smooth
    // scaling averages the fine detail away, and enlarging again cannot bring it back.
    const QImage small =
        page.scaled(page.size() / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage result = small.scaled(page.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Scaling makes a new image, so the source's resolution is copied back.
    result.setDotsPerMeterX(page.dotsPerMeterX());
    result.setDotsPerMeterY(page.dotsPerMeterY());
    return result;
}

QImage turned(const QImage& page, int quarterTurns)
{
    // The page turns in whole quarter turns: 2 stands it upside down, and 1 sets it on its side
    // with width and height swapped.
    QImage result = page.transformed(QTransform().rotate(90.0 * quarterTurns));
    result.setDotsPerMeterX(page.dotsPerMeterX());
    result.setDotsPerMeterY(page.dotsPerMeterY());
    return result;
}

QImage atDpi(const QImage& page, int fromDpi, int toDpi)
{
    // Multiplies before dividing, so 1749 × 2481 at 300 dpi becomes about 875 × 1241 at 150. The
    // stated resolution is then set to match.
    QImage result =
        page.scaled(page.size() * toDpi / fromDpi, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    setDpi(result, toDpi);
    return result;
}

// hard marks the degraded pages, which printTable sums apart from the clean ones. format and
// quality are what pageFile saves the picture with; a quality of -1 leaves Qt's default.
struct BenchPage {
    QString name;
    bool hard = false;
    QImage picture;
    QString truth;
    const char* format = "PNG";
    int quality = -1;
};

// These three prints are shared by the clean pages and their degraded versions. Each degraded page
// is scored against its clean page's truth.
const Print kSerif{"DejaVu Serif", 11, 300, 1, 11};
const Print kSans2{"Liberation Sans", 10, 300, 2, 22};
const Print kLibSerif{"Liberation Serif", 12, 300, 1, 33};

std::vector<BenchPage> makePageSet()
{
    const Printed serif = print(kSerif);
    const Printed sans2 = print(kSans2);
    const Printed libSerif = print(kLibSerif);
    // The same 9-pt text with the same seed is printed at 100 and at 300 dpi, so the small-print
    // page has a full-resolution counterpart.
    const Printed small100 = print({"DejaVu Sans", 9, 100, 1, 44});
    const Printed small300 = print({"DejaVu Sans", 9, 300, 1, 44});
    const Printed small150 = print({"Liberation Serif", 8, 150, 2, 55});
    // Fills only the first four fields; format and quality keep PNG and Qt's default quality.
    const auto page = [](const char* name, bool hard, const QImage& picture, const QString& truth) {
        return BenchPage{QString::fromLatin1(name), hard, picture, truth};
    };
    // The order here is the order of the benchmarks and of the table's rows.
    std::vector<BenchPage> pages{
        page("clean_serif", false, serif.page, serif.truth),
        page("clean_sans_2col", false, sans2.page, sans2.truth),
        page("clean_libserif", false, libSerif.page, libSerif.truth),
        page("clean_small_at_300dpi", false, small300.page, small300.truth),
        page("skew_2", true, tilted(serif.page, 2.0), serif.truth),
        page("skew_-4_2col", true, tilted(sans2.page, -4.0), sans2.truth),
        page("skew_10", true, tilted(libSerif.page, 10.0), libSerif.truth),
        page("small_100dpi", true, small100.page, small100.truth),
        page("small_150dpi_2col", true, small150.page, small150.truth),
        page("shadow", true, shadowed(serif.page), serif.truth),
        page("shadow_2col", true, shadowed(sans2.page), sans2.truth),
        page("jpeg_q10_150dpi", true, atDpi(libSerif.page, 300, 150), libSerif.truth),
        page("photo_tilt_shadow_blur_jpeg", true, blurred(shadowed(tilted(serif.page, 3.0))),
             serif.truth),
        page("upside_down", true, turned(libSerif.page, 2), libSerif.truth),
        page("sideways_2col", true, turned(sans2.page, 1), sans2.truth),
    };
    // Pages named jpeg… are saved as JPEG at quality 10, and photo… at 40. The picture is left as
    // it is; the compression happens when pageFile writes the file. All other pages stay PNG.
    for (BenchPage& p : pages) {
        if (p.name.startsWith(u"jpeg"))
            p = BenchPage{p.name, true, p.picture, p.truth, "JPG", 10};
        else if (p.name.startsWith(u"photo"))
            p = BenchPage{p.name, true, p.picture, p.truth, "JPG", 40};
    }
    return pages;
}

const std::vector<BenchPage>& pageSet()
{
    // Built once on first use. registerBenchmarks calls it, so the page set exists before any
    // timing starts.
    static const std::vector<BenchPage> pages = makePageSet();
    return pages;
}

// ---- reading ---------------------------------------------------------------

QString tessdata()
{
    // The engine's data directory, given as a macro.
    return QStringLiteral(SCRIVO_BENCH_TESSDATA);
}

tesseract::TessBaseAPI& engine()
{
    // One engine serves the whole run. It is created on first use and never deleted, so every
    // reading shares its loaded models. A failed Init only prints a warning, and later readings
    // still go ahead with it.
    static tesseract::TessBaseAPI* api = [] {
        auto* made = new tesseract::TessBaseAPI;
        if (made->Init(tessdata().toUtf8().constData(), "English", tesseract::OEM_DEFAULT) != 0)
            std::fprintf(stderr, "engine not ready\n");
        return made;
    }();
    return *api;
}

struct Reading {
    int errors = 0;
    // Starts at 1, so a Reading that was never filled in gives 0 % instead of dividing by zero.
    int characters = 1;
    double engineMs = 0.0;
    double cleanUpMs = 0.0;
    // xHeight and scale are copied from the clean-up's steps in readPage. They stay 0 and 1 on the
    // bare road.
    int xHeight = 0;
    double scale = 1.0;
    // Errors per 100 expected characters: 30 errors in 1500 characters gives 2.0.
    double cerPct() const { return 100.0 * errors / characters; }
};

// Processor time of the calling thread: the machine may be shared. The
// clean-up runs wholly on it; the engine's helper threads are not counted,
// so the clean-up's share is if anything overstated.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Converts seconds and nanoseconds into milliseconds as a double.
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The app's own page mode: "Auto-Detect Layout and Orientation".
Reading read(Pix* pix, const QString& truth, int ppi)
{
    tesseract::TessBaseAPI& api = engine();
    // Automatic segmentation with orientation and script detection, so turned pages are found by
    // the engine itself.
    api.SetPageSegMode(tesseract::PSM_AUTO_OSD);
    api.SetImage(pix);
    // A ppi of 0 skips the call and leaves the resolution to the engine.
    if (ppi > 0)
        api.SetSourceResolution(ppi);
    // Only GetUTF8Text is timed, since recognition runs when the text is asked for.
    const double start = cpuMs();
    char* text = api.GetUTF8Text();
    Reading reading;
    reading.engineMs = cpuMs() - start;
    // Both texts are simplified, so line breaks and runs of spaces, including those from empty
    // lines, count as one space.
    const QString expected = truth.simplified();
    reading.errors = bench::characterErrors(QString::fromUtf8(text).simplified(), expected);
    reading.characters = int(expected.size());
    // The engine's text is freed with delete[], and Clear drops the engine's hold on the picture.
    // read() never destroys the Pix; its caller does.
    delete[] text;
    api.Clear();
    return reading;
}

// Bare is listed first, and benchmarks are registered in this order. A page's bare reading is
// therefore stored before the clean-up roads may reuse it, and it fills the first column of the
// table.
enum class Road { Bare, All, Straighten, Upright, Lighting, Scale };
const std::vector<std::pair<Road, const char*>> kRoads = {
    {Road::Bare, "bare"},       {Road::All, "all"},           {Road::Straighten, "straighten"},
    {Road::Upright, "upright"}, {Road::Lighting, "lighting"}, {Road::Scale, "scale"}};

CleanUpOptions optionsFor(Road road)
{
    CleanUpOptions options;
    // All keeps CleanUpOptions' defaults. Every other road switches on only its own one of the
    // four steps below. Fields not set here keep their defaults on every road.
    if (road == Road::All)
        return options;
    options.straighten = road == Road::Straighten;
    options.turnUpright = road == Road::Upright;
    options.evenLighting = road == Road::Lighting;
    options.scaleText = road == Road::Scale;
    return options;
}

QString pageFile(const BenchPage& page)
{
    // One temporary directory serves the run and is removed when it is destroyed at exit.
    static QTemporaryDir dir;
    // The extension follows the save format: .jpg for JPEG pages and .png for the rest.
    const QString path =
        dir.filePath(page.name + (QByteArray(page.format) == "JPG" ? QStringLiteral(".jpg")
                                                                   : QStringLiteral(".png")));
    // Each page is written once; later roads, bare included, read the same file with the same
    // compression.
    if (!QFile::exists(path))
        page.picture.save(path, page.format, page.quality);
    return path;
}

// The bare engine on the file; Scrivo's road: the picture as loaded, its
// clean-up, the engine on the cleaned picture. A clean-up that changed
// nothing hands the engine the very pixels of the file, so its reading is
// the bare one.
std::map<QString, std::map<Road, Reading>> g_readings;

Reading readPage(const BenchPage& page, Road road)
{
    const QString path = pageFile(page);
    // A reference into the shared readings, created empty if this page has none yet.
    auto& readings = g_readings[page.name];
    if (road == Road::Bare) {
        // The bare road lets Leptonica read the file and passes ppi 0, so nothing from Qt sits
        // between the file and the engine.
        Pix* pix = pixRead(path.toLocal8Bit().constData());
        const Reading reading = read(pix, page.truth, 0);
        pixDestroy(&pix);
        return reading;
    }
    // The clean-up starts from the picture as Qt loads it, JPEG artefacts included.
    const QImage loaded(path);
    // Only the clean-up is timed here; the engine's time is taken inside read.
    const double start = cpuMs();
    const CleanedPage cleaned = cleanUpPage(loaded, handOffPixelsPerInch(loaded), optionsFor(road));
    const double cleanUpMs = cpuMs() - start;
    Reading reading;
    // Equal cache keys mean the clean-up returned the loaded image unchanged. In that case the
    // stored bare reading is reused, if the bare road has already run for this page. Otherwise the
    // engine reads the cleaned picture itself.
    if (cleaned.picture.cacheKey() == loaded.cacheKey() && readings.count(Road::Bare)) {
        reading = readings[Road::Bare];
    } else {
        // pixFromPicture and read both get the ppi the clean-up reports for its output.
        Pix* pix = pixFromPicture(cleaned.picture, cleaned.ppi);
        reading = read(pix, page.truth, cleaned.ppi);
        pixDestroy(&pix);
    }
    // Set after either branch, so a reused bare reading still carries this road's clean-up time
    // and steps.
    reading.cleanUpMs = cleanUpMs;
    reading.xHeight = cleaned.steps.xHeight;
    reading.scale = cleaned.steps.scale;
    return reading;
}

void BM_ReadPage(benchmark::State& state, std::size_t index, Road road)
{
    const BenchPage& page = pageSet()[index];
    Reading reading;
    // Registered with one iteration, so the page is read once; only the last reading would be kept
    // anyway.
    for (auto _ : state)
        reading = readPage(page, road);
    // Stored after the loop, so readPage on later roads and printTable can find it.
    g_readings[page.name][road] = reading;
    state.counters["cer_pct"] = reading.cerPct();
    state.counters["errors"] = reading.errors;
    state.counters["cleanup_ms"] = reading.cleanUpMs;
    state.counters["engine_ms"] = reading.engineMs;
    state.counters["x_height"] = reading.xHeight;
    state.counters["scale"] = reading.scale;
}

// ---- time on an A4 page ----------------------------------------------------

std::map<QString, double> g_a4Ms;

QImage a4(const QString& kind)
{
    // The A4 page is built once. Each call makes its variant afresh, and a kind not matched below
    // gets the clean page.
    static const QImage page = [] {
        QImage p = bench::proseA4At300(bench::proseLines(40, 9), QImage::Format_Grayscale8);
        setDpi(p, 300);
        return p;
    }();
    if (kind == u"tilted_5")
        return tilted(page, 5.0);
    if (kind == u"shadowed")
        return shadowed(page);
    if (kind == u"at_100dpi")
        return atDpi(page, 300, 100);
    return page;
}

void BM_EngineA4(benchmark::State& state)
{
    const QImage page = a4(QStringLiteral("clean"));
    // The Pix is made once outside the loop, so only the reading repeats. Of each reading only the
    // engine's time is kept.
    Pix* pix = pixFromPicture(page, 300);
    double ms = 0;
    for (auto _ : state)
        ms = read(pix, bench::proseLines(40, 9).join(u' '), 300).engineMs;
    pixDestroy(&pix);
    g_a4Ms[QStringLiteral("engine")] = ms;
}

void BM_CleanUpA4(benchmark::State& state, const char* kind)
{
    const QImage page = a4(QString::fromLatin1(kind));
    // Thread CPU time over all the iterations the library chooses, divided by their number. The
    // max with 1 keeps a run without iterations from dividing by zero.
    const double start = cpuMs();
    std::int64_t runs = 0;
    for (auto _ : state) {
        // The two-argument call, with no options, at the 300 dpi the page was made at.
        benchmark::DoNotOptimize(cleanUpPage(page, 300));
        ++runs;
    }
    g_a4Ms[QString::fromLatin1(kind)] = (cpuMs() - start) / double(std::max<std::int64_t>(runs, 1));
}

// ---- the engine by the small letters' height ------------------------------

std::map<QString, double> g_xHeightCer;

// Small print as a cheap scan gives it: 8-pt Liberation Serif printed at
// 300 dpi (small letters 15 px tall), scanned at the resolution that makes
// them xHeight px tall, stored as a JPEG of quality 30.
constexpr double kPrintedXHeight = 15.3;

Printed sizedPrint(int xHeight)
{
    // 8-pt Liberation Serif at 300 dpi, in one column of at most 8 lines.
    Printed printed = print({"Liberation Serif", 8, 300, 1, 66, 8});
    // The factor comes from the printed small-letter height: for 8 px it is 8 / 15.3 ≈ 0.523, so a
    // 1749-px-wide page becomes about 915 px wide.
    const double factor = xHeight / kPrintedXHeight;
    const QImage scanned = printed.page.scaled(printed.page.size() * factor, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);
    // The scan goes through a JPEG in memory so the engine sees its artefacts. Decoding may give
    // another format, hence the conversion back to 8-bit grey.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    scanned.save(&buffer, "JPG", 30);
    printed.page = QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_Grayscale8);
    // The stated resolution follows the scaling, for example 300 × 0.523 ≈ 157 dpi for 8 px. It is
    // kept in printed.dpi because the decoded image does not carry it.
    printed.dpi = int(std::lround(300 * factor));
    return printed;
}

void BM_XHeightNative(benchmark::State& state)
{
    // The small-letter height in pixels, one of the Arg values set in registerBenchmarks.
    const int xHeight = int(state.range(0));
    const Printed printed = sizedPrint(xHeight);
    Pix* pix = pixFromPicture(printed.page, printed.dpi);
    Reading reading;
    for (auto _ : state)
        reading = read(pix, printed.truth, printed.dpi);
    pixDestroy(&pix);
    state.counters["cer_pct"] = reading.cerPct();
    // Padding the number to two characters keeps the map in numeric order. "native  5" sorts
    // before "native 10" because a space sorts before any digit.
    g_xHeightCer[QStringLiteral("native %1").arg(xHeight, 2)] = reading.cerPct();
}

// Small print scanned with from-px small letters, scaled to the target
// height as the clean-up does.
void BM_XHeightScaled(benchmark::State& state)
{
    const int from = int(state.range(0));
    const int target = int(state.range(1));
    const Printed printed = sizedPrint(from);
    // PixPtr owns both the grey Pix and the scaled one, so neither needs pixDestroy.
    PixPtr grey = greyPixFromPicture(printed.page);
    // From 6 px to 24 px the factor is 4. sizedPrint(6) states round(300 × 6 / 15.3) = 118 dpi, so
    // the engine is told 472 ppi.
    const float factor = float(target) / float(from);
    PixPtr scaled(pixScale(grey.get(), factor, factor));
    const int ppi = int(std::lround(printed.dpi * factor));
    Reading reading;
    for (auto _ : state)
        reading = read(scaled.get(), printed.truth, ppi);
    state.counters["cer_pct"] = reading.cerPct();
    g_xHeightCer[QStringLiteral("from %1 to %2").arg(from, 2).arg(target, 2)] = reading.cerPct();
}

// ---- the table ---------------------------------------------------------------

void printTable()
{
    // Nothing is printed when no page benchmark ran, for example under a filter.
    if (g_readings.empty())
        return;
    std::printf("\nCharacter errors per 100 characters (errors) by page and road\n");
    std::printf("%-30s", "page");
    for (const auto& [road, name] : kRoads)
        std::printf(" %16s", name);
    std::printf("\n");
    // Errors and characters are summed per road, separately for hard and clean pages. The sums
    // therefore weigh every character equally instead of averaging the pages' percentages.
    std::map<Road, int> hardErrors, cleanErrors;
    std::map<Road, int> hardChars, cleanChars;
    for (const BenchPage& page : pageSet()) {
        const auto found = g_readings.find(page.name);
        if (found == g_readings.end())
            continue;
        // Clean pages are marked in their row label.
        std::printf("%-30s", qPrintable(page.name + (page.hard ? QStringLiteral("")
                                                               : QStringLiteral(" (clean)"))));
        for (const auto& [road, name] : kRoads) {
            const auto r = found->second.find(road);
            if (r == found->second.end()) {
                // A road that did not run shows a dash and adds nothing to the sums.
                std::printf(" %16s", "-");
                continue;
            }
            // Each cell gives the percentage and, in brackets, the raw error count.
            std::printf(" %9.2f (%4d)", r->second.cerPct(), r->second.errors);
            (page.hard ? hardErrors : cleanErrors)[road] += r->second.errors;
            (page.hard ? hardChars : cleanChars)[road] += r->second.characters;
        }
        std::printf("\n");
    }
    // Both sum rows go through one loop, with pointers to the maps each one reads.
    for (const auto& [label, errors, chars] :
         {std::tuple{"sum over hard pages", &hardErrors, &hardChars},
          std::tuple{"sum over clean pages", &cleanErrors, &cleanChars}}) {
        std::printf("%-30s", label);
        for (const auto& [road, name] : kRoads) {
            // At least 1, so a road with no readings prints 0 instead of dividing by zero.
            // operator[] adds a missing road as zero.
            const int c = std::max(1, (*chars)[road]);
            std::printf(" %9.2f (%4d)", 100.0 * (*errors)[road] / c, (*errors)[road]);
        }
        std::printf("\n");
    }
    // The ratio of the all road's errors to the bare road's on hard pages: 150 against 300 prints
    // 0.500x. It is skipped when the bare engine made no errors.
    if (hardErrors[Road::Bare] > 0)
        std::printf("hard pages, clean-up + engine against the bare engine: %.3fx the errors\n",
                    double(hardErrors[Road::All]) / hardErrors[Road::Bare]);
}

void printTimes()
{
    // The engine's A4 time is required, since every clean-up time is shown as a share of it.
    const auto engine = g_a4Ms.find(QStringLiteral("engine"));
    if (engine == g_a4Ms.end())
        return;
    std::printf("\nA4 page at 300 dpi: engine %.0f ms\n", engine->second);
    // The map is in key order, so the kinds come out alphabetically. With a 1500 ms engine, a 45
    // ms clean-up prints 3.0 %.
    for (const auto& [kind, ms] : g_a4Ms) {
        if (kind != u"engine")
            std::printf("  clean-up of the %-12s page: %6.1f ms = %5.1f %% of the engine's time\n",
                        qPrintable(kind), ms, 100.0 * ms / engine->second);
    }
}

void printXHeights()
{
    // Empty when no BM_XHeight benchmark ran.
    if (g_xHeightCer.empty())
        return;
    std::printf("\nEngine by small-letter height (px): cer_pct\n");
    for (const auto& [label, cer] : g_xHeightCer)
        std::printf("  %-16s %6.2f\n", qPrintable(label), cer);
}

void registerBenchmarks()
{
    // Every page is read on every road, with the roads in kRoads order within each page.
    for (std::size_t i = 0; i < pageSet().size(); ++i) {
        for (const auto& [road, name] : kRoads) {
            const std::string label = "BM_ReadPage/" + pageSet()[i].name.toStdString() + "/" + name;
            // road gets its own init-capture because a structured binding cannot be captured by a
            // lambda before C++20. Both i and road are taken by value, so each benchmark keeps its
            // own page and road.
            benchmark::RegisterBenchmark(
                label.c_str(), [i, road = road](benchmark::State& s) { BM_ReadPage(s, i, road); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("BM_EngineA4", BM_EngineA4)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The A4 clean-ups get no fixed iteration count, so the library decides how often each runs,
    // and BM_CleanUpA4 averages over those runs.
    for (const char* kind : {"clean", "tilted_5", "shadowed", "at_100dpi"})
        benchmark::RegisterBenchmark((std::string("BM_CleanUpA4/") + kind).c_str(),
                                     [kind](benchmark::State& s) { BM_CleanUpA4(s, kind); })
            ->Unit(benchmark::kMillisecond);
    auto* native = benchmark::RegisterBenchmark("BM_XHeightNative", BM_XHeightNative);
    // Seven native small-letter heights, one reading each.
    for (int xHeight : {5, 6, 7, 8, 10, 12, 15})
        native->Arg(xHeight);
    native->Iterations(1)->Unit(benchmark::kMillisecond);
    // Each of two scanned heights is scaled to each of five targets, giving ten readings.
    auto* scaled = benchmark::RegisterBenchmark("BM_XHeightScaled", BM_XHeightScaled);
    for (int from : {6, 8})
        for (int target : {16, 20, 24, 28, 32})
            scaled->Args({from, target});
    scaled->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // Uses Qt's offscreen platform unless the caller chose another, so fonts and painting work
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page set draws text with QFont and QPainter, which need the application object first.
    QGuiApplication app(argc, argv);
    // Initialize removes the library's own flags from argc and argv; QGuiApplication has already
    // taken Qt's.
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The tables are built after Shutdown from the globals the benchmarks filled. Each one skips
    // itself when its benchmarks did not run.
    printTable();
    printTimes();
    printXHeights();
    return 0;
}
