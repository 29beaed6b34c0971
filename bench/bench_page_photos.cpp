// SPDX-License-Identifier: GPL-3.0-or-later
// Pages as a phone photographs them, measured on a page set made here from
// printed text with known ground truth (A5 pages at 200 dpi): flat, lying
// on a desk at an angle, with lines bent as an open book's by 15, 35 and 60
// px, and bent on a desk under uneven light with a sensor's noise. Every
// page is read by the bare engine, through the clean-up without its photo
// steps (finding the page, straightening bent lines) and with them.
// "cer_pct" is the characters read wrong per 100 printed. A table is
// printed at the end, with the photo steps' time against the engine's on a
// photographed page and on a clean A4 scan.

#include "image/core/leptonicapicture.h"
#include "image/core/pagecleanup.h"
#include "prose.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <leptonica/allheaders.h>
#include <map>
#include <tesseract/baseapi.h>

using namespace scrivo;

namespace
{

// ---- the page set ---------------------------------------------------------

constexpr int kDpi = 200;

// A page's picture and the text drawn on it, in reading order.
struct Printed {
    QImage page;
    QString truth;
};

// Words packed into lines across an A5 page, 11-pt type.
Printed print(const char* family, quint32 seed)
{
    Printed result;
    // A5 at 200 dpi is 1166 × 1654 px.
    result.page = QImage(int(5.83 * kDpi), int(8.27 * kDpi), QImage::Format_Grayscale8);
    result.page.fill(255);
    QFont font(QString::fromLatin1(family));
    // 11 pt at 200 dpi is 30.6, so the font is 31 px.
    font.setPixelSize(int(std::lround(11.0 * kDpi / 72.0)));
    const QFontMetrics metrics(font);
    // Half-inch margins of 100 px, leaving a 966-px line width.
    const int margin = kDpi / 2;
    const int width = result.page.width() - 2 * margin;
    const int spacing = metrics.lineSpacing() * 13 / 10;
    // As many lines as fit between the margins at 1.3 times the font's line spacing.
    const int lines = (result.page.height() - 2 * margin) / spacing;
    // Twelve items are asked for per line. Items past the last line are neither drawn nor part of
    // the truth.
    const QStringList words = bench::proseLines(lines * 12, 1, seed);
    QPainter painter(&result.page);
    painter.setFont(font);
    painter.setPen(Qt::black);
    QStringList truth;
    int next = 0;
    for (int line = 0; line < lines; ++line) {
        QStringList text;
        // Greedy packing by the advance of the whole line. When the words run out, the remaining
        // lines are drawn empty and add empty items to the truth, which read removes by
        // simplifying.
        while (next < words.size() &&
               metrics.horizontalAdvance((text + QStringList{words[next]}).join(u' ')) <= width)
            text << words[next++];
        painter.drawText(QPoint(margin, margin + metrics.ascent() + line * spacing),
                         text.join(u' '));
        truth << text.join(u' ');
    }
    result.truth = truth.join(u' ');
    return result;
}

QImage bent(const QImage& page, double amplitude)
{
    // The result carries Qt's default resolution; read is always given the ppi separately.
    QImage result(page.size(), QImage::Format_Grayscale8);
    const double pi = std::acos(-1.0);
    // Works column by column, since the shift depends only on x.
    for (int x = 0; x < page.width(); ++x) {
        // Each column moves down by a sine of its position: 0 at the edges and the full amplitude
        // in the middle. Sampling at the column's centre keeps the curve symmetric.
        const double shift = amplitude * std::sin(pi * (x + 0.5) / page.width());
        for (int y = 0; y < page.height(); ++y) {
            // Output row y reads the source shift rows above it. With a 35-px shift, row 135 takes
            // row 100, blending the two nearest rows by the fraction f.
            const double from = y - shift;
            const int y0 = int(std::floor(from));
            const double f = from - y0;
            const auto at = [&](int row) {
                // Rows off the page read as white paper.
                return row < 0 || row >= page.height() ? 255.0 : double(page.constScanLine(row)[x]);
            };
            result.scanLine(y)[x] = uchar(std::lround(at(y0) * (1 - f) + at(y0 + 1) * f));
        }
    }
    return result;
}

// On a desk of grey 50, photographed at an angle.
QImage onDesk(const QImage& page)
{
    // The photo is 1.2 times the page on each side, 1399 × 1984 px for A5 at 200 dpi, so desk
    // shows around the sheet.
    const int w = page.width() * 6 / 5;
    const int h = page.height() * 6 / 5;
    QImage photo(w, h, QImage::Format_RGB32);
    photo.fill(QColor(50, 45, 40));
    const QPolygonF sheet{QPointF(0, 0), QPointF(page.width(), 0),
                          QPointF(page.width(), page.height()), QPointF(0, page.height())};
    // The sheet's corners land on an uneven quadrilateral, so the page appears tilted and in
    // perspective.
    const QPolygonF seen{QPointF(0.12 * w, 0.07 * h), QPointF(0.90 * w, 0.11 * h),
                         QPointF(0.95 * w, 0.93 * h), QPointF(0.06 * w, 0.90 * h)};
    QTransform onto;
    // The projective transform that takes the sheet's corners to where they are seen.
    QTransform::quadToQuad(sheet, seen, onto);
    QPainter painter(&photo);
    // Smooth sampling and antialiased edges blend the sheet's border into the desk.
    painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    painter.setTransform(onto);
    painter.drawImage(0, 0, page);
    painter.end();
    // Drawn in colour for the desk, then handed on as 8-bit grey.
    return photo.convertToFormat(QImage::Format_Grayscale8);
}

// Warm light falling off across the picture, and the sensor's grain.
QImage dimAndNoisy(const QImage& picture)
{
    QImage result = picture.convertToFormat(QImage::Format_Grayscale8);
    // A fixed seed gives the same grain on every run.
    quint32 state = 777;
    for (int y = 0; y < result.height(); ++y) {
        uchar* line = result.scanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            // Light falls from 0.85 at the left edge to 0.5 at the right.
            const double light = 0.85 - 0.35 * double(x) / result.width();
            state = state * 1664525u + 1013904223u;
            // The top byte of the state, modulo 25, less 12, gives grain from −12 to +12.
            const int grain = int((state >> 24) % 25) - 12;
            // White paper at the right edge becomes 255 × 0.5 ≈ 128 before grain; the sum is
            // clamped to a byte.
            line[x] = uchar(std::clamp(int(std::lround(line[x] * light)) + grain, 0, 255));
        }
    }
    return result;
}

