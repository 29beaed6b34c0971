// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a searchable PDF that keeps the user's own scanned PDF: eight A4
// pages of prose scanned at 300 dpi in grey (lossless, with the paper's
// grain), each recognised once; what is measured is the save, which lays
// the eight text layers over the original pages. Counters: the output's size
// against the input's (size_ratio), whether every page picture came out
// pixel for pixel (pictures_identical, 1 or 0), and the character error of
// pdftotext's text against the engine's (cer_percent).

#include "ocr/core/engine.h"
#include "ocr/core/pdftextlayer.h"
#include "ocr/core/searchabledocument.h"
#include "ocr/scannedpdf.h"
#include "prose.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{

using namespace scrivo;

constexpr int kPages = 8;

struct Scan {
    QTemporaryDir dir;
    QString pdf;
    QList<SearchablePdfPage> pages;
    QStringList engineTexts;
};

QImage grainyPage(int seed)
{
    QImage page = bench::proseA4At300(bench::proseLines(40, 9, quint32(2024 + seed)),
                                      QImage::Format_Grayscale8);
    std::mt19937 random{quint32(seed)};
    // A sprinkle of grain on one pixel in sixteen: some 0.6 MB a page under
    // Flate, as a real grey scan of a printed page weighs.
    std::bernoulli_distribution grain(0.06);
    for (int y = 0; y < page.height(); ++y) {
        uchar* line = page.scanLine(y);
        for (int x = 0; x < page.width(); ++x)
            if (grain(random))
                line[x] = uchar(std::max(0, line[x] - 12));
    }
    return page;
}

Scan& scan()
{
    static Scan made;
    if (!made.pdf.isEmpty())
        return made;
    QList<test::ScannedPage> pages;
    for (int i = 0; i < kPages; ++i)
        pages.append(test::ScannedPage(grainyPage(i)));
    made.pdf = test::writeScannedPdf(made.dir.filePath(QStringLiteral("scan.pdf")), pages);
    TTesseractOCR4 engine;
    engine.Initialize(QStringLiteral(SCRIVO_BENCH_TESSDATA "/"), QStringLiteral("English"),
                      TOcrEngineMode::oemLSTMOnly);
    for (int i = 0; i < kPages; ++i) {
        engine.SetImage(pages.at(i).picture, 300);
        engine.Recognize();
        made.engineTexts += engine.UTF8Text();
        made.pages.append(SearchablePdfPage::ofPdf(made.pdf, i));
        made.pages.last().textLayer = renderPdfTextLayer(engine, pages.at(i).picture.size(), 300);
    }
    return made;
}

QString collapsed(const QString& text)
{
    return text.simplified();
}

// Levenshtein distance, one row at a time.
int editDistance(const QString& a, const QString& b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j) - 1] + 1,
                                       diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

double cerPercent(const QString& output, const QStringList& engineTexts)
{
    int errors = 0;
    int characters = 0;
    for (int i = 0; i < engineTexts.size(); ++i) {
        const QString page = QString::number(i + 1);
        const QString pdfText =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), page, QStringLiteral("-l"),
                                              page, output, QStringLiteral("-")});
        const QString expected = collapsed(engineTexts.at(i));
        errors += editDistance(collapsed(pdfText), expected);
        characters += int(expected.size());
    }
    return characters ? 100.0 * errors / characters : 100.0;
}

QStringList pngsOf(const QString& pdf, const QString& folder)
{
    QDir().mkpath(folder);
    run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, folder + QStringLiteral("/p")});
    QStringList files = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (QString& file : files)
        file = QDir(folder).filePath(file);
    return files;
}

bool picturesIdentical(const QString& input, const QString& output, const QString& folder)
{
    const QStringList before = pngsOf(input, folder + QStringLiteral("/before"));
    const QStringList after = pngsOf(output, folder + QStringLiteral("/after"));
    if (before.size() != kPages || after.size() != before.size())
        return false;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (QImage(before.at(i)) != QImage(after.at(i)))
            return false;
    return true;
}

void BM_SaveEightScannedPages(benchmark::State& state)
{
    Scan& input = scan();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    for (auto _ : state) {
        if (!writeSearchablePdf(target, input.pages, QStringLiteral("Bench")).saved) {
            state.SkipWithError("the scanned PDF was not kept");
            return;
        }
    }
    const double inputSize = double(QFileInfo(input.pdf).size());
    state.counters["input_MB"] = inputSize / 1e6;
    state.counters["size_ratio"] = double(QFileInfo(target).size()) / inputSize;
    state.counters["pictures_identical"] = picturesIdentical(input.pdf, target, dir.path());
    state.counters["cer_percent"] = cerPercent(target, input.engineTexts);
}
BENCHMARK(BM_SaveEightScannedPages)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
