// SPDX-License-Identifier: GPL-3.0-or-later
// A batch of an 8-page A4 scanned PDF (300-dpi grey pictures, no text
// layer), through the real main window and batch window: wall time from
// Start to the text in the editor, one page at a time and on all processor
// cores, in the same process.
//
// all_cores_against_bare: rounds (SCRIVO_BENCH_ROUNDS, default 3) of the bare
// engines followed at once by the batch on all cores, so that both meet the
// same machine load; the ratio of each round, and the median of them, is
// what the batch costs over the engines alone. The bare engines: N engines
// on N threads reading the same pages, already decoded, one page after
// another from a shared queue, each engine single-threaded as the batch's
// are. Model loads are included in both: the batch makes its engines when
// Start is pressed, the bare run makes them inside its clock too.
// The argument "cleanup" is 1 with "Clean Up Pages Automatically" (the
// default) and 0 without: the second shows what the pipeline and the
// documents add alone.
// Counters:
//   engines        pages read at once
//   bare_ms        the bare engines' median time
//   ratio          median over the rounds of batch time / bare time
//   worst_ratio    the highest round's ratio
//   cpu_ratio      median over the rounds of the processor time the process
//                  used during the batch / during the bare run: the work the
//                  batch adds, which machine load does not blur
//   max_stall_ms   the longest gap of a 5 ms timer during any batch: how long
//                  the windows stood still at most
//   max_busy_stall_ms  the most processor time the windows' thread spent in
//                  one such gap (the gap without the waits for a core that
//                  machine load adds)
//   load           the machine's mean one-minute load average at the rounds'
//                  starts (other work slows both sides; a load above the
//                  number of cores makes the figures upper bounds)
//
// memory/8 and memory/200 read 8 and 200 blank scanned pages through the
// same windows on all cores and report how far the process's resident
// memory grew at its peak above what it used before Start
// ("peak_growth_mb"); the 200-page run also gives its growth beyond the
// 8-page one ("more_than_8_pages_mb"), which must stay within a few MB.

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "batch/core/scannedpage.h"
#include "batch/ui/pdfform.h"
#include "ocr/core/engine.h"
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
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numeric>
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

