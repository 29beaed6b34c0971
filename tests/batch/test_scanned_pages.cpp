// SPDX-License-Identifier: GPL-3.0-or-later
// Scanned PDF pages taken from their own pictures, against drawing them.
#include "batch/core/scannedpage.h"
#include "ocr/core/engine.h"
#include "ocrtestdata.h"
#include "pdffixtures.h"

#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

// A grey scan at 300 ppi of two lines of text.
QImage scan(const QStringList& lines)
{
    QImage image(1240, 420, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(48);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(60, 120 + 110 * i, lines.at(i));
    painter.end();
    return image;
}

QString textOf(const QImage& picture)
{
    TTesseractOCR4 engine;
    EXPECT_TRUE(engine.Initialize(test::shippedTessdata() + u'/', QStringLiteral("English"),
                                  TOcrEngineMode::oemLSTMOnly));
    const int ppi = qRound(picture.dotsPerMeterX() * 0.0254);
    EXPECT_TRUE(engine.SetImage(picture.convertToFormat(QImage::Format_Grayscale8), ppi));
    engine.SetPageSegMode(TessPageSegMode::PSM_AUTO_OSD);
    engine.Recognize(false);
    return engine.UTF8Text();
}

class ScannedPages : public ::testing::Test
{
protected:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
    const QStringList m_lines{QStringLiteral("Scanned pages keep their words"),
                              QStringLiteral("at the resolution of the scan")};
};

// JPEG and Flate pictures come out at their own size and resolution, and
// read as the drawn page reads.
TEST_F(ScannedPages, PictureOfTheScanReadsAsTheDrawnPage)
{
    const QImage original = scan(m_lines);
    for (const bool jpeg : {true, false}) {
        const QString pdf =
            test::writeScannedPdf(path(jpeg ? "jpeg.pdf" : "flate.pdf"), {original}, 300, jpeg);
        const std::optional<QImage> picture = fullPagePicture(pdf, 1);
        ASSERT_TRUE(picture.has_value()) << jpeg;
        EXPECT_EQ(picture->size(), original.size());
        EXPECT_EQ(qRound(picture->dotsPerMeterX() * 0.0254), 300);
        if (!jpeg) {
            EXPECT_EQ(picture->convertToFormat(QImage::Format_Grayscale8), original);
        }
        const DrawnPdfPage drawn = drawPdfPageWithPoppler(pdf, 1, 300);
        ASSERT_FALSE(drawn.picture.isNull());
        const QString text = textOf(*picture);
        EXPECT_EQ(text.simplified(), m_lines.join(u' '));
        EXPECT_EQ(text, textOf(drawn.picture)) << jpeg;
        EXPECT_EQ(readablePdfPage(pdf, 1, 72).picture.size(), original.size());
    }
}

// Pages that are not one picture, pictures in filters not decoded here,
// pages out of range and damaged files are left to drawing.
TEST_F(ScannedPages, OtherPagesAreDrawn)
{
    const QString text = test::writeTextPdf(path("text.pdf"), {QStringLiteral("Words")});
    EXPECT_FALSE(fullPagePicture(text, 1).has_value());
    EXPECT_FALSE(readablePdfPage(text, 1, 72).picture.isNull());
    const QString jpx = test::writeScannedPdf(path("jpx.pdf"), {scan(m_lines)}, 300, true,
                                              QByteArrayLiteral("/JPXDecode"));
    EXPECT_FALSE(fullPagePicture(jpx, 1).has_value());
    const QString two = test::writeScannedPdf(path("two.pdf"), {scan(m_lines)}, 300);
    EXPECT_FALSE(fullPagePicture(two, 2).has_value());
    EXPECT_FALSE(fullPagePicture(path("missing.pdf"), 1).has_value());
    const DrawnPdfPage missing = readablePdfPage(path("missing.pdf"), 1, 72);
    EXPECT_TRUE(missing.picture.isNull());
    EXPECT_FALSE(missing.problem.isEmpty());
}

// A protected scan opens with its password only.
TEST_F(ScannedPages, ProtectedScanOpensWithItsPassword)
{
    const QString plain = test::writeScannedPdf(path("plain.pdf"), {scan(m_lines)}, 300);
    const QString locked = test::writeEncryptedPdf(plain, path("locked.pdf"));
    EXPECT_FALSE(fullPagePicture(locked, 1).has_value());
    EXPECT_TRUE(readablePdfPage(locked, 1, 72).picture.isNull());
    EXPECT_TRUE(fullPagePicture(locked, 1, QByteArrayLiteral("secret")).has_value());
    EXPECT_EQ(popplerPageCount(locked), 0);
    EXPECT_EQ(popplerPageCount(locked, QByteArrayLiteral("secret")), 1);
}

} // namespace
} // namespace scrivo