struct BenchPage {
    QString name;
    QImage picture;
    QString truth;
};

std::vector<BenchPage> makePageSet()
{
    std::vector<BenchPage> pages;
    // Two fonts with seven pictures each make 14 pages. The order matters, because
    // registerBenchmarks picks the sixth page by index.
    for (const auto& [family, seed] : {std::pair{"DejaVu Serif", 11u}, {"Liberation Sans", 22u}}) {
        const Printed p = print(family, seed);
        // The tag is the family's first word in lower case, so names end in _dejavu or
        // _liberation.
        const QString tag = QString::fromLatin1(family).section(u' ', 0, 0).toLower();
        const auto add = [&](const char* name, const QImage& picture) {
            // Every picture of a font carries that font's truth.
            pages.push_back({QString::fromLatin1(name) + u'_' + tag, picture, p.truth});
        };
        add("flat", p.page);
        add("keystone_on_desk", onDesk(p.page));
        add("bent_15", bent(p.page, 15.0));
        add("bent_35", bent(p.page, 35.0));
        add("bent_60", bent(p.page, 60.0));
        add("bent_35_on_desk", onDesk(bent(p.page, 35.0)));
        // The degradations nest: the bent page is laid on the desk, then dimmed and given grain.
        add("bent_35_desk_dim_noisy", dimAndNoisy(onDesk(bent(p.page, 35.0))));
    }
    return pages;
}

const std::vector<BenchPage>& pageSet()
{
    static const std::vector<BenchPage> pages = makePageSet();
    return pages;
}

// ---- reading ---------------------------------------------------------------

tesseract::TessBaseAPI& engine()
{
    // One engine serves the whole run and is never deleted. A failed Init only prints a warning,
    // and readings still go ahead.
    static tesseract::TessBaseAPI* api = [] {
        auto* made = new tesseract::TessBaseAPI;
        if (made->Init(SCRIVO_BENCH_TESSDATA, "English", tesseract::OEM_DEFAULT) != 0)
            std::fprintf(stderr, "engine not ready\n");
        return made;
    }();
    return *api;
}

