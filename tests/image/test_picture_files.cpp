// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files as they come from scanners and phones: 600-dpi pages,
// orientation tags, resolutions, and what happens when a save fails.
#include "common/core/error.h"
#include "image/core/handoffpicture.h"
#include "image/core/imagecommand.h"
#include "image/core/imageloading.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace scrivo;

namespace
{

// A4 at 600 dpi, and its resolution in dots per metre.
constexpr QSize kA4At600(4961, 7016);
constexpr int k600Dpi = 23622;
constexpr int k300Dpi = 11811;

// A white page with one black block a tenth of the page in from the top-left
// corner; mostly white, so it is quick to write and small on disk.
QImage a4Page(QImage::Format format)
{
    QImage page(kA4At600, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter(&page).fillRect(QRect(496, 701, 992, 1403), Qt::black);
    page.setDotsPerMeterX(k600Dpi);
    page.setDotsPerMeterY(k600Dpi);
    return format == QImage::Format_Grayscale8 ? page : page.convertToFormat(format);
}

using test::readFileBytes;

void writeBytes(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(test::writeFileBytes(path, bytes));
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header announces width x height; its pixel data is a 1 x 1
// picture's. Only a reader that trusts the header before decoding sees it.
QByteArray pngAnnouncing(quint32 width, quint32 height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_Grayscale8).save(&buffer, "png");
    constexpr int kIhdrType = 12; // after the signature and the chunk length
    qToBigEndian(width, png.data() + kIhdrType + 4);
    qToBigEndian(height, png.data() + kIhdrType + 8);
    qToBigEndian(crc32(png.mid(kIhdrType, 17)), png.data() + kIhdrType + 17);
    return png;
}

// A JPEG of 60 x 30 whose left half is black, tagged with an orientation:
// an APP1 Exif block with one IFD entry (tag 0x0112, SHORT, value).
QByteArray jpegWithOrientation(quint16 orientation)
{
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, 30, 30, Qt::black);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpeg", 95);
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                     // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);   // Orientation, SHORT, 1
    tiff += char(orientation) + QByteArray("\0\0\0", 3); // its value
    tiff += QByteArray("\0\0\0\0", 4);                   // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray app1("\xFF\xE1", 2);
    app1 += char((payload.size() + 2) >> 8);
    app1 += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + app1 + payload + jpeg.mid(2);
}

struct PageCase {
    const char* name;
    QImage::Format format;
    const char* writer;
};

class ScannedPage : public ::testing::TestWithParam<PageCase>
{
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QString::fromLatin1(GetParam().name));
        QImageWriter writer(m_path, GetParam().writer);
        ASSERT_TRUE(writer.write(a4Page(GetParam().format))) << writer.errorString().toStdString();
    }
    QTemporaryDir m_dir;
    QString m_path;
};

// An ordinary 600-dpi page opens both ways; shrunk, it keeps its resolution
// in proportion and its block where it was.
TEST_P(ScannedPage, OpensShrunkAndAtFullSize)
{
    const QImage shrunk = loadImageDownscaledFile(m_path);
    ASSERT_EQ(shrunk.size(), QSize(1414, 2000));
    EXPECT_EQ(shrunk.format(), QImage::Format_RGB32);
    EXPECT_EQ(shrunk.dotsPerMeterX(), qRound(k600Dpi * 1414.0 / 4961));
    EXPECT_EQ(qGray(shrunk.pixel(282, 400)), 0);   // inside the block
    EXPECT_EQ(qGray(shrunk.pixel(100, 100)), 255); // outside it
    EXPECT_EQ(qGray(shrunk.pixel(600, 1000)), 255);

    const QImage full = loadImageFullSize(m_path);
    EXPECT_EQ(full.size(), kA4At600);
    EXPECT_EQ(full.dotsPerMeterX(), k600Dpi);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ScannedPage,
    ::testing::Values(PageCase{"grey.png", QImage::Format_Grayscale8, "png"},
                      PageCase{"mono.tif", QImage::Format_Mono, "tiff"}),
    [](const auto& info) {
        return QString::fromLatin1(info.param.name).replace(u'.', u'_').toStdString();
    });

