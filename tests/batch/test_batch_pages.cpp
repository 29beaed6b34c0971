// SPDX-License-Identifier: GPL-3.0-or-later
// A batch's searchable PDF pages: the text layer of a cleaned-up copy laid
// over the user's own page.
#include "batch/core/batchpages.h"
#include "ocr/core/engine.h"
#include "ocrtestdata.h"
#include "scannedpdf.h"
#include "text/pdftext.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

const QStringList kLines = {QStringLiteral("The quick brown fox jumps"),
                            QStringLiteral("over the lazy dog")};
const QSize kTextSize(1100, 260);
const QPoint kTextAt(150, 200);
const QSize kPageSize(1400, 660);

// Where a point of the straight text lies on the page tilted by degrees
// (clockwise) about its centre.
QTransform tilt(double degrees)
{
    const QPointF centre(kPageSize.width() / 2.0, kPageSize.height() / 2.0);
    return QTransform()
        .translate(centre.x(), centre.y())
        .rotate(degrees)
        .translate(-centre.x(), -centre.y());
}

// A 300-ppi grey page with the text lines tilted by degrees.
QImage tiltedPage(double degrees)
{
    QImage page(kPageSize, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(tilt(degrees));
    painter.drawImage(kTextAt, test::textPicture(kLines, kTextSize));
    return page;
}

class BatchPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_engine.Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"),
                                        TOcrEngineMode::oemLSTMOnly));
    }
    // The page read as the batch reads it with the clean-up on.
    QString read(BatchPages& pages, const QImage& page, int index)
    {
        const PreparedPage prepared = pages.cleanUp(page, 300, index);
        EXPECT_TRUE(m_engine.SetImage(prepared.picture, prepared.ppi));
        m_engine.Recognize();
        const QString text = m_engine.UTF8Text();
        pages.addLayer(m_engine, prepared.picture, prepared.ppi, index);
        return text;
    }

    QTemporaryDir m_dir;
    TTesseractOCR4 m_engine;
};

} // namespace

// A page scanned 4 degrees askew reads as the straight page does, and its
// searchable PDF keeps the tilted scan with each word's text over the word,
// however the PDF page is turned.
TEST_F(BatchPagesTest, TiltedPageReadsAndItsTextLiesOverTheOriginalWords)
{
    const QImage page = tiltedPage(4);
    const QRect ink = test::wordInkBox(kLines, 0, QStringLiteral("The"), kTextSize);
    const QRectF tiltedInk = tilt(4).mapRect(QRectF(ink.translated(kTextAt)));
    for (const int rotate : {0, 90}) {
        SCOPED_TRACE(rotate);
        const QString pdf = test::writeScannedPdf(m_dir.filePath(QStringLiteral("tilted.pdf")),
                                                  {{page, 300, rotate}});
        BatchPages pages({PageSource::pdfPage(pdf, 1)});
        EXPECT_EQ(read(pages, page, 0).simplified(), kLines.join(u' '));
        const QString out = m_dir.filePath(QStringLiteral("out.pdf"));
        ASSERT_TRUE(writeSearchablePdf(out, pages.pages(), {}).saved);
        const auto lines = test::pdfTextLines(out);
        ASSERT_EQ(lines.size(), 1);
        ASSERT_FALSE(lines.front().isEmpty());
        const test::PdfTextLine& first = lines.front().front();
        EXPECT_TRUE(first.text.startsWith(QStringLiteral("The quick"))) << first.text.toStdString();
        // Points are pixels * 72 / 300.
        EXPECT_NEAR(first.left, tiltedInk.left() * 0.24, 4);
        EXPECT_NEAR(first.top, tiltedInk.top() * 0.24, 6);
    }
}

// Without the clean-up the layer covers the page as it is; pages that were
// not read keep no layer and picture files keep their own resolution.
TEST_F(BatchPagesTest, PagesNotReadHaveNoLayerAndPicturesKeepTheirResolution)
{
    QImage picture = test::textPicture(kLines, kTextSize);
    picture.setDotsPerMeterX(7874); // 200 ppi
    picture.setDotsPerMeterY(7874);
    const QString file = m_dir.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(picture.save(file));
    BatchPages pages({PageSource::file(file), PageSource::file(file)});
    EXPECT_FALSE(pages.hasText());
    EXPECT_TRUE(m_engine.SetImage(picture, 200));
    m_engine.Recognize();
    pages.addLayer(m_engine, picture, 200, 1);
    EXPECT_TRUE(pages.hasText());
    const QList<SearchablePdfPage> list = pages.pages();
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list.at(0).textLayer.isEmpty());
    EXPECT_FALSE(list.at(1).textLayer.isEmpty());
    EXPECT_EQ(list.at(1).dpi, 200);
    EXPECT_TRUE(list.at(1).layerPlacement().isIdentity());
    // A shrunk load carries its resolution back to the file's size.
    EXPECT_EQ(pictureFileDpi(file, kTextSize / 2, 100), 200);
    EXPECT_EQ(pictureFileDpi(file, kTextSize, 0), 0);
}

} // namespace scrivo
