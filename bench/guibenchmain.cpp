// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of the benchmarks that draw pages with fonts or hand pictures to Qt's
// image classes: those need a GUI application, but never a screen. Built with
// SCRIVO_BENCH_WIDGETS for the benchmarks that drive real windows.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#ifdef SCRIVO_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef SCRIVO_BENCH_WIDGETS
    // Every window lists the scanners at start; the machine's SANE setup may
    // probe the network meanwhile, which is no part of what is measured.
    QTemporaryDir noScanners;
    if (qEnvironmentVariableIsEmpty("SANE_CONFIG_DIR"))
        qputenv("SANE_CONFIG_DIR", noScanners.path().toLocal8Bit());
#endif
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
