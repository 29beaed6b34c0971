// SPDX-License-Identifier: GPL-3.0-or-later
// The image-menu operations on a 2000 × 2000 picture, each measured against a
// plain copy of the same pixel buffer in the same run. The copy allocates a
// fresh image and copies the pixels into it, which is the least any operation
// that returns a new picture must do; the summary prints every operation's
// time as a multiple of it, with its target.

#include "image/core/imagecommand.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace
{

using scrivo::ImageCommand;

constexpr int kSide = 2000;
const char* const kCopy = "copy";
const char* const kRatio = "x_copy";

// A photo-like picture: smooth gradients with a little noise, so the
// histogram and the median windows see realistic, varied values.
QImage makePicture()
{
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    quint32 state = 12345;
    const auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return int(state >> 28) - 8;
    };
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kSide; ++x)
            row[x] = qRgb(qBound(0, x * 255 / kSide + noise(), 255),
                          qBound(0, y * 255 / kSide + noise(), 255),
                          qBound(0, (x + y) % 256 + noise(), 255));
    }
    return picture;
}

const QImage& picture()
{
    static const QImage p = makePicture();
    return p;
}

QImage copyOfPicture()
{
    return picture().copy();
}

void copyPixels(benchmark::State& state)
{
    for (auto _ : state) {
        QImage copy = copyOfPicture();
        benchmark::DoNotOptimize(copy.constBits());
    }
}

// Every iteration times one copy and then the command, so both see the same
// machine load; the benchmark's time is the command's, and its counter
// "x_copy" is the command's total time over the copies' total time.
void runCommand(benchmark::State& state, ImageCommand command)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration copying{}, working{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            QImage copy = copyOfPicture();
            benchmark::DoNotOptimize(copy.constBits());
        }
        const Clock::time_point copied = Clock::now();
        {
            QImage result = scrivo::applyImageCommand(command, picture());
            benchmark::DoNotOptimize(result.constBits());
        }
        const Clock::time_point done = Clock::now();
        copying += copied - start;
        working += done - copied;
        state.SetIterationTime(std::chrono::duration<double>(done - copied).count());
    }
    state.counters[kRatio] = double(working.count()) / double(copying.count());
}

struct Measured {
    const char* name;
    ImageCommand command;
    double target; // at most this many copies
};

constexpr Measured kMeasured[] = {
    {"increaseBrightness", ImageCommand::IncreaseBrightness, 5},
    {"decreaseBrightness", ImageCommand::DecreaseBrightness, 5},
    {"grayscale", ImageCommand::ConvertToGrayscale, 5},
    {"blackAndWhite", ImageCommand::ConvertToBlackAndWhite, 5},
    {"contrast", ImageCommand::ApplyContrastEnhancement, 5},
    {"median3x3", ImageCommand::ApplyNoiseReduction, 25},
    {"rotateRight", ImageCommand::RotateRight, 5},
    {"rotateLeft", ImageCommand::RotateLeft, 5},
    {"rotate180", ImageCommand::Rotate180, 5},
    {"flipVertical", ImageCommand::FlipVertical, 5},
    {"flipHorizontal", ImageCommand::FlipHorizontal, 5},
};

// The console output, then one table of the ratios to the copy. With
// repetitions the median of each benchmark is used.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) {
                const auto ratio = run.counters.find(kRatio);
                m_results[run.run_name.function_name] = {
                    run.GetAdjustedRealTime(),
                    ratio == run.counters.end() ? 1.0 : ratio->second.value};
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-20s %10s %8s %8s\n", "operation", "ms", "x copy", "target");
        if (const auto copy = m_results.find(kCopy); copy != m_results.end())
            std::printf("%-20s %10.3f %8.2f\n", kCopy, copy->second.milliseconds, 1.0);
        for (const Measured& m : kMeasured) {
            const auto it = m_results.find(m.name);
            if (it == m_results.end())
                continue;
            const Result& r = it->second;
            std::printf("%-20s %10.3f %8.2f %7.0fx %s\n", m.name, r.milliseconds, r.ratio, m.target,
                        r.ratio <= m.target ? "ok" : "OVER TARGET");
        }
    }

private:
    struct Result {
        double milliseconds;
        double ratio;
    };
    std::map<std::string, Result> m_results;
};

} // namespace

int main(int argc, char** argv)
{
    picture();
    benchmark::RegisterBenchmark(kCopy, copyPixels)->Unit(benchmark::kMillisecond);
    for (const Measured& m : kMeasured)
        benchmark::RegisterBenchmark(m.name, runCommand, m.command)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