TEST(PictureTooLarge, SaysSoWithItsSizeBeforeDecoding)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    writeBytes(path, pngAnnouncing(200000, 200000));
    for (const bool shrink : {true, false}) {
        try {
            shrink ? loadImageDownscaledFile(path) : loadImageFullSize(path);
            ADD_FAILURE() << "no error";
        } catch (const ScrivoError& error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("The picture huge.png is too large to open (200000 x 200000 "
                                     "pixels)."));
        }
    }
}

// Orientation 6: the stored picture is turned a quarter clockwise to stand
// upright, so its black left half becomes the top half.
TEST(OrientationTag, PhotosComeUprightOnEveryRoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    writeBytes(path, jpegWithOrientation(6));
    const QImage loaded[] = {loadImageFullSize(path), loadImageDownscaledFile(path),
                             loadFirstPasteableFile({path}).value_or(QImage())};
    for (const QImage& image : loaded) {
        ASSERT_EQ(image.size(), QSize(30, 60));
        EXPECT_LT(qGray(image.pixel(15, 12)), 60);
        EXPECT_GT(qGray(image.pixel(15, 48)), 200);
    }
}

TEST(HandOffBitmap, StatesTheResolutionOnlyWhenTheSourceHadOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("temp.bmp"));
    const auto pelsPerMeter = [&] {
        const QByteArray bytes = readFileBytes(path);
        return std::pair(qFromLittleEndian<qint32>(bytes.constData() + 38),
                         qFromLittleEndian<qint32>(bytes.constData() + 42));
    };
    QImage page(40, 20, QImage::Format_RGB32);
    page.fill(Qt::white);
    writeHandOffBitmap(page, path);
    EXPECT_EQ(pelsPerMeter(), std::pair(0, 0));
    EXPECT_EQ(QImage(path).size(), QSize(40, 20));

    page.setDotsPerMeterX(k300Dpi);
    page.setDotsPerMeterY(k300Dpi);
    writeHandOffBitmap(toRgbBitmap(page), path);
    EXPECT_EQ(pelsPerMeter(), std::pair(k300Dpi, k300Dpi));

    EXPECT_THROW(writeHandOffBitmap(page, dir.filePath(QStringLiteral("missing/temp.bmp"))),
                 ScrivoError);
}

// The hand-off picture keeps every pixel at the smallest depth, and the file
// written from it has that depth too (the BMP header's bit count).
TEST(HandOffBitmap, TakesTheSmallestDepthThatKeepsEveryPixel)
{
    const auto drawn = [](QImage::Format format, QColor ink, QColor paper) {
        QImage image(60, 30, format);
        image.fill(paper);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 3));
        painter.drawEllipse(QRect(10, 5, 40, 20));
        painter.end();
        image.setDotsPerMeterX(k300Dpi);
        image.setDotsPerMeterY(k300Dpi);
        return image;
    };
    QImage invertedBits = drawn(QImage::Format_Mono, Qt::black, Qt::white);
    invertedBits.invertPixels();
    invertedBits.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    QImage seeThrough(60, 30, QImage::Format_ARGB32);
    seeThrough.fill(Qt::transparent);
    QPainter(&seeThrough).fillRect(QRect(0, 0, 30, 30), Qt::black);
    const struct {
        const char* name;
        QImage picture;
        QImage::Format format;
        int bmpBits;
    } cases[] = {
        {"grey text on an RGB screenshot", drawn(QImage::Format_RGB32, Qt::black, Qt::white),
         QImage::Format_Grayscale8, 8},
        {"black and white only",
         drawn(QImage::Format_RGB32, Qt::black, Qt::white)
             .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither),
         QImage::Format_Mono, 1},
        {"1 bit with black at index 0", invertedBits, QImage::Format_Mono, 1},
        {"8-bit grey", drawn(QImage::Format_Grayscale8, Qt::black, Qt::white),
         QImage::Format_Grayscale8, 8},
        {"colour", drawn(QImage::Format_RGB32, Qt::red, Qt::white), QImage::Format_RGB32, 24},
        {"transparent parts on white", seeThrough, QImage::Format_Mono, 1},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("temp.bmp"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage handOff = handOffPicture(c.picture);
        EXPECT_EQ(handOff.format(), c.format);
        const QImage expected = toRgbBitmap(c.picture);
        EXPECT_EQ(handOff.convertToFormat(QImage::Format_RGB32), expected);
        EXPECT_EQ(handOff.dotsPerMeterY(), c.picture.dotsPerMeterY());
        if (c.format == QImage::Format_Mono) {
            EXPECT_EQ(handOff.color(0), qRgb(255, 255, 255));
            EXPECT_EQ(handOff.color(1), qRgb(0, 0, 0));
        }
        writeHandOffBitmap(handOff, path);
        const QByteArray bytes = readFileBytes(path);
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), c.bmpBits);
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), expected);
    }
    EXPECT_TRUE(handOffPicture(QImage()).isNull());
}

