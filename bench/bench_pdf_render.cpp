// SPDX-License-Identifier: GPL-3.0-or-later
// One A4 page of text made ready for reading, at 150 and 300 dpi: by the
// built-in engine as a run takes it (readablePdfPage: the document opened,
// the page drawn in memory), and by `pdftoppm -png` into a file. For the
// tool, starting its process is left out: each iteration draws a 1-page and
// an 11-page copy of the same page, and the time per page is the difference
// divided by 10.

#include "batch/core/scannedpage.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace
{

constexpr int kManyPages = 11;

QString writeA4(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(12);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int line = 0; line < 55; ++line)
            painter.drawText(QPointF(56, 60 + line * 13.5),
                             QStringLiteral("Line %1 of a page of clean print that the engine "
                                            "reads back, with numbers 0123456789.")
                                 .arg(line + 1));
    }
    return path;
}

struct Fixture {
    QTemporaryDir dir;
    QString one = writeA4(dir.filePath(QStringLiteral("one.pdf")), 1);
    QString many = writeA4(dir.filePath(QStringLiteral("many.pdf")), kManyPages);
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Render> void perPage(benchmark::State& state, Render render)
{
    for (auto _ : state) {
        const double one = seconds([&] { render(fixture().one, QStringLiteral("a")); });
        const double many = seconds([&] { render(fixture().many, QStringLiteral("b")); });
        state.SetIterationTime(std::max(0.0, many - one) / (kManyPages - 1));
    }
}

// Each page of the long copy in turn, as a run reads them.
void BM_PopplerPage(benchmark::State& state)
{
    const int dpi = int(state.range(0));
    int page = 0;
    for (auto _ : state) {
        const QImage picture =
            scrivo::readablePdfPage(fixture().many, page % kManyPages + 1, dpi).picture;
        if (picture.isNull()) {
            state.SkipWithError("the page was not drawn");
            return;
        }
        benchmark::DoNotOptimize(picture.constBits());
        ++page;
    }
}

void BM_PdftoppmPage(benchmark::State& state)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) {
        state.SkipWithError("pdftoppm not found");
        return;
    }
    const QString dpi = QString::number(state.range(0));
    perPage(state, [&](const QString& pdf, const QString& root) {
        QProcess::execute(tool, {QStringLiteral("-png"), QStringLiteral("-r"), dpi, pdf,
                                 fixture().dir.filePath(root)});
    });
}

BENCHMARK(BM_PopplerPage)->Arg(150)->Arg(300)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdftoppmPage)->Arg(150)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
