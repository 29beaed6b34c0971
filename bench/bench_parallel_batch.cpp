// SPDX-License-Identifier: GPL-3.0-or-later
// A batch of an 8-page A4 scanned PDF (300-dpi grey pictures, no text
// layer), through the real main window and batch window: wall time from
// Start to the text in the editor, one page at a time and on all processor
// cores, in the same process. Counters:
//   engines        pages read at once
//   max_stall_ms   the longest gap of a 1 ms timer during the batch: how long
//                  the windows stood still at most
//   ratio          (all cores) batch time / the bare engines' time
// The bare engines: N engines on N threads reading the same pages, already
// decoded, one page after another from a shared queue. Model loads are
// included in both: the batch makes its engines when Start is pressed, the
// bare run makes them inside its clock too.
//
// A second benchmark reads 8 and 200 blank scanned pages through the page
// pipeline alone and reports how far the memory in use grew at its peak
// ("peak_growth_mb"): it must not grow with the queue.

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "batch/core/scannedpage.h"
#include "batch/ui/pdfform.h"
#include "ocr/core/engine.h"
#include "ocr/core/pagepipeline.h"
#include "ocr/core/parallelpages.h"
#include "prose.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <thread>

namespace
{

constexpr int kPages = 8;

QString tessdataFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../dist/tesseract/tessdata/");
}

// One JPEG picture per A4 page, covering it, as a scanner writes a PDF.
QString writeScannedPdf(const QString& path, int pages, bool blank)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper helper(pdf);
    QByteArray jpeg;
    for (int page = 0; page < pages; ++page) {
        if (!blank || jpeg.isEmpty()) {
            const QImage picture = scrivo::bench::proseA4At300(
                blank ? QStringList() : scrivo::bench::proseLines(40, 9, 2024u + quint32(page)),
                QImage::Format_Grayscale8);
            jpeg.clear();
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPEG", 90);
        }
        QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
        image.replaceDict(QPDFObjectHandle::parse(
            "<< /Type /XObject /Subtype /Image /Width 2480 /Height 3508 /ColorSpace /DeviceGray "
            "/BitsPerComponent 8 >>"));
        image.replaceStreamData(jpeg.toStdString(), QPDFObjectHandle::newName("/DCTDecode"),
                                QPDFObjectHandle::newNull());
        QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
        resources.getKey("/XObject").replaceKey("/Im0", image);
        QPDFObjectHandle dict = pdf.makeIndirectObject(
            QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595.2 841.92] >>"));
        dict.replaceKey("/Contents",
                        QPDFObjectHandle::newStream(&pdf, "q 595.2 0 0 841.92 0 0 cm /Im0 Do Q"));
        dict.replaceKey("/Resources", resources);
        helper.addPage(QPDFPageObjectHelper(dict), false);
    }
    // The writer keeps the name until it has written.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.write();
    return path;
}

// The longest time the event loop did not turn, while it lives.
class StallWatch
{
public:
    StallWatch()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_timer.start(1);
    }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// A portable application folder beside the built one, holding its models.
class BatchBench
{
public:
    BatchBench()
    {
        const QString exe = m_root.filePath(QStringLiteral("app"));
        const QString tessdata = exe + QStringLiteral("/tesseract/tessdata");
        QDir().mkpath(tessdata);
        for (const QString& name : QDir(tessdataFolder()).entryList(QDir::Files))
            QFile::link(tessdataFolder() + name, tessdata + u'/' + name);
        pdf = writeScannedPdf(m_root.filePath(QStringLiteral("scan.pdf")), kPages, false);
        scrivo::AppEnvironment environment{QCoreApplication::applicationFilePath(), exe,
                                           m_root.filePath(QStringLiteral("home")),
                                           QStringLiteral("en_US"), QString()};
        window = std::make_unique<scrivo::TAppForm>(scrivo::startApplication(environment));
        window->show();
        auto* downscale =
            window->findChild<QAction*>(QStringLiteral("AutomaticallyDownscaleLargeImages1"));
        if (downscale->isChecked())
            downscale->trigger();
    }

