// A batch run of an 8-page A4 PDF of prose drawn at 300 dpi, through the real
// main window and batch window: wall time from Start to the text in the
// editor, one page at a time and on all processor cores, in the same process.
// Counters: "engines" (pages read at once), "pages", and on the all-cores run
// "speedup" (one-at-a-time time / all-cores time of this run).

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "batch/ui/pdfform.h"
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
        scrivo::TFormPDF* form = window->openBatchWindow();
        form->DosyaEkle(m_pdf);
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
