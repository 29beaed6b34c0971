// SPDX-License-Identifier: GPL-3.0-or-later
// Both PDF engines on real PDFs: Poppler and the poppler-utils tools.
#include "batch/core/batchpreparation.h"
#include "batch/core/pagefiles.h"
#include "batch/core/pdfengine.h"
#include "pdffixtures.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace scrivo;
using namespace scrivo::test;

namespace
{

class PdfEngines : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        engine.builtIn = GetParam();
        engine.executableDir = path(QStringLiteral("app"));
        engine.fallbackFolder = m_dir.path();
        engine.dpi = 72;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList render(const QString& pdf, const QString& root)
    {
        lastRendering = renderPdfPages(engine, pdf, path(root));
        return listPageImages(path(root));
    }

    PdfEngineSettings engine;
    PdfRendering lastRendering;

private:
    QTemporaryDir m_dir{QStringLiteral("/tmp/scrivo pdf XXXXXX")};
};

QStringList texts(int count)
{
    QStringList pages;
    for (int i = 1; i <= count; ++i)
        pages << QStringLiteral("Page number %1").arg(i);
    return pages;
}

} // namespace

// The folder name holds a space, so every path here does.
TEST_P(PdfEngines, CountsAndRendersEveryPageInOrder)
{
    const QString pdf = writeTextPdf(path(QStringLiteral("twelve pages.pdf")), texts(12));
    EXPECT_EQ(countPdfPages(engine, pdf).pages, 12);
    const QStringList pages = render(pdf, QStringLiteral("image2"));
    ASSERT_EQ(pages.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(pages.at(i), pageImagePath(path(QStringLiteral("image2")), i + 1));
        EXPECT_EQ(QImage(pages.at(i)).size(), QSize(612, 792)) << i;
    }
    EXPECT_TRUE(lastRendering.summary.problem.isEmpty())
        << lastRendering.summary.problem.toStdString();
}

TEST_P(PdfEngines, PageSizesCutOffAtEachResolution)
{
    const QString pdf = writeRawPdf(path(QStringLiteral("odd.pdf")),
                                    {{QSizeF(612.5, 792.9), "0 0 0 rg 100 100 50 50 re f"},
                                     {QSizeF(595.28, 841.89), "0 0 0 rg 100 100 50 50 re f"}});
    const struct {
        int dpi;
        QSize first;
        QSize second;
    } cases[] = {{72, {612, 792}, {595, 841}},
                 {150, {1276, 1651}, {1240, 1753}},
                 {300, {2552, 3303}, {2480, 3507}}};
    for (const auto& c : cases) {
        engine.dpi = c.dpi;
        const QString root = QStringLiteral("dpi%1").arg(c.dpi);
        const QStringList pages = render(pdf, root);
        ASSERT_EQ(pages.size(), 2) << c.dpi;
        if (!engine.builtIn)
            continue; // the tools round sizes their own way
        EXPECT_EQ(QImage(pages.at(0)).size(), c.first) << c.dpi;
        EXPECT_EQ(QImage(pages.at(1)).size(), c.second) << c.dpi;
    }
}

TEST_P(PdfEngines, UnreadablePdfsGiveNoPages)
{
    const QString plain = writeTextPdf(path(QStringLiteral("plain.pdf")), texts(2));
    QByteArray damaged = readFileBytes(plain);
    damaged.truncate(damaged.size() / 3);
    const QList<QString> files = {
        writeEncryptedPdf(plain, path(QStringLiteral("locked.pdf"))),
        (writeFileBytes(path(QStringLiteral("damaged.pdf")), damaged.mid(200)),
         path(QStringLiteral("damaged.pdf"))),
        (writeFileBytes(path(QStringLiteral("empty.pdf")), QByteArray()),
         path(QStringLiteral("empty.pdf"))),
        (writeFileBytes(path(QStringLiteral("text.pdf")), "%PDF-1.4\nnothing here\n"),
         path(QStringLiteral("text.pdf"))),
        writeRawPdf(path(QStringLiteral("nopages.pdf")), {}),
        path(QStringLiteral("missing.pdf")),
    };
    int n = 0;
    for (const QString& pdf : files) {
        EXPECT_EQ(countPdfPages(engine, pdf).pages, 0) << pdf.toStdString();
        EXPECT_TRUE(render(pdf, QStringLiteral("bad%1").arg(++n)).isEmpty()) << pdf.toStdString();
    }
}