TEST(HandOffBitmap, ResolutionInWholeInchesOrNoneWhenUnknown)
{
    QImage page(10, 10, QImage::Format_RGB32);
    EXPECT_EQ(handOffPixelsPerInch(page), 0);
    page.setDotsPerMeterX(k300Dpi);
    page.setDotsPerMeterY(k300Dpi);
    EXPECT_EQ(handOffPixelsPerInch(page), 300);
    page.setDotsPerMeterY(5906); // 150 dpi as a header states it
    EXPECT_EQ(handOffPixelsPerInch(page), 150);
}

TEST(Resolution, ImageCommandsKeepItAndQuarterTurnsSwapItsAxes)
{
    QImage page(8, 4, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(k300Dpi);
    page.setDotsPerMeterY(k600Dpi);
    const QImage grey = applyImageCommand(ImageCommand::ConvertToGrayscale, page);
    EXPECT_EQ(grey.dotsPerMeterX(), k300Dpi);
    EXPECT_EQ(grey.dotsPerMeterY(), k600Dpi);
    const QImage turned = applyImageCommand(ImageCommand::RotateRight, page);
    EXPECT_EQ(turned.dotsPerMeterX(), k600Dpi);
    EXPECT_EQ(turned.dotsPerMeterY(), k300Dpi);
    // A pasted picture named none and stays unknown.
    EXPECT_FALSE(hasKnownResolution(
        applyImageCommand(ImageCommand::RotateLeft, QImage(4, 4, QImage::Format_RGB32))));
}

// A write that fails part-way (here: the file-size limit, which binds root
// too, as a full disk would) leaves the earlier picture whole.
TEST(SaveWorkingImage, FailedWriteKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.png"));
    writeBytes(path, "earlier picture");
    QImage noisy(400, 400, QImage::Format_RGB32);
    quint32 state = 7;
    for (int y = 0; y < noisy.height(); ++y) {
        for (int x = 0; x < noisy.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            noisy.setPixel(x, y, state >> 8);
        }
    }
    EXPECT_TRUE(test::runWithFileSizeLimit(
        4096, [&] { EXPECT_THROW(saveWorkingImage(noisy, path), ScrivoError); }));
    EXPECT_EQ(readFileBytes(path), QByteArray("earlier picture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("scan.png")});
}

// A picture named without any dot (chosen under "any file") is read by its
// content; an unknown extension is still refused.
TEST(LoadImageFullSize, ANameWithoutExtensionIsReadByContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan"));
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(path, "png"));
    EXPECT_EQ(loadImageFullSize(path).size(), QSize(30, 20));
    ASSERT_TRUE(QFile::copy(path, path + QStringLiteral(".xyz")));
    EXPECT_THROW(loadImageFullSize(path + QStringLiteral(".xyz")), ScrivoError);
}

} // namespace
