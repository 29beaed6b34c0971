// SPDX-License-Identifier: GPL-3.0-or-later
// Both PDF engines on real PDFs: Poppler, which draws each page when it is
// read, and the poppler-utils tools, which write every page into a file.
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

// Each test runs twice, once per engine: a true parameter draws with Poppler, false with the
// command-line tools.
class PdfEngines : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        engine.builtIn = GetParam();
        engine.executableDir = path(QStringLiteral("app"));
        engine.fallbackFolder = m_dir.path();
        // At 72 dpi one pixel stands for one PDF point, so a 612 x 792-point page gives a 612 x
        // 792-pixel picture.
        engine.dpi = 72;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The pages as the engine hands them to a run. Poppler is asked for page
    // 1 even of a document it counts no pages in.
    QList<QImage> pages(const QString& pdf, const QString& root, const QByteArray& password = {})
    {
        QList<QImage> pictures;
        // The tools write every page to a file under the prefix root; the pictures are read back
        // in the order listPageImages gives, and lastRendering keeps the run's summary for later
        // checks.
        if (!engine.builtIn) {
            lastRendering = renderPdfPagesWithTools(engine, pdf, path(root));
            for (const QString& file : listPageImages(path(root)))
                pictures << QImage(file);
            return pictures;
        }
        const int count = countPdfPages(engine, pdf, {}, password).pages;
        for (int page = 1; page <= std::max(count, 1); ++page) {
            const DrawnPdfPage drawn = drawPdfPageWithPoppler(pdf, page, engine.dpi, password);
            // A draw gives either a picture or a problem: a null picture must come with a problem
            // text and a drawn one with none.
            EXPECT_EQ(drawn.picture.isNull(), !drawn.problem.isEmpty()) << page;
            if (!drawn.picture.isNull())
                pictures << drawn.picture;
        }
        return pictures;
    }

    PdfEngineSettings engine;
    PdfRendering lastRendering;

private:
    // QTemporaryDir replaces the trailing XXXXXX with random characters; the space in the folder
    // name puts a space into every path the engines are given.
    QTemporaryDir m_dir{QStringLiteral("/tmp/scrivo pdf XXXXXX")};
};

// The page texts "Page number 1" up to "Page number count", one per page.
QStringList texts(int count)
{
    QStringList pages;
    for (int i = 1; i <= count; ++i)
        pages << QStringLiteral("Page number %1").arg(i);
    return pages;
}

} // namespace