qint64 milliseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Processor time of every thread of this process so far.
qint64 processCpuMs()
{
    return milliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

// The longest time the event loop did not turn, while it lives, and the
// most processor time the windows' thread itself spent within one such gap.
// On a loaded machine a gap also holds the time the thread waited for a
// core; its own time is the work that held the windows up.
class StallWatch
{
public:
    StallWatch() : m_busyAtTick(milliseconds(CLOCK_THREAD_CPUTIME_ID))
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            const qint64 busy = milliseconds(CLOCK_THREAD_CPUTIME_ID);
            m_longestBusy = std::max(m_longestBusy, busy - m_busyAtTick);
            m_busyAtTick = busy;
        });
        // Often enough to see a stall of the goal's size, seldom enough not
        // to take a core's worth of turns from the engines.
        m_timer.start(5);
    }
    qint64 longest() const { return m_longest; }
    qint64 longestBusy() const { return m_longestBusy; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    qint64 m_busyAtTick;
    qint64 m_longestBusy = 0;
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
    qint64 run(bool parallel) { return run(parallel, pdf); }
    qint64 run(bool parallel, const QString& file)
    {
        auto* item = window->findChild<QAction*>(QStringLiteral("UseAllProcessorCores1"));
        if (item->isChecked() != parallel)
            item->trigger();
        // Each run starts on a settled window.
        QTest::qWait(3000);
        scrivo::TFormPDF* form = window->openBatchWindow();
        form->addFile(file);
        if (beforeStart)
            beforeStart();
        // A real event loop: polling processEvents would keep a core busy
        // that the engines need.
        QEventLoop untilClosed;
        QObject::connect(form, &QObject::destroyed, &untilClosed, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        const qint64 cpuBefore = processCpuMs();
        StallWatch stalls;
        form->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        untilClosed.exec();
        longestStallMs = stalls.longest();
        longestBusyStallMs = stalls.longestBusy();
        cpuMs = processCpuMs() - cpuBefore;
        text = window->memo()->text();
        return clock.elapsed();
    }

    std::unique_ptr<scrivo::TAppForm> window;
    QString text;
    QString pdf;
    qint64 longestStallMs = 0;
    qint64 longestBusyStallMs = 0;
    qint64 cpuMs = 0; // processor time the whole process used in the last run
    // Called on a settled window right before Start.
    std::function<void()> beforeStart;

    QString blankPdf(int pages)
    {
        return writeScannedPdf(m_root.filePath(QStringLiteral("blank%1.pdf").arg(pages)), pages,
                               true);
    }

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

BatchBench& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<BatchBench>();
    return *g_bench;
}

// N bare engines on N threads over the decoded pages, engines made inside
// the clock. Milliseconds; cpuMs gets the processor time used meanwhile.
qint64 bareEngines(const std::vector<QImage>& pages, int engines, qint64& cpuMs)
{
    const qint64 cpuBefore = processCpuMs();
    QElapsedTimer clock;
    clock.start();
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < engines; ++i)
        threads.emplace_back([&] {
            scrivo::TTesseractOCR4 engine;
            engine.Initialize(tessdataFolder(), QStringLiteral("English"),
                              scrivo::TOcrEngineMode::oemDefault);
            for (int page = next++; page < int(pages.size()); page = next++) {
                engine.SetImage(pages[std::size_t(page)], 300);
                engine.SetPageSegMode(scrivo::TessPageSegMode::PSM_AUTO_OSD);
                engine.Recognize();
                engine.ForgetPage();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    cpuMs = processCpuMs() - cpuBefore;
    return clock.elapsed();
}

double oneMinuteLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int rounds()
{
    const int asked = qEnvironmentVariableIntValue("SCRIVO_BENCH_ROUNDS");
    return asked > 0 ? asked : 3;
}

// Each round: the bare engines, then at once the batch on all cores.
// The clean-up before recognition (on by default) as the argument: off, the
// batch does what the bare engines do plus its documents.
void setCleanUp(bool on)
{
    auto* item = bench().window->findChild<QAction*>(QStringLiteral("CleanUpPagesAutomatically1"));
    if (item->isChecked() != on)
        item->trigger();
}

void BM_AllCoresAgainstBare(benchmark::State& state)
{
    setCleanUp(state.range(0) != 0);
    std::vector<QImage> pages;
    for (int page = 1; page <= kPages; ++page)
        pages.push_back(scrivo::fullPagePicture(bench().pdf, page).value_or(QImage()));
    const int engines = allCoresEngines();
    std::vector<double> bare, ratios, cpuRatios, loads;
    qint64 longestStall = 0;
    qint64 longestBusyStall = 0;
    for (auto _ : state) {
        loads.push_back(oneMinuteLoad());
        qint64 bareCpuMs = 0;
        const qint64 bareMs = bareEngines(pages, engines, bareCpuMs);
        const qint64 batchMs = bench().run(true);
        bare.push_back(double(bareMs));
        ratios.push_back(double(batchMs) / double(std::max<qint64>(bareMs, 1)));
        cpuRatios.push_back(double(bench().cpuMs) / double(std::max<qint64>(bareCpuMs, 1)));
        longestStall = std::max(longestStall, bench().longestStallMs);
        longestBusyStall = std::max(longestBusyStall, bench().longestBusyStallMs);
        std::fprintf(stderr,
                     "round %zu: bare %lld ms, batch %lld ms, ratio %.3f, cpu ratio %.3f, "
                     "stall %lld ms (busy %lld ms), load %.1f\n",
                     ratios.size(), static_cast<long long>(bareMs), static_cast<long long>(batchMs),
                     ratios.back(), cpuRatios.back(),
                     static_cast<long long>(bench().longestStallMs),
                     static_cast<long long>(bench().longestBusyStallMs), loads.back());
        state.SetIterationTime(double(batchMs) / 1000.0);
        if (bench().text.count(QStringLiteral("harbour")) == 0)
            state.SkipWithError("no text read");
    }
    state.counters["engines"] = engines;
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(ratios);
    state.counters["worst_ratio"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu_ratio"] = median(cpuRatios);
    state.counters["max_stall_ms"] = double(longestStall);
    state.counters["max_busy_stall_ms"] = double(longestBusyStall);
    state.counters["load"] = std::accumulate(loads.begin(), loads.end(), 0.0) / loads.size();
    setCleanUp(true);
}

void BM_OneAtATime(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(double(bench().run(false)) / 1000.0);
    if (bench().text.count(QStringLiteral("harbour")) == 0)
        state.SkipWithError("no text read");
    state.counters["engines"] = 1;
    state.counters["max_stall_ms"] = double(bench().longestStallMs);
    state.counters["max_busy_stall_ms"] = double(bench().longestBusyStallMs);
    state.counters["load"] = oneMinuteLoad();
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

// The highest resident memory while it lives, sampled every 10 ms on a
// thread of its own (the windows' thread may be busy).
class MemoryWatch
{
public:
    MemoryWatch() : m_before(residentKilobytes()), m_peak(m_before)
    {
        m_sampler = std::thread([this] {
            while (!m_stop) {
                m_peak = std::max(m_peak.load(), residentKilobytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~MemoryWatch() { stop(); }
    // Kilobytes above the start at the peak.
    qint64 stop()
    {
        m_stop = true;
        if (m_sampler.joinable())
            m_sampler.join();
        return m_peak - m_before;
    }

private:
    qint64 m_before;
    std::atomic<qint64> m_peak;
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};

double g_growth8Mb = -1;

// Blank pages through the windows on all cores: the memory in use at its
// peak, above what was in use right before Start.
void BM_BatchMemory(benchmark::State& state)
{
    const int pages = int(state.range(0));
    const QString pdf = bench().blankPdf(pages);
    double growthMb = 0;
    for (auto _ : state) {
        std::unique_ptr<MemoryWatch> watch;
        bench().beforeStart = [&watch] { watch = std::make_unique<MemoryWatch>(); };
        state.SetIterationTime(double(bench().run(true, pdf)) / 1000.0);
        bench().beforeStart = nullptr;
        growthMb = double(watch->stop()) / 1024.0;
    }
    state.counters["pages"] = pages;
    state.counters["peak_growth_mb"] = growthMb;
    if (pages == kPages)
        g_growth8Mb = growthMb;
    else if (g_growth8Mb >= 0)
        state.counters["more_than_8_pages_mb"] = growthMb - g_growth8Mb;
}

} // namespace

BENCHMARK(BM_AllCoresAgainstBare)
    ->Name("all_cores_against_bare")
    ->ArgName("cleanup")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(rounds())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneAtATime)
    ->Name("one_at_a_time")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchMemory)
    ->Name("memory")
    ->Arg(kPages)
    ->Arg(200)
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