// Each unreadable file says why; a locked one opens with its user password,
// on one thread and on several.
TEST_P(PdfEngines, UnreadablePdfsSayWhyAndALockedOneOpensWithItsPassword)
{
    const QString plain = writeTextPdf(path(QStringLiteral("plain.pdf")), texts(3));
    const QString locked = writeEncryptedPdf(plain, path(QStringLiteral("locked.pdf")));
    QByteArray damaged = readFileBytes(plain);
    damaged.truncate(damaged.size() / 3);
    ASSERT_TRUE(writeFileBytes(path(QStringLiteral("damaged.pdf")), damaged.mid(200)));
    const struct {
        QString pdf;
        PdfProblem problem;
    } cases[] = {
        {plain, PdfProblem::None},
        {locked, PdfProblem::NeedsPassword},
        {path(QStringLiteral("damaged.pdf")), PdfProblem::Damaged},
        {path(QStringLiteral("missing.pdf")), PdfProblem::Missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countPdfPages(engine, c.pdf).problem, c.problem) << c.pdf.toStdString();
    if (!engine.builtIn)
        return; // the tools are never handed a password
    EXPECT_EQ(countPdfPages(engine, locked, {}, "wrong").problem, PdfProblem::NeedsPassword);
    const PageCount opened = countPdfPages(engine, locked, {}, "secret");
    EXPECT_EQ(opened.problem, PdfProblem::None);
    EXPECT_EQ(opened.pages, 3);
    for (int threads : {1, 3}) {
        engine.renderThreads = threads;
        const QString root = path(QStringLiteral("locked%1").arg(threads));
        EXPECT_TRUE(renderPdfPages(engine, locked, root).summary.written == 0);
        EXPECT_EQ(renderPdfPages(engine, locked, root, {}, "secret").summary.written, 3) << threads;
        EXPECT_EQ(listPageImages(root).size(), 3) << threads;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PdfEngines, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "Poppler" : "Tools");
});

// A page drawn at the batch's resolution when it fits the pixel limit
// (64 megapixels), otherwise at the largest whole resolution that does, and
// not at all below 36 dpi.
TEST(PopplerPages, LargePagesTakeTheLargestResolutionWithinTheLimit)
{
    const struct {
        QSizeF points;
        int dpi;
        int drawn;
    } cases[] = {
        {{595.28, 841.89}, 300, 300}, {{2160, 2160}, 300, 273}, {{2160, 2160}, 200, 200},
        {{14400, 14400}, 300, 40},    {{14400, 200}, 600, 347}, {{35000, 35000}, 300, 0},
        {{0, 842}, 300, 0},           {{595.28, 841.89}, 0, 0},
    };
    for (const auto& c : cases) {
        const int dpi = pageDrawingDpi(c.points, c.dpi);
        EXPECT_EQ(dpi, c.drawn) << c.points.width() << " x " << c.points.height() << " at "
                                << c.dpi;
        if (dpi <= 0)
            continue;
        const QSize size = pageImageSize(c.points, dpi);
        EXPECT_LE(qint64(size.width()) * size.height(), 64LL * 1024 * 1024);
        if (dpi < c.dpi) {
            const QSize larger = pageImageSize(c.points, dpi + 1);
            EXPECT_GT(qint64(larger.width()) * larger.height(), 64LL * 1024 * 1024);
        }
    }
}

TEST(PopplerPages, TransparentPageKeepsItsBackgroundOthersLieOnWhite)
{
    QTemporaryDir dir;
    const QByteArray resources = "<< /ExtGState << /Half << /ca 0.5 /CA 0.5 >> >> >>";
    const QString pdf =
        writeRawPdf(dir.filePath(QStringLiteral("t.pdf")),
                    {{QSizeF(200, 100), "/Half gs 1 0 0 rg 20 20 100 60 re f", resources},
                     {QSizeF(200, 100), "1 0 0 rg 20 20 100 60 re f"}});
    const RenderSummary summary =
        renderPdfWithPoppler(pdf, dir.filePath(QStringLiteral("image1")), 72);
    EXPECT_EQ(summary.written, 2);
    const QImage see(pageImagePath(dir.filePath(QStringLiteral("image1")), 1));
    const QImage solid(pageImagePath(dir.filePath(QStringLiteral("image1")), 2));
    ASSERT_EQ(see.size(), QSize(200, 100));
    ASSERT_TRUE(see.hasAlphaChannel());
    // Unpainted: transparent white; painted: half-covered red.
    EXPECT_EQ(qAlpha(see.pixel(5, 5)), 0);
    EXPECT_NEAR(qAlpha(see.pixel(60, 50)), 128, 2);
    EXPECT_EQ(QColor(see.pixel(60, 50)).red(), 255);
    EXPECT_EQ(solid.pixel(5, 5), qRgba(255, 255, 255, 255));
    EXPECT_EQ(solid.pixel(60, 50), qRgba(255, 0, 0, 255));
}

