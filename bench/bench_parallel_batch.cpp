// A batch run of an 8-page A4 PDF of prose drawn at 300 dpi, through the real
// main window and batch window: wall time from Start to the text in the
// editor, one page at a time and on all processor cores, in the same process.
// Counters: "engines" (pages read at once), "pages", and on the all-cores run
// "speedup" (one-at-a-time time / all-cores time of this run).
//
// The ceiling of that speedup on the machine at hand: two bare engines
// reading two of those pages side by side against one after the other
// ("ceiling" on the side-by-side run).

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "batch/ui/pdfform.h"
#include "ocr/core/engine.h"
#include "ocr/core/parallelpages.h"
#include "prose.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kPages = 8;

// A4 pages of 40 lines of 11 pt prose each, as vector text.
QString writeProsePdf(const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(11);
    painter.setFont(font);
    for (int page = 0; page < kPages; ++page) {
        if (page > 0)
            writer.newPage();
        int y = 72;
        for (const QString& line : scrivo::bench::proseLines(40, 9, 2024u + quint32(page))) {
            painter.drawText(QPointF(60, y), line);
            y += 18;
        }
    }
    painter.end();
    return path;
}

// A portable application folder beside the built one, holding its models.
class BatchBench
{
public:
    BatchBench()
    {
        const QString exe = m_root.filePath(QStringLiteral("app"));
        const QString tessdata = exe + QStringLiteral("/tesseract/tessdata");
        QDir().mkpath(tessdata);
        const QString shipped =
            QCoreApplication::applicationDirPath() + QStringLiteral("/../dist/tesseract/tessdata/");
        for (const QString& name : QDir(shipped).entryList(QDir::Files))
            QFile::link(shipped + name, tessdata + u'/' + name);
        m_pdf = writeProsePdf(m_root.filePath(QStringLiteral("prose.pdf")));
        scrivo::AppEnvironment environment{QCoreApplication::applicationFilePath(), exe,
                                           m_root.filePath(QStringLiteral("home")),
                                           QStringLiteral("en_US"), QString()};
        window = std::make_unique<scrivo::TAppForm>(scrivo::startApplication(environment));
        window->show();
    }

    // Milliseconds from Start in the batch window to the text in the editor.
    qint64 run(bool parallel)
    {
        window->context().setSettingsValue(scrivo::settings::kParallelBatch,
                                           scrivo::settings::parallelBatchValue(parallel));
        auto* item = window->findChild<QAction*>(QStringLiteral("UseAllProcessorCores1"));
        item->setChecked(parallel);
        // Each run starts on a settled window: the spare engine the window
        // prepares after start-up and after every run is ready, not loading.
        QTest::qWait(3000);
        scrivo::TFormPDF* form = window->openBatchWindow();
        form->addFile(m_pdf);
        // A real event loop: polling processEvents would keep a core busy
        // that the engines need.
        QEventLoop untilClosed;
        QObject::connect(form, &QObject::destroyed, &untilClosed, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        form->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        untilClosed.exec();
        text = window->memo()->text();
        return clock.elapsed();
    }

    std::unique_ptr<scrivo::TAppForm> window;
    QString text;

private:
    QTemporaryDir m_root;
    QString m_pdf;
};

// An A4 page at 300 dpi in 8-bit grey, as the batch hands it over.
QImage proseImage(quint32 seed)
{
    return scrivo::bench::proseA4At300(scrivo::bench::proseLines(40, 9, seed),
                                       QImage::Format_Grayscale8);
}

qint64 g_oneAfterAnotherMs = 0;

// Engines made before the clock starts; each page read on a worker, as the
// batch reads it.
void BM_EnginesAlone(benchmark::State& state, bool sideBySide)
{
    const QString tessdata =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../dist/tesseract/tessdata/");
    const QImage pages[] = {proseImage(2024u), proseImage(2025u)};
    qint64 elapsed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<scrivo::TTesseractOCR4>> engines;
        for (int i = 0; i < (sideBySide ? 2 : 1); ++i) {
            engines.push_back(std::make_unique<scrivo::TTesseractOCR4>());
            engines.back()->Initialize(tessdata, QStringLiteral("English"),
                                       scrivo::TOcrEngineMode::oemDefault);
        }
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        int ended = 0;
        QEventLoop untilRead;
        const auto read = [&](scrivo::TTesseractOCR4& engine, const QImage& page) {
            engine.SetImage(page, 300);
            engine.SetPageSegMode(scrivo::TessPageSegMode::PSM_AUTO_OSD);
            engine.OnRecognizeEnd = [&](scrivo::TTesseractOCR4&, bool) {
                ++ended;
                untilRead.quit();
            };
            engine.Recognize(true);
        };
        if (sideBySide) {
            read(*engines[0], pages[0]);
            read(*engines[1], pages[1]);
            while (ended < 2)
                untilRead.exec();
        } else {
            for (const QImage& page : pages) {
                read(*engines[0], page);
                untilRead.exec();
            }
        }
        elapsed = clock.elapsed();
        state.SetIterationTime(double(elapsed) / 1000.0);
    }
    if (!sideBySide)
        g_oneAfterAnotherMs = elapsed;
    else if (elapsed > 0 && g_oneAfterAnotherMs > 0)
        state.counters["ceiling"] = double(g_oneAfterAnotherMs) / double(elapsed);
}

qint64 g_oneAtATimeMs = 0;
// Made at the first run, released before the application object.
std::unique_ptr<BatchBench> g_bench;

void BM_BatchRun(benchmark::State& state, bool parallel)
{
    if (!g_bench)
        g_bench = std::make_unique<BatchBench>();
    BatchBench& bench = *g_bench;
    qint64 elapsed = 0;
    for (auto _ : state) {
        elapsed = bench.run(parallel);
        state.SetIterationTime(double(elapsed) / 1000.0);
    }
    if (bench.text.count(QStringLiteral("harbour")) == 0)
        state.SkipWithError("no text read");
    state.counters["pages"] = kPages;
    state.counters["engines"] =
        parallel ? scrivo::parallelEngineLimit(QThread::idealThreadCount(), kPages,
                                               scrivo::availableMemoryBytes(), 1)
                 : 1;
    if (!parallel)
        g_oneAtATimeMs = elapsed;
    else if (elapsed > 0 && g_oneAtATimeMs > 0)
        state.counters["speedup"] = double(g_oneAtATimeMs) / double(elapsed);
}

} // namespace

BENCHMARK_CAPTURE(BM_EnginesAlone, one_after_another, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnginesAlone, side_by_side, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchRun, one_at_a_time, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchRun, all_cores, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bench.reset();
    return 0;
}