    // Milliseconds from Start in the batch window to the text in the editor.
    qint64 run(bool parallel)
    {
        auto* item = window->findChild<QAction*>(QStringLiteral("UseAllProcessorCores1"));
        if (item->isChecked() != parallel)
            item->trigger();
        // Each run starts on a settled window.
        QTest::qWait(3000);
        scrivo::TFormPDF* form = window->openBatchWindow();
        form->addFile(pdf);
        // A real event loop: polling processEvents would keep a core busy
        // that the engines need.
        QEventLoop untilClosed;
        QObject::connect(form, &QObject::destroyed, &untilClosed, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        StallWatch stalls;
        form->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        untilClosed.exec();
        longestStallMs = stalls.longest();
        text = window->memo()->text();
        return clock.elapsed();
    }

    std::unique_ptr<scrivo::TAppForm> window;
    QString text;
    QString pdf;
    qint64 longestStallMs = 0;

private:
    QTemporaryDir m_root;
};

int allCoresEngines()
{
    return scrivo::parallelEngineLimit(QThread::idealThreadCount(), kPages,
                                       scrivo::availableMemoryBytes(), 1);
}

// Made at the first use, released before the application object.
std::unique_ptr<BatchBench> g_bench;
qint64 g_bareMs = 0;

BatchBench& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<BatchBench>();
    return *g_bench;
}

// N bare engines on N threads over the decoded pages, engines made inside
// the clock.
void BM_BareEngines(benchmark::State& state)
{
    std::vector<QImage> pages;
    for (int page = 1; page <= kPages; ++page)
        pages.push_back(scrivo::fullPagePicture(bench().pdf, page).value_or(QImage()));
    const int engines = allCoresEngines();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < engines; ++i)
            threads.emplace_back([&] {
                scrivo::TTesseractOCR4 engine;
                engine.Initialize(tessdataFolder(), QStringLiteral("English"),
                                  scrivo::TOcrEngineMode::oemDefault);
                for (int page = next++; page < kPages; page = next++) {
                    engine.SetImage(pages[std::size_t(page)], 300);
                    engine.SetPageSegMode(scrivo::TessPageSegMode::PSM_AUTO_OSD);
                    engine.Recognize(false);
                    engine.ForgetPage();
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        g_bareMs = clock.elapsed();
        state.SetIterationTime(double(g_bareMs) / 1000.0);
    }
    state.counters["engines"] = engines;
}

void BM_BatchRun(benchmark::State& state, bool parallel)
{
    qint64 elapsed = 0;
    for (auto _ : state) {
        elapsed = bench().run(parallel);
        state.SetIterationTime(double(elapsed) / 1000.0);
    }
    if (bench().text.count(QStringLiteral("harbour")) == 0)
        state.SkipWithError("no text read");
    state.counters["engines"] = parallel ? allCoresEngines() : 1;
    state.counters["max_stall_ms"] = double(bench().longestStallMs);
    if (parallel && g_bareMs > 0)
        state.counters["ratio"] = double(elapsed) / double(g_bareMs);
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Blank pages through the pipeline alone: the memory in use at its peak,
// above what was in use before the start.
void BM_PipelineMemory(benchmark::State& state)
{
    const int pages = int(state.range(0));
    QTemporaryDir dir;
    const QString pdf = writeScannedPdf(dir.filePath(QStringLiteral("blank.pdf")), pages, true);
    qint64 peakGrowth = 0;
    for (auto _ : state) {
        std::vector<scrivo::PageSource> sources;
        for (int page = 1; page <= pages; ++page)
            sources.push_back(scrivo::PageSource::pdfPage(pdf, page));
        scrivo::PipelineSettings settings;
        settings.engine = {tessdataFolder(), QStringLiteral("English"),
                           scrivo::TOcrEngineMode::oemDefault,
                           scrivo::TessPageSegMode::PSM_AUTO_OSD};
        settings.engines = allCoresEngines();
        settings.drawPdfPage = [](const scrivo::PageSource& source) {
            scrivo::DrawnPdfPage drawn = scrivo::readablePdfPage(source.path, source.page, 300);
            return scrivo::DrawnPage{std::move(drawn.picture), std::move(drawn.problem)};
        };
        const qint64 before = residentKilobytes();
        qint64 peak = before;
        scrivo::PagePipeline pipeline(std::move(sources), settings);
        QEventLoop untilFinished;
        QObject::connect(&pipeline, &scrivo::PagePipeline::finished, &untilFinished,
                         &QEventLoop::quit);
        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout,
                         [&] { peak = std::max(peak, residentKilobytes()); });
        sample.start(10);
        pipeline.start();
        untilFinished.exec();
        peakGrowth = (peak - before) / 1024;
    }
    state.counters["pages"] = pages;
    state.counters["peak_growth_mb"] = double(peakGrowth);
}

} // namespace

BENCHMARK(BM_BareEngines)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchRun, all_cores, true)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BatchRun, one_at_a_time, false)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineMemory)->Arg(8)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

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