// The folder name holds a space, so every path here does.
TEST_P(PdfEngines, CountsAndDrawsEveryPage)
{
    const QString pdf = writeTextPdf(path(QStringLiteral("twelve pages.pdf")), texts(12));
    EXPECT_EQ(countPdfPages(engine, pdf).pages, 12);
    const QList<QImage> drawn = pages(pdf, QStringLiteral("image2"));
    ASSERT_EQ(drawn.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(drawn.at(i).size(), QSize(612, 792)) << i;
    // Poppler draws in memory and writes no files, so the file names are checked only for the
    // tools.
    if (engine.builtIn)
        return;
    const QStringList files = listPageImages(path(QStringLiteral("image2")));
    // Whatever numbering the tool used, the files come back under six-digit page names, page i + 1
    // at position i.
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(files.at(i), pageImagePath(path(QStringLiteral("image2")), i + 1));
    EXPECT_TRUE(lastRendering.summary.problem.isEmpty())
        << lastRendering.summary.problem.toStdString();
}

TEST_P(PdfEngines, PageSizesCutOffAtEachResolution)
{
    const QString pdf = writeRawPdf(path(QStringLiteral("odd.pdf")),
                                    {{QSizeF(612.5, 792.9), "0 0 0 rg 100 100 50 50 re f"},
                                     {QSizeF(595.28, 841.89), "0 0 0 rg 100 100 50 50 re f"}});
    // The expected sizes are the point sizes times dpi / 72, cut off rather than rounded: at 150
    // dpi 792.9 points gives 1651.875, so 1651 pixels, and 841.89 gives 1753.94, so 1753.
    const struct {
        int dpi;
        QSize first;
        QSize second;
    } cases[] = {{72, {612, 792}, {595, 841}},
                 {150, {1276, 1651}, {1240, 1753}},
                 {300, {2552, 3303}, {2480, 3507}}};
    for (const auto& c : cases) {
        engine.dpi = c.dpi;
        const QList<QImage> drawn = pages(pdf, QStringLiteral("dpi%1").arg(c.dpi));
        ASSERT_EQ(drawn.size(), 2) << c.dpi;
        if (!engine.builtIn)
            continue; // the tools round sizes their own way
        EXPECT_EQ(drawn.at(0).size(), c.first) << c.dpi;
        EXPECT_EQ(drawn.at(1).size(), c.second) << c.dpi;
        // Dots per metre times 0.0254 gives dots per inch, so the picture carries the resolution
        // it was drawn at.
        EXPECT_EQ(qRound(drawn.at(0).dotsPerMeterX() * 0.0254), c.dpi);
    }
}

TEST_P(PdfEngines, UnreadablePdfsGiveNoPages)
{
    const QString plain = writeTextPdf(path(QStringLiteral("plain.pdf")), texts(2));
    // The copy keeps only the first third of the file and then drops its first 200 bytes, so both
    // its start and its end are gone.
    QByteArray damaged = readFileBytes(plain);
    damaged.truncate(damaged.size() / 3);
    // Each bracketed pair is a comma expression: it writes the file and then yields its path;
    // missing.pdf is never written at all.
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
    // n gives each file its own output prefix, bad1, bad2 and so on, so no file's pages are mixed
    // with another's.
    int n = 0;
    for (const QString& pdf : files) {
        EXPECT_EQ(countPdfPages(engine, pdf).pages, 0) << pdf.toStdString();
        EXPECT_TRUE(pages(pdf, QStringLiteral("bad%1").arg(++n)).isEmpty()) << pdf.toStdString();
    }
}

// Each unreadable file says why; a locked one opens with its user password.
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
    // A wrong password is reported as still needing one; the right user password opens the file
    // and counts its three pages, and pages are drawn only when it is given.
    EXPECT_EQ(countPdfPages(engine, locked, {}, "wrong").problem, PdfProblem::NeedsPassword);
    const PageCount opened = countPdfPages(engine, locked, {}, "secret");
    EXPECT_EQ(opened.problem, PdfProblem::None);
    EXPECT_EQ(opened.pages, 3);
    EXPECT_TRUE(pages(locked, QStringLiteral("locked")).isEmpty());
    EXPECT_EQ(pages(locked, QStringLiteral("locked"), "secret").size(), 3);
}

// The name generator labels the two runs Poppler and Tools in place of the parameter's index.
INSTANTIATE_TEST_SUITE_P(Engines, PdfEngines, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "Poppler" : "Tools");
});