// Processor time of the calling thread (the machine may be shared).
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Reading {
    int errors = 0;
    // Starts at 1, so a Reading that was never filled in gives 0 % instead of dividing by zero.
    int characters = 1;
    double engineMs = 0.0;
    double cleanUpMs = 0.0;
    double cerPct() const { return 100.0 * errors / characters; }
};

Reading read(const QImage& picture, const QString& truth, int ppi)
{
    tesseract::TessBaseAPI& api = engine();
    // PixPtr owns the grey Pix and frees it on return, after Clear has released the engine's hold
    // on it.
    const PixPtr pix = greyPixFromPicture(picture);
    api.SetPageSegMode(tesseract::PSM_AUTO_OSD);
    api.SetImage(pix.get());
    // A ppi of 0 or less falls back to the page set's 200.
    api.SetSourceResolution(ppi > 0 ? ppi : kDpi);
    // Only the recognition in GetUTF8Text is timed.
    const double start = cpuMs();
    char* text = api.GetUTF8Text();
    Reading reading;
    reading.engineMs = cpuMs() - start;
    // Both texts are simplified, so line breaks and runs of spaces count as one space.
    const QString expected = truth.simplified();
    reading.errors = bench::characterErrors(QString::fromUtf8(text).simplified(), expected);
    reading.characters = int(expected.size());
    delete[] text;
    api.Clear();
    return reading;
}

// Bare comes first, so its column leads the table and its benchmark runs first for each page.
enum class Road { Bare, WithoutPhotoSteps, All };
const std::vector<std::pair<Road, const char*>> kRoads = {
    {Road::Bare, "bare"}, {Road::WithoutPhotoSteps, "no_photo_steps"}, {Road::All, "all"}};

// Defaults with only the two photo steps switched off, so this road differs from all by just those
// steps.
CleanUpOptions withoutPhotoSteps()
{
    CleanUpOptions options;
    options.findPage = false;
    options.straightenLines = false;
    return options;
}

std::map<QString, std::map<Road, Reading>> g_readings;

Reading readPage(const BenchPage& page, Road road)
{
    // The bare engine reads the picture as made, at 200 ppi.
    if (road == Road::Bare)
        return read(page.picture, page.truth, kDpi);
    const CleanUpOptions options = road == Road::All ? CleanUpOptions() : withoutPhotoSteps();
    // Only the clean-up is timed here; the engine's time is taken inside read.
    const double start = cpuMs();
    const CleanedPage cleaned = cleanUpPage(page.picture, kDpi, options);
    const double cleanUpMs = cpuMs() - start;
    // Read at the resolution the clean-up reports for its output.
    Reading reading = read(cleaned.picture, page.truth, cleaned.ppi);
    reading.cleanUpMs = cleanUpMs;
    return reading;
}

void BM_ReadPage(benchmark::State& state, std::size_t index, Road road)
{
    const BenchPage& page = pageSet()[index];
    Reading reading;
    // Registered with one iteration; the reading is kept in g_readings for the table.
    for (auto _ : state)
        reading = readPage(page, road);
    g_readings[page.name][road] = reading;
    state.counters["cer_pct"] = reading.cerPct();
    state.counters["cleanup_ms"] = reading.cleanUpMs;
    state.counters["engine_ms"] = reading.engineMs;
}

// ---- the photo steps' time -------------------------------------------------

std::map<QString, double> g_stepMs;

// The clean-up's time with and without the photo steps; their difference
// is what the steps cost.
void BM_PhotoStepsTime(benchmark::State& state, const QImage& picture, const char* name)
{
    double with = 0.0;
    double without = 0.0;
    std::int64_t runs = 0;
    // Each iteration times both clean-ups back to back, so they see the same load. The difference
    // is summed, then averaged over runs, and is not clamped, so it can come out negative.
    for (auto _ : state) {
        double start = cpuMs();
        benchmark::DoNotOptimize(cleanUpPage(picture, kDpi));
        with += cpuMs() - start;
        start = cpuMs();
        benchmark::DoNotOptimize(cleanUpPage(picture, kDpi, withoutPhotoSteps()));
        without += cpuMs() - start;
        ++runs;
    }
    g_stepMs[QString::fromLatin1(name)] =
        (with - without) / double(std::max<std::int64_t>(runs, 1));
}