TEST(PopplerPages, RotatedPageTakesItsTurnedSize)
{
    QTemporaryDir dir;
    const QString pdf = writeRawPdf(dir.filePath(QStringLiteral("r.pdf")),
                                    {{QSizeF(300, 100), "0 0 0 rg 0 0 10 10 re f", "<< >>", 90}});
    EXPECT_EQ(renderPdfWithPoppler(pdf, dir.filePath(QStringLiteral("p")), 72).written, 1);
    EXPECT_EQ(QImage(pageImagePath(dir.filePath(QStringLiteral("p")), 1)).size(), QSize(100, 300));
}

// A page tool that writes one page and then hangs.
TEST(PdfTools, HangingToolIsEndedAndKeepsItsPages)
{
    QTemporaryDir dir;
    const QString xpdf = dir.filePath(QStringLiteral("app/xpdf"));
    const QByteArray hang = "#!/bin/sh\n"
                            "printf png > \"$4-000001.png\"\n"
                            "echo started\n"
                            "exec sleep 600\n";
    ASSERT_TRUE(writeFileBytes(xpdf + QStringLiteral("/pdftopng"), hang));
    ASSERT_TRUE(writeFileBytes(xpdf + QStringLiteral("/pdfinfo"), "#!/bin/sh\necho 'Pages: 4'\n"));
    for (const char* tool : {"/pdftopng", "/pdfinfo"})
        QFile::setPermissions(xpdf + QLatin1String(tool), QFile::ReadOwner | QFile::ExeOwner);
    PdfEngineSettings engine{false, 150, dir.filePath(QStringLiteral("app")), dir.path(), 1500};
    const QString pdf = writeTextPdf(dir.filePath(QStringLiteral("a.pdf")), {QStringLiteral("x")});
    const PageCount count = countPdfPages(engine, pdf);
    EXPECT_EQ(count.pages, 4);
    EXPECT_TRUE(count.log.startsWith(xpdf + QStringLiteral("/pdfinfo ") + pdf +
                                     QStringLiteral("\nCommencing processing...\nPages: 4\n")))
        << count.log.toStdString();
    EXPECT_TRUE(count.log.endsWith(QStringLiteral("Processing completed successfully.\n") +
                                   QString(34, u'*') + QStringLiteral("\n\n")));

    QElapsedTimer clock;
    clock.start();
    const PdfRendering rendering =
        renderPdfPages(engine, pdf, dir.filePath(QStringLiteral("image1")));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(rendering.summary.written, 1);
    EXPECT_EQ(rendering.summary.problem,
              QStringLiteral("Time limit reached: %1 was stopped after 1 pages.").arg(pdf));
    EXPECT_TRUE(rendering.log.contains(QStringLiteral("-r 150 ") + pdf))
        << rendering.log.toStdString();
}

TEST(PdfTools, NoToolFoundNamesThePathLookedFor)
{
    QTemporaryDir dir;
    EXPECT_EQ(xpdfRenderToolPath(QStringLiteral("/opt/x")), QStringLiteral("/opt/x/xpdf/pdftopng"));
    // The xpdf folder needs both tools; with one it is passed over.
    ASSERT_TRUE(writeFileBytes(dir.filePath(QStringLiteral("xpdf/pdftopng")), "#!/bin/sh\n"));
    QFile::setPermissions(dir.filePath(QStringLiteral("xpdf/pdftopng")),
                          QFile::ReadOwner | QFile::ExeOwner);
    const auto tools = findPdfTools(dir.path(), QStringLiteral("/tmp"));
    ASSERT_TRUE(tools.has_value());
    EXPECT_TRUE(tools->pdftoppm);
    EXPECT_EQ(tools->workingFolder, dir.filePath(QStringLiteral("xpdf")));
}

