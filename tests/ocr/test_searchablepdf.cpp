// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/error.h"
#include "ocr/core/engine.h"
#include "ocr/core/searchablepdf.h"
#include "ocrtestdata.h"
#include "support/test_support.h"
#include "text/pdftext.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace scrivo
{
namespace
{

using test::kPage1;
using test::kPage2;

// The rows of pdfimages -list below its two heading lines, split into fields
// (page num type width height color comp bpc enc ...).
QList<QStringList> pdfImages(const QString& path)
{
    QList<QStringList> rows;
    const QStringList lines =
        test::runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n');
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (!lines.at(i).trimmed().isEmpty())
            rows.append(lines.at(i).split(u' ', Qt::SkipEmptyParts));
    return rows;
}

QString pageText(const QList<test::PdfTextLine>& lines)
{
    QStringList texts;
    for (const auto& line : lines)
        texts += line.text;
    return texts.join(u'\n');
}

QImage biLevel(const QImage& picture)
{
    QImage mono = picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    return mono.convertToFormat(QImage::Format_RGB32);
}

class SearchablePdfTest : public ::testing::Test
{
protected:
    // The picture of lines at 300 dpi, recognised by a new engine.
    std::unique_ptr<TTesseractOCR4> recognise(const QImage& picture)
    {
        const QString path = m_dir.filePath(QStringLiteral("input.png"));
        EXPECT_TRUE(picture.save(path));
        auto engine = std::make_unique<TTesseractOCR4>();
        EXPECT_TRUE(engine->Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"),
                                       TOcrEngineMode::oemLSTMOnly));
        EXPECT_TRUE(engine->SetImage(path));
        engine->Recognize();
        return engine;
    }

    QImage picture(const QStringList& lines)
    {
        const QString path = m_dir.filePath(QStringLiteral("rendered.png"));
        test::renderTextImage(lines, path);
        return QImage(path);
    }

    QString saveOnePage(const QImage& page, const QString& name)
    {
        auto engine = recognise(page);
        SearchablePdf pdf(test::shippedTessdata(), QStringLiteral("Scrivo"));
        pdf.addPage(*engine, page);
        const QString path = m_dir.filePath(name);
        pdf.save(path);
        return path;
    }

    QTemporaryDir m_dir;
};

// The picture keeps its look (grey scan as JPEG, bi-level losslessly as
// CCITT G4), and the text below it is the engine's, at the places of the
// words, in the glyph-less font, on a page as large as the picture at 300 dpi.
TEST_F(SearchablePdfTest, PageHoldsThePictureWithTheWordsAsInvisibleText)
{
    const QImage gray = picture(kPage1);
    struct Case {
        QImage page;
        const char* encoding;
        const char* bitsPerComponent;
    };
    for (const Case& c : {Case{gray, "jpeg", "8"}, Case{biLevel(gray), "ccitt", "1"}}) {
        SCOPED_TRACE(c.encoding);
        const QString path = saveOnePage(c.page, QStringLiteral("out.pdf"));
        const auto pages = test::pdfTextLines(path);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pageText(pages.at(0)), kPage1.join(u'\n'));
        // The first word lies where it was drawn: 30 pixels from the left.
        ASSERT_FALSE(pages.at(0).isEmpty());
        EXPECT_NEAR(pages.at(0).at(0).left, 30 * 72.0 / 300, 3);
        EXPECT_EQ(test::pdfInfoField(path, QStringLiteral("Pages")), QStringLiteral("1"));
        EXPECT_EQ(test::pdfInfoField(path, QStringLiteral("Page size")),
                  QStringLiteral("264 x 48 pts"));
        EXPECT_TRUE(
            test::runPdfTool(QStringLiteral("pdffonts"), {path}).contains(u"GlyphLessFont"));
        const auto images = pdfImages(path);
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(images.at(0).at(3), QStringLiteral("1100"));
        EXPECT_EQ(images.at(0).at(7), QLatin1String(c.bitsPerComponent));
        EXPECT_EQ(images.at(0).at(8), QLatin1String(c.encoding));
    }
}