QImage cleanA4At300()
{
    // The clean scan against which the photo steps' cost on an ordinary page is set.
    return bench::proseA4At300(bench::proseLines(40, 9), QImage::Format_Grayscale8);
}

std::map<QString, double> g_engineMs;

void BM_EngineOn(benchmark::State& state, const QImage& picture, const char* name, int ppi)
{
    double ms = 0.0;
    // No truth is given, so the error count means nothing here; only the engine's time is kept.
    for (auto _ : state)
        ms = read(picture, QString(), ppi).engineMs;
    g_engineMs[QString::fromLatin1(name)] = ms;
}

// ---- the table ---------------------------------------------------------------

void printTable()
{
    if (g_readings.empty())
        return;
    std::printf("\nCharacter errors per 100 characters by page and road\n%-32s", "page");
    for (const auto& [road, name] : kRoads)
        std::printf(" %15s", name);
    std::printf("\n");
    for (const BenchPage& page : pageSet()) {
        const auto found = g_readings.find(page.name);
        if (found == g_readings.end())
            continue;
        std::printf("%-32s", qPrintable(page.name));
        for (const auto& [road, name] : kRoads) {
            const auto r = found->second.find(road);
            // A road that did not run shows a dash.
            if (r == found->second.end())
                std::printf(" %15s", "-");
            else
                std::printf(" %15.2f", r->second.cerPct());
        }
        std::printf("\n");
    }
}

void printTimes()
{
    // Pairs each steps' time with the engine time of the same name. A missing or zero engine time
    // skips the line instead of dividing by it; 120 ms of steps against a 2400 ms reading prints
    // 5.0 %.
    for (const auto& [name, ms] : g_stepMs) {
        const auto engine = g_engineMs.find(name);
        if (engine == g_engineMs.end() || engine->second <= 0.0)
            continue;
        std::printf("photo steps on the %-20s: %7.1f ms = %5.1f %% of the engine's %.0f ms\n",
                    qPrintable(name), ms, 100.0 * ms / engine->second, engine->second);
    }
}

void registerBenchmarks()
{
    // Every page is read on every road, with the roads in kRoads order within each page.
    for (std::size_t i = 0; i < pageSet().size(); ++i)
        for (const auto& [road, name] : kRoads) {
            const std::string label = "BM_ReadPage/" + pageSet()[i].name.toStdString() + "/" + name;
            benchmark::RegisterBenchmark(
                label.c_str(), [i, road = road](benchmark::State& s) { BM_ReadPage(s, i, road); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    // Static, so the pictures outlive this function. The lambdas below run after it returns and
    // refer to them without capturing.
    static const QImage scan = cleanA4At300();
    // The sixth page of the set, taken as a copy.
    static const QImage photo = pageSet()[5].picture; // bent_35_on_desk, serif
    benchmark::RegisterBenchmark("BM_PhotoStepsTime/clean_a4_scan", [](benchmark::State& s) {
        BM_PhotoStepsTime(s, scan, "clean_a4_scan");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PhotoStepsTime/bent_photo", [](benchmark::State& s) {
        BM_PhotoStepsTime(s, photo, "bent_photo");
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "BM_Engine/clean_a4_scan",
        [](benchmark::State& s) { BM_EngineOn(s, scan, "clean_a4_scan", 300); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Engine/bent_photo",
                                 [](benchmark::State& s) {
                                     // The engine is timed on what the clean-up makes of the
                                     // photo, at the ppi it reports. The clean-up runs inside the
                                     // benchmark, but read's timing covers only the recognition.
                                     const CleanedPage cleaned = cleanUpPage(photo, kDpi);
                                     BM_EngineOn(s, cleaned.picture, "bent_photo", cleaned.ppi);
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    // Uses Qt's offscreen platform unless the caller chose another, so fonts and painting work
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both tables come from the globals after all benchmarks have run, and each skips what did not
    // run.
    printTable();
    printTimes();
    return 0;
}
