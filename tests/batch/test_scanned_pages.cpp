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
    engine.Recognize();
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

// A page too large for the batch's resolution (9000 x 9000 px at 300 dpi)
// is drawn at the largest resolution within the pixel limit, which its
// picture records, and reads; so does a page enlarged by its /UserUnit. A
// page that would need less than a readable resolution is refused, saying
// why.
TEST_F(ScannedPages, LargePagesAreDrawnWithinThePixelLimitAndRead)
{
    const QString text = QStringLiteral("Large pages are read");
    const QString large =
        test::writeTextPdf(path("large.pdf"), {text}, QSizeF(2160, 2160)); // 30 x 30 inches
    const QString enlarged = test::writeEnlargedPdf(
        test::writeTextPdf(path("small.pdf"), {text}, QSizeF(360, 200)), path("unit.pdf"), 10);
    // Each page's corner that holds the words, in parts of its size, and
    // the resolution it is drawn at (the enlarged page's follows Poppler's
    // view of its unit).
    const struct {
        QString pdf;
        QSizeF corner;
        int dpi;
    } pages[] = {{large, {1 / 3.0, 1 / 8.0}, 273}, {enlarged, {1, 1 / 2.0}, 0}};
    for (const auto& [pdf, corner, expectedDpi] : pages) {
        const DrawnPdfPage drawn = readablePdfPage(pdf, 1, 300);
        ASSERT_FALSE(drawn.picture.isNull()) << drawn.problem.toStdString();
        const QImage& picture = drawn.picture;
        EXPECT_LE(qint64(picture.width()) * picture.height(), 64LL * 1024 * 1024);
        const int dpi = qRound(picture.dotsPerMeterX() * 0.0254);
        if (expectedDpi > 0) {
            EXPECT_EQ(dpi, expectedDpi);
            EXPECT_EQ(picture.size(), pageImageSize(QSizeF(2160, 2160), dpi));
        }
        const QImage words = picture.copy(0, 0, int(picture.width() * corner.width()),
                                          int(picture.height() * corner.height()));
        EXPECT_EQ(textOf(words).simplified(), text) << pdf.toStdString();
    }
    const QString huge =
        test::writeRawPdf(path("huge.pdf"), {{QSizeF(35000, 35000), "0 0 m 100 100 l S"}});
    const DrawnPdfPage refused = readablePdfPage(huge, 1, 300);
    EXPECT_TRUE(refused.picture.isNull());
    EXPECT_TRUE(refused.problem.contains(QStringLiteral("too large")))
        << refused.problem.toStdString();
}

} // namespace
} // namespace scrivo
