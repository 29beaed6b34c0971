// SPDX-License-Identifier: GPL-3.0-or-later
// Opening an A4 page scanned at 600 dpi (4961 x 7016), with the downscale
// option on and off, for a grey PNG, a 1-bit TIFF and a colour JPEG. Each
// open runs in a child process, so that its peak memory can be read on its
// own: "peak_MB" is the child's peak resident size, "above_idle_MB" that
// less the peak of a child that opens a 1 x 1 picture.

#include "image/core/imageloading.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr QSize kA4At600(4961, 7016);

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A page of grey text-like bars on white, with a colour photo block.
QImage page()
{
    QImage image(kA4At600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 600; y < 6400; y += 90)
        painter.fillRect(QRect(500, y, 3900, 40), QColor(30, 30, 30));
    painter.fillRect(QRect(600, 800, 1500, 1100), QColor(40, 120, 200));
    painter.end();
    image.setDotsPerMeterX(23622);
    image.setDotsPerMeterY(23622);
    return image;
}

QString writePage(const char* name, QImage::Format format, const char* writerFormat)
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path)) {
        QImageWriter writer(path, writerFormat);
        writer.write(page().convertToFormat(format));
    }
    return path;
}

// Peak resident size of a child that runs `open`, in MB; negative when the
// child failed.
double childPeakMb(const std::function<void()>& open)
{
    const pid_t child = fork();
    if (child == 0) {
        try {
            open();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0;
}

double idlePeakMb()
{
    static const double idle = [] {
        const QString tiny = folder().filePath(QStringLiteral("tiny.png"));
        QImage(1, 1, QImage::Format_RGB32).save(tiny);
        return childPeakMb([&] { scrivo::loadImageFullSize(tiny); });
    }();
    return idle;
}

void BM_OpenA4At600(benchmark::State& state, const char* name, QImage::Format format,
                    const char* writerFormat, bool downscale)
{
    const QString path = writePage(name, format, writerFormat);
    const double idle = idlePeakMb();
    double peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak = childPeakMb([&] {
            const QImage image =
                downscale ? scrivo::loadImageDownscaledFile(path) : scrivo::loadImageFullSize(path);
            if (image.isNull())
                throw 1;
        });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peak_MB"] = peak;
    state.counters["above_idle_MB"] = peak < 0 ? -1 : peak - idle;
}

} // namespace

BENCHMARK_CAPTURE(BM_OpenA4At600, grey_png_downscaled, "grey.png", QImage::Format_Grayscale8, "png",
                  true)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenA4At600, grey_png_full, "grey.png", QImage::Format_Grayscale8, "png",
                  false)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenA4At600, mono_tiff_downscaled, "mono.tif", QImage::Format_Mono, "tiff",
                  true)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenA4At600, mono_tiff_full, "mono.tif", QImage::Format_Mono, "tiff", false)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenA4At600, colour_jpeg_downscaled, "colour.jpg", QImage::Format_RGB32,
                  "jpeg", true)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenA4At600, colour_jpeg_full, "colour.jpg", QImage::Format_RGB32, "jpeg",
                  false)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenA4At600, colour_png_downscaled, "colour.png", QImage::Format_RGB32, "png",
                  true)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