// A page drawn at the batch's resolution when it fits the pixel limit
// (64 megapixels), otherwise at the largest whole resolution that does, and
// not at all below 36 dpi.
TEST(PopplerPages, LargePagesTakeTheLargestResolutionWithinTheLimit)
{
    // Worked case: 2160 x 2160 points at 300 dpi would be 9000 x 9000 pixels, 81 million, above
    // the 67,108,864-pixel limit; at 273 dpi each side is 8190 pixels, 67,076,100 in all, and at
    // 274 it is 8220, 67,568,400, over. 35000 points would need less than 36 dpi and so give 0, as
    // do a zero width and a dpi of 0.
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
        // A 0 means the page is not drawn, so there is no size to check.
        if (dpi <= 0)
            continue;
        const QSize size = pageImageSize(c.points, dpi);
        // The drawn size stays within the limit, and when the dpi was lowered one more whole dpi
        // would pass it, so the result is the largest that fits.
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
    // The resource dictionary defines a graphics state /Half with fill and stroke opacity 0.5;
    // only the first page's content selects it with gs.
    const QByteArray resources = "<< /ExtGState << /Half << /ca 0.5 /CA 0.5 >> >> >>";
    const QString pdf =
        writeRawPdf(dir.filePath(QStringLiteral("t.pdf")),
                    {{QSizeF(200, 100), "/Half gs 1 0 0 rg 20 20 100 60 re f", resources},
                     {QSizeF(200, 100), "1 0 0 rg 20 20 100 60 re f"}});
    const QImage see = drawPdfPageWithPoppler(pdf, 1, 72).picture;
    const QImage solid = drawPdfPageWithPoppler(pdf, 2, 72).picture;
    ASSERT_EQ(see.size(), QSize(200, 100));
    ASSERT_TRUE(see.hasAlphaChannel());
    // Unpainted: transparent white; painted: half-covered red.
    EXPECT_EQ(qAlpha(see.pixel(5, 5)), 0);
    // Half coverage is an alpha of about 128 of 255, with the colour itself kept fully red.
    EXPECT_NEAR(qAlpha(see.pixel(60, 50)), 128, 2);
    EXPECT_EQ(QColor(see.pixel(60, 50)).red(), 255);
    // The page without transparency is laid on opaque white.
    EXPECT_EQ(solid.pixel(5, 5), qRgba(255, 255, 255, 255));
    EXPECT_EQ(solid.pixel(60, 50), qRgba(255, 0, 0, 255));
}

TEST(PopplerPages, RotatedPageTakesItsTurnedSize)
{
    QTemporaryDir dir;
    // The last value turns the page by 90 degrees, so the 300 x 100-point page is drawn 100 pixels
    // wide and 300 high.
    const QString pdf = writeRawPdf(dir.filePath(QStringLiteral("r.pdf")),
                                    {{QSizeF(300, 100), "0 0 0 rg 0 0 10 10 re f", "<< >>", 90}});
    EXPECT_EQ(drawPdfPageWithPoppler(pdf, 1, 72).picture.size(), QSize(100, 300));
}