// Pages follow in the order they were added, each with its own text, and the
// document can be saved to a second file once complete.
// Pages go to their places whatever order they come in (engines finish in
// any order), and a saved document can still grow.
TEST_F(SearchablePdfTest, PagesFollowTheirPlaces)
{
    SearchablePdf pdf(test::shippedTessdata(), QStringLiteral("Scrivo"));
    const QImage second = picture(kPage2);
    pdf.addPage(*recognise(second), second, 1);
    const QImage first = picture(kPage1);
    pdf.addPage(*recognise(first), first, 0);
    EXPECT_EQ(pdf.pageCount(), 2);
    for (const QString& name : {QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}) {
        const QString path = m_dir.filePath(name);
        pdf.save(path);
        const auto pages = test::pdfTextLines(path);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_EQ(pageText(pages.at(0)), kPage1.join(u'\n'));
        EXPECT_EQ(pageText(pages.at(1)), kPage2.join(u'\n'));
        EXPECT_EQ(pdfImages(path).size(), 2);
    }
    pdf.addPage(*recognise(first), first);
    const QString grown = m_dir.filePath(QStringLiteral("c.pdf"));
    pdf.save(grown);
    const auto pages = test::pdfTextLines(grown);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pageText(pages.at(2)), kPage1.join(u'\n'));
}

TEST(SearchablePageDpi, RecordedResolutionOrThreeHundred)
{
    struct Case {
        int dotsPerMeter; // 0: Qt's default, no resolution recorded
        int dpi;
    };
    for (const Case& c : {Case{0, 300}, Case{11811, 300}, Case{5906, 150}, Case{23622, 600},
                          Case{394, 300}, Case{200000, 300}}) {
        QImage image(4, 4, QImage::Format_RGB32);
        if (c.dotsPerMeter) {
            image.setDotsPerMeterX(c.dotsPerMeter);
            image.setDotsPerMeterY(c.dotsPerMeter);
        }
        EXPECT_EQ(searchablePageDpi(image), c.dpi) << c.dotsPerMeter;
    }
}

// A picture without a recorded resolution is placed at 300 dpi: 2480 x 3508
// pixels make an A4 page.
TEST_F(SearchablePdfTest, PictureWithoutResolutionIsPlacedAtThreeHundredDpi)
{
    QImage page(2480, 3508, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QImage lines = picture(kPage1);
    QImage drawn = page;
    for (int y = 0; y < lines.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(lines.constScanLine(y)), lines.width(),
                    reinterpret_cast<QRgb*>(drawn.scanLine(y + 200)) + 200);
    const QString path = saveOnePage(drawn, QStringLiteral("a4.pdf"));
    EXPECT_EQ(test::pdfInfoField(path, QStringLiteral("Page size")),
              QStringLiteral("595.2 x 841.92 pts (A4)"));
}

// Without a completed recognition, or without the font, nothing is written.
TEST_F(SearchablePdfTest, RefusesWhatItCannotWrite)
{
    const QImage page = picture(kPage1);
    TTesseractOCR4 unused;
    SearchablePdf pdf(test::shippedTessdata(), QStringLiteral("Scrivo"));
    EXPECT_THROW(pdf.addPage(unused, page), ScrivoError);
    const QString path = m_dir.filePath(QStringLiteral("none.pdf"));
    EXPECT_THROW(pdf.save(path), ScrivoError);
    EXPECT_FALSE(QFile::exists(path));
    // A folder without the font: the message names the missing file.
    try {
        SearchablePdf without(m_dir.path(), QStringLiteral("Scrivo"));
        ADD_FAILURE() << "no error without pdf.ttf";
    } catch (const ScrivoError& error) {
        EXPECT_TRUE(error.message().contains(u"pdf.ttf")) << error.message().toStdString();
    }
}

// A full disk while saving leaves the earlier file as it was.
TEST_F(SearchablePdfTest, FailedWriteKeepsTheOldFile)
{
    const QImage page = picture(kPage1);
    auto engine = recognise(page);
    SearchablePdf pdf(test::shippedTessdata(), QStringLiteral("Scrivo"));
    pdf.addPage(*engine, page);
    const QString path = m_dir.filePath(QStringLiteral("keep.pdf"));
    ASSERT_TRUE(test::writeFileBytes(path, "earlier content"));
    EXPECT_TRUE(
        test::runWithFileSizeLimit(4096, [&] { EXPECT_THROW(pdf.save(path), ScrivoError); }));
    EXPECT_EQ(test::readFileBytes(path), QByteArray("earlier content"));
}

} // namespace
} // namespace scrivo
