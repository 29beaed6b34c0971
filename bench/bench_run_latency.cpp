// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for: the real main window (offscreen) reads a picture
// after a click on Start OCR, measured from the click to the text in the
// editor, against the engine's own recognition of the same hand-off file in
// the same process right after. Reported per picture:
//   iteration time   click to text (manual time)
//   recognition_ms   the engine alone on the same picture
//   ratio            click to text / engine alone (goal: near 1)
//   max_stall_ms     the longest gap of a 1 ms timer from the click to the
//                    text: how long the window stood still at most
//   same_text        1 when the editor got the engine's own text
// Between runs the window is left alone for a while, as a user opening the
// next picture does. A second benchmark times the start of the application
// to the first shown window, and how long closing it takes.

#include "app/core/startup.h"
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "ocr/core/engine.h"
#include "prose.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace
{

using namespace scrivo;

constexpr int kUserPauseMs = 1500;

// A picture as a screenshot or a scan gives it: black anti-aliased text on
// white, in an RGB file.
QImage renderText(QSize size, const QString& family, int pixelSize, int lineCount, int words,
                  int margin)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(family);
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    int y = margin + pixelSize;
    for (const QString& line : bench::proseLines(lineCount, words, 2024, 18)) {
        painter.drawText(QPoint(margin, y), line);
        y += pixelSize * 5 / 3;
    }
    return page;
}

// A 640 x 480 snippet of a screen, 16 px sans text.
QImage snippet()
{
    return renderText({640, 480}, QStringLiteral("DejaVu Sans"), 16, 16, 7, 20);
}

// An A4 page at 150 dpi: 11 pt serif text, 40 lines.
QImage a4At150Dpi()
{
    QImage page = renderText({1240, 1754}, QStringLiteral("DejaVu Serif"), 23, 40, 9, 125);
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    return page;
}

// A portable application folder with the shipped English model and the
// orientation data that "Auto-Detect Layout and Orientation" uses.
class AppFolder
{
public:
    AppFolder()
    {
        const QString tessdata = exeDir() + QStringLiteral("/tesseract/tessdata");
        QDir().mkpath(tessdata);
        for (const QString& name : {QStringLiteral("English.traineddata"),
                                    QStringLiteral("osd.traineddata"), QStringLiteral("pdf.ttf")})
            QFile::link(QStringLiteral(SCRIVO_BENCH_DIST_DIR "/tesseract/tessdata/") + name,
                        tessdata + u'/' + name);
    }
    QString exeDir() const { return m_root.filePath(QStringLiteral("app")); }
    QString file(const QString& name) const { return m_root.filePath(name); }

    std::unique_ptr<TAppForm> openWindow() const
    {
        const AppEnvironment environment{QCoreApplication::applicationFilePath(), exeDir(),
                                         m_root.filePath(QStringLiteral("home")),
                                         QStringLiteral("en_US"), QString()};
        auto window = std::make_unique<TAppForm>(startApplication(environment));
        window->show();
        QCoreApplication::processEvents();
        return window;
    }

private:
    QTemporaryDir m_root;
};

// Runs the event loop with a 1 ms timer until done() holds, and keeps the
// longest gap between two of its ticks (or between the start and the first).
class StallWatch
{
public:
    qint64 runUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
            if (done())
                loop.quit();
        });
        clock.start();
        tick.start(1);
        loop.exec();
        m_longestNs = std::max(m_longestNs, longest);
        return clock.nsecsElapsed();
    }
    // The gap opened by work done before the loop started counts too.
    void addGap(qint64 ns) { m_longestNs = std::max(m_longestNs, ns); }
    double longestMs() const { return double(m_longestNs) / 1e6; }

private:
    qint64 m_longestNs = 0;
};

void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    StallWatch().runUntil([&] { return clock.elapsed() >= ms; });
}

// The engine alone on the hand-off file, as the window configures it.
double engineRecognitionSeconds(const QString& handOff, QString& text)
{
    TTesseractOCR4 engine;
    if (!engine.Initialize(QFileInfo(handOff).path() + QStringLiteral("/tesseract/tessdata/"),
                           QStringLiteral("English"), TOcrEngineMode::oemDefault) ||
        !engine.SetImage(handOff))
        return 0.0;
    engine.SetPageSegMode(TessPageSegMode::PSM_AUTO_OSD);
    QElapsedTimer clock;
    clock.start();
    engine.Recognize();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    text = engine.UTF8Text();
    return seconds;
}

void BM_ClickToText(benchmark::State& state, QImage (*picture)(), bool cleanUp)
{
    AppFolder folder;
    const QString path = folder.file(QStringLiteral("picture.png"));
    picture().save(path);
    auto window = folder.openWindow();
    // Off: the road alone; on (the default): with the clean-up's own work,
    // which scales small print up before the engine reads it.
    // Through the menu item, as a user does: a run reads its choices there.
    auto* cleanUpItem = window->findChild<QAction*>(QStringLiteral("CleanUpPagesAutomatically1"));
    if (cleanUpItem->isChecked() != cleanUp)
        cleanUpItem->trigger();
    window->openPicture(path);
    double clickSeconds = 0;
    double engineSeconds = 0;
    bool sameText = true;
    StallWatch stalls;
    for (auto _ : state) {
        idle(kUserPauseMs);
        QElapsedTimer clock;
        clock.start();
        window->startButton()->click();
        const qint64 clickNs = clock.nsecsElapsed();
        stalls.addGap(clickNs);
        const qint64 runNs =
            clickNs + stalls.runUntil([&] { return !window->runState().running(); });
        const double seconds = double(runNs) / 1e9;
        state.SetIterationTime(seconds);
        clickSeconds += seconds;
        // The engine alone reads while nothing else works in the background
        // (a spare engine being prepared would slow it down).
        QThreadPool::globalInstance()->waitForDone();
        QString engineText;
        engineSeconds += engineRecognitionSeconds(window->handOffPath(), engineText);
        sameText = sameText && !engineText.isEmpty() &&
                   engineText.simplified() == window->memo()->text().simplified();
    }
    if (engineSeconds <= 0) {
        state.SkipWithError("the engine did not read the picture");
        return;
    }
    state.counters["recognition_ms"] =
        benchmark::Counter(engineSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(clickSeconds / engineSeconds);
    state.counters["max_stall_ms"] = benchmark::Counter(stalls.longestMs());
    state.counters["same_text"] = benchmark::Counter(sameText ? 1 : 0);
}

void BM_FirstShownWindow(benchmark::State& state)
{
    AppFolder folder;
    double longestCloseMs = 0;
    for (auto _ : state) {
        auto window = folder.openWindow();
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        window.reset();
        longestCloseMs = std::max(longestCloseMs, double(clock.nsecsElapsed()) / 1e6);
        // Whatever the closed window left running ends before the next start.
        QThreadPool::globalInstance()->waitForDone();
        idle(200);
        state.ResumeTiming();
    }
    state.counters["max_close_ms"] = benchmark::Counter(longestCloseMs);
}

} // namespace

BENCHMARK_CAPTURE(BM_ClickToText, snippet_640x480, &snippet, true)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClickToText, snippet_640x480_no_cleanup, &snippet, false)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClickToText, a4_150dpi, &a4At150Dpi, true)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClickToText, a4_150dpi_no_cleanup, &a4At150Dpi, false)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstShownWindow)->Iterations(5)->Unit(benchmark::kMillisecond);