TEST(BatchPreparation, QueuesPicturesAsTheyAreAndPdfPagesInOrder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("temp"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString picture = dir.filePath(QStringLiteral("scan.PNG.jpg"));
    const QString pdf = writeTextPdf(dir.filePath(QStringLiteral("doc.PDF")), texts(3));
    PdfEngineSettings engine;
    engine.dpi = 72;
    BatchPreparation preparation({picture, pdf, dir.filePath(QStringLiteral("gone.pdf"))}, folder,
                                 engine);
    QSignalSpy finished(&preparation, &BatchPreparation::finished);
    QSignalSpy pagesStarted(&preparation, &BatchPreparation::pageStarted);
    preparation.start();
    ASSERT_TRUE(finished.wait(60000));
    QStringList expected{picture};
    for (int page = 1; page <= 3; ++page)
        expected << pageImagePath(folder + QStringLiteral("/image2"), page);
    EXPECT_EQ(finished.at(0).at(0).toStringList(), expected);
    ASSERT_EQ(pagesStarted.size(), 3);
    EXPECT_EQ(pagesStarted.at(2), (QVariantList{2, 3, 3}));
}

// Drawn on several threads, a document gives the files and the summary of
// drawing one page after the other: the same pixels, the page that cannot be
// drawn told, the pages after it still drawn.
TEST(PopplerPages, SeveralThreadsDrawWhatOneThreadDraws)
{
    QTemporaryDir dir;
    QList<test::RawPage> pages;
    for (int i = 0; i < 7; ++i)
        pages.append({QSizeF(120, 80), QByteArray("0 0 0 rg ") + QByteArray::number(10 + 10 * i) +
                                           " 10 20 40 re f"});
    // Too large to draw: 30000 x 30000 points at 72 dpi.
    pages[4] = {QSizeF(30000, 30000), "0 0 0 rg 0 0 10 10 re f"};
    const QString pdf = writeRawPdf(dir.filePath(QStringLiteral("mixed.pdf")), pages);
    const auto draw = [&](int threads) {
        const QString root = dir.filePath(QStringLiteral("t%1").arg(threads));
        const RenderSummary summary = renderPdfWithPoppler(pdf, root, 72, {}, threads);
        QList<QImage> pictures;
        for (const QString& file : listPageImages(root))
            pictures << QImage(file);
        return std::pair(summary, pictures);
    };
    const auto [oneSummary, onePictures] = draw(1);
    EXPECT_EQ(oneSummary.written, 6);
    EXPECT_TRUE(oneSummary.problem.startsWith(QStringLiteral("Page 5 of ")))
        << oneSummary.problem.toStdString();
    for (int threads : {2, 3, 16}) {
        const auto [summary, pictures] = draw(threads);
        EXPECT_EQ(summary.pages, 7);
        EXPECT_EQ(summary.written, 6) << threads;
        EXPECT_EQ(summary.problem, oneSummary.problem) << threads;
        EXPECT_EQ(pictures, onePictures) << threads << " threads";
    }
}

// Black text on white needs no colour: the page file is 8-bit grey, the
// same pixels; a coloured page keeps its colour.
TEST(PopplerPages, PagesWithoutColourAreWrittenInGrey)
{
    QTemporaryDir dir;
    const QString pdf = writeRawPdf(dir.filePath(QStringLiteral("g.pdf")),
                                    {{QSizeF(200, 100), "0.25 g 20 20 100 60 re f"},
                                     {QSizeF(200, 100), "0 0 1 rg 20 20 100 60 re f"}});
    const QString root = dir.filePath(QStringLiteral("g"));
    EXPECT_EQ(renderPdfWithPoppler(pdf, root, 72).written, 2);
    const QImage grey(pageImagePath(root, 1));
    const QImage blue(pageImagePath(root, 2));
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_NEAR(qRed(grey.pixel(60, 50)), 64, 1);
    EXPECT_NE(blue.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(blue.pixel(60, 50), qRgb(0, 0, 255));
}

TEST(PopplerPages, DrawingThreadsFollowCoresAndMemory)
{
    constexpr qint64 kMiB = 1024 * 1024;
    struct Case {
        int cores;
        qint64 available;
        int dpi;
        int threads;
    };
    const Case cases[] = {
        {4, -1, 300, 4},           // memory unknown: one per core
        {0, -1, 300, 1},           // no core count known
        {8, 300 * kMiB, 300, 2},   // an A4 page at 300 dpi takes about 70 MB twice over
        {8, 300 * kMiB, 72, 8},    // small pictures: every core
        {8, 10 * kMiB, 300, 1},    // never less than one
        {2, 24000 * kMiB, 600, 2}, // never more than the cores
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageDrawingThreads(c.cores, c.available, c.dpi), c.threads)
            << c.cores << " cores, " << c.available << " bytes, " << c.dpi << " dpi";
}