// A page tool that writes one page and then hangs.
TEST(PdfTools, HangingToolIsEndedAndKeepsItsPages)
{
    QTemporaryDir dir;
    const QString xpdf = dir.filePath(QStringLiteral("app/xpdf"));
    // The script writes one page file, named with its fourth argument as prefix, prints a line,
    // and then sleeps for 600 seconds in place of the shell.
    const QByteArray hang = "#!/bin/sh\n"
                            "printf png > \"$4-000001.png\"\n"
                            "echo started\n"
                            "exec sleep 600\n";
    ASSERT_TRUE(writeFileBytes(xpdf + QStringLiteral("/pdftopng"), hang));
    ASSERT_TRUE(writeFileBytes(xpdf + QStringLiteral("/pdfinfo"), "#!/bin/sh\necho 'Pages: 4'\n"));
    // Owner read and execute are needed for the scripts to run.
    for (const char* tool : {"/pdftopng", "/pdfinfo"})
        QFile::setPermissions(xpdf + QLatin1String(tool), QFile::ReadOwner | QFile::ExeOwner);
    PdfEngineSettings engine{false, 150, dir.filePath(QStringLiteral("app")), dir.path(), 1500};
    const QString pdf = writeTextPdf(dir.filePath(QStringLiteral("a.pdf")), {QStringLiteral("x")});
    // The counting script only echoes a page count, so the 4 comes from its output, not from the
    // one-page PDF.
    const PageCount count = countPdfPages(engine, pdf);
    EXPECT_EQ(count.pages, 4);
    // The log holds the command line, the tool's output between a start and an end line, and a
    // rule of 34 asterisks followed by a blank line.
    EXPECT_TRUE(count.log.startsWith(xpdf + QStringLiteral("/pdfinfo ") + pdf +
                                     QStringLiteral("\nCommencing processing...\nPages: 4\n")))
        << count.log.toStdString();
    EXPECT_TRUE(count.log.endsWith(QStringLiteral("Processing completed successfully.\n") +
                                   QString(34, u'*') + QStringLiteral("\n\n")));

    QElapsedTimer clock;
    clock.start();
    const PdfRendering rendering =
        renderPdfPagesWithTools(engine, pdf, dir.filePath(QStringLiteral("image1")));
    // The run must end within 10 seconds, far sooner than the script's 600-second sleep, and keep
    // the one page written before the hang.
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
    // The render tool is looked for as xpdf/pdftopng under the given folder.
    EXPECT_EQ(xpdfRenderToolPath(QStringLiteral("/opt/x")), QStringLiteral("/opt/x/xpdf/pdftopng"));
    // The xpdf folder needs both tools; with one it is passed over.
    ASSERT_TRUE(writeFileBytes(dir.filePath(QStringLiteral("xpdf/pdftopng")), "#!/bin/sh\n"));
    QFile::setPermissions(dir.filePath(QStringLiteral("xpdf/pdftopng")),
                          QFile::ReadOwner | QFile::ExeOwner);
    // With pdfinfo absent from the xpdf folder, the tools found are of the pdftoppm kind, while
    // the working folder is still the xpdf one.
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
    // Only a .pdf ending counts as a PDF, so this picture with .PNG inside its name is queued as
    // it is, while doc.PDF is split into page files.
    const QString picture = dir.filePath(QStringLiteral("scan.PNG.jpg"));
    const QString pdf = writeTextPdf(dir.filePath(QStringLiteral("doc.PDF")), texts(3));
    PdfEngineSettings engine{false, 72, dir.filePath(QStringLiteral("app")), folder};
    BatchPreparation preparation({picture, pdf, dir.filePath(QStringLiteral("gone.pdf"))}, folder,
                                 engine);
    QSignalSpy finished(&preparation, &BatchPreparation::finished);
    QSignalSpy filesStarted(&preparation, &BatchPreparation::fileStarted);
    preparation.start();
    ASSERT_TRUE(finished.wait(60000));
    QStringList expected{picture};
    // The page files of the second entry carry the prefix image2.
    for (int page = 1; page <= 3; ++page)
        expected << pageImagePath(folder + QStringLiteral("/image2"), page);
    EXPECT_EQ(finished.at(0).at(0).toStringList(), expected);
    ASSERT_EQ(filesStarted.size(), 3);
    // fileStarted carries the 1-based place in the list and the path; the missing third file is
    // still announced.
    EXPECT_EQ(filesStarted.at(2), (QVariantList{3, dir.filePath(QStringLiteral("gone.pdf"))}));
}

// Black text on white needs no colour: the page is drawn in 8-bit grey, the
// same pixels; a coloured page keeps its colour.
TEST(PopplerPages, PagesWithoutColourAreDrawnInGrey)
{
    QTemporaryDir dir;
    const QString pdf = writeRawPdf(dir.filePath(QStringLiteral("g.pdf")),
                                    {{QSizeF(200, 100), "0.25 g 20 20 100 60 re f"},
                                     {QSizeF(200, 100), "0 0 1 rg 20 20 100 60 re f"}});
    // The grey page's fill of 0.25 is 0.25 x 255 = 63.75, so a level of about 64.
    const QImage grey = drawPdfPageWithPoppler(pdf, 1, 72).picture;
    const QImage blue = drawPdfPageWithPoppler(pdf, 2, 72).picture;
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(grey.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_NEAR(qRed(grey.pixel(60, 50)), 64, 1);
    // A blue fill needs colour, so this picture is not converted to grey.
    EXPECT_NE(blue.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(blue.pixel(60, 50), qRgb(0, 0, 255));
}
