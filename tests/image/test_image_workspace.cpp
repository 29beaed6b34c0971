// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/error.h"
#include "image/core/imageloading.h"
#include "image/core/regionmath.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scrivo;

namespace
{

// Saves a white picture whose top-left quarter is black and returns its path. A failed save is
// recorded by EXPECT_TRUE, but the path is still returned.
QString writePicture(const QTemporaryDir& dir, const QString& name, QSize size,
                     const char* format = "png")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // For example, a 4000 x 1001 picture gets a black rectangle of 2000 x 500 at the origin.
    QPainter(&image).fillRect(QRect(0, 0, size.width() / 2, size.height() / 2), Qt::black);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// Writes raw bytes to a file. The QFile closes when it goes out of scope, so the file is complete
// once the caller uses the path.
QString writeBytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

struct DownscaleCase {
    QSize original;
    QSize expected;
};

class DownscaleSize : public ::testing::TestWithParam<DownscaleCase>
{
};

// From the cases, pictures larger than 2000 on a side shrink to fit 2000 and keep their
// proportions. For example, 4000 x 1001 halves to 2000 x 500.5, which rounds to 500, and 4000 x
// 1003 gives 501.5, which rounds to 502. 3000 x 1001 gives 667.33, which becomes 667. Sizes
// already inside the box stay as they are.
TEST_P(DownscaleSize, ShrinksIntoTheBoxRoundingHalfToEven)
{
    EXPECT_EQ(downscaledSize(GetParam().original), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownscaleSize,
                         ::testing::Values(DownscaleCase{{2000, 2000}, {2000, 2000}},
                                           DownscaleCase{{4000, 1001}, {2000, 500}},
                                           DownscaleCase{{4000, 1003}, {2000, 502}},
                                           DownscaleCase{{3000, 1001}, {2000, 667}},
                                           DownscaleCase{{4000, 3000}, {2000, 1500}},
                                           DownscaleCase{{1000, 5000}, {400, 2000}},
                                           DownscaleCase{{1800, 1200}, {1800, 1200}},
                                           DownscaleCase{{10, 10}, {10, 10}}));

// Exact halves go to the even neighbour, including negative ones: -1.5 gives -2 and -0.5 gives 0.
// Values just off a half round normally.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour)
{
    const struct {
        double value;
        int expected;
    } cases[] = {{500.5, 500}, {501.5, 502}, {0.5, 0},   {1.5, 2}, {2.4999, 2},
                 {2.5001, 3},  {-0.5, 0},    {-1.5, -2}, {7.0, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

// The files are named with a .bin extension, so the loader must pick its decoder from the content,
// not the name. The width in each name keeps the files apart.
TEST(LoadImageDownscaled, LargeFileBecomesAnRgbBitmapInsideTheBox)
{
    QTemporaryDir dir;
    const struct {
        QSize size;
        QSize expected;
        const char* format;
    } cases[] = {{{4000, 1001}, {2000, 500}, "png"},
                 {{3000, 1001}, {2000, 667}, "jpeg"},
                 {{640, 480}, {640, 480}, "png"}};
    for (const auto& c : cases) {
        const QString path =
            writePicture(dir, QStringLiteral("p%1.bin").arg(c.size.width()), c.size, c.format);
        const QImage image = loadImageDownscaledFile(path);
        EXPECT_EQ(image.size(), c.expected);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        // The dark quarter stays in the top-left corner after scaling.
        EXPECT_LT(qGray(image.pixel(2, 2)), 60);
        EXPECT_GT(qGray(image.pixel(image.width() - 3, image.height() - 3)), 200);
    }
}

// A fully transparent picture must load with white where the transparency was.
TEST(LoadImageDownscaled, TransparentPartsBecomeWhite)
{
    QTemporaryDir dir;
    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QString path = dir.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(path));
    EXPECT_EQ(loadImageDownscaledFile(path).pixel(5, 5), qRgb(255, 255, 255));
}

// The upper-case .PNG checks that the extension is matched without regard to case. TIFF and WebP
// come back at full size too.
TEST(LoadImageFullSize, ReadsByExtensionAndKeepsFullSize)
{
    QTemporaryDir dir;
    const QString png = writePicture(dir, QStringLiteral("big.PNG"), {2600, 300});
    EXPECT_EQ(loadImageFullSize(png).size(), QSize(2600, 300));
    const QString tiff = writePicture(dir, QStringLiteral("page.tif"), {50, 40}, "tiff");
    EXPECT_EQ(loadImageFullSize(tiff).size(), QSize(50, 40));
    const QString webp = writePicture(dir, QStringLiteral("page.webp"), {30, 20}, "webp");
    EXPECT_EQ(loadImageFullSize(webp).size(), QSize(30, 20));
}

// Each file must throw a ScrivoError whose message names the file. ADD_FAILURE is reached only if
// the load returns normally.
TEST(LoadImageFullSize, RejectsWhatNoDecoderAccepts)
{
    QTemporaryDir dir;
    const QString damaged =
        writeBytes(dir, QStringLiteral("damaged.png"), QByteArray("\x89PNG\r\n\x1a\n garbage", 17));
    const QString text = writeBytes(dir, QStringLiteral("notes.txt"), "hello");
    const QString noExtension = writeBytes(dir, QStringLiteral("README"), "hello");
    for (const QString& path : {damaged, text, noExtension}) {
        try {
            loadImageFullSize(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const ScrivoError& error) {
            EXPECT_TRUE(error.message().contains(QFileInfo(path).fileName())) << path.toStdString();
        }
    }
    EXPECT_THROW(loadImageDownscaledFile(damaged), ScrivoError);
}

// The extension is taken from the last dot of the file name only, so a dot in a folder name gives
// none. SVG counts as registered but not as pasteable.
TEST(Extensions, LowerCasedFromTheLastDotOfTheName)
{
    EXPECT_EQ(lowerExtension(QStringLiteral("/a/REPORT.PDF")), QStringLiteral(".pdf"));
    EXPECT_EQ(lowerExtension(QStringLiteral("/a.b/file")), QString());
    EXPECT_EQ(lowerExtension(QStringLiteral("x.tar.GZ")), QStringLiteral(".gz"));
    EXPECT_TRUE(isPasteablePictureExtension(QStringLiteral(".jpeg")));
    EXPECT_FALSE(isPasteablePictureExtension(QStringLiteral(".pdf")));
    EXPECT_FALSE(isPasteablePictureExtension(QStringLiteral(".svg")));
    EXPECT_TRUE(isRegisteredPictureExtension(QStringLiteral(".svg")));
}

// Files are tried in list order, and the first one that loads wins. Its size, 64 x 48, shows that
// the JPEG was picked and not e.png. An empty list, or one with no loadable picture, gives no
// value.
TEST(PasteWalk, LoadsTheFirstGoodPictureAndSkipsTheRest)
{
    QTemporaryDir dir;
    const QString text = writeBytes(dir, QStringLiteral("a.txt"), "not a picture");
    const QString damaged = writeBytes(dir, QStringLiteral("b.png"), "not a png either");
    const QString pdf = writeBytes(dir, QStringLiteral("c.pdf"), "%PDF-1.4");
    const QString good = writePicture(dir, QStringLiteral("d.jpg"), {64, 48}, "jpeg");
    const QString later = writePicture(dir, QStringLiteral("e.png"), {10, 10});

    const auto picked = loadFirstPasteableFile({text, damaged, pdf, good, later});
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->size(), QSize(64, 48));
    EXPECT_FALSE(loadFirstPasteableFile({text, damaged, pdf}).has_value());
    EXPECT_FALSE(loadFirstPasteableFile({}).has_value());
}

// The last local file in the drop is returned. Any non-file URL anywhere in the list cancels the
// whole drop, as does an empty list.
TEST(DropWalk, TheLastNameWinsAndANonFileStopsTheDrop)
{
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"));
    const QUrl web(QStringLiteral("https://example.org/c.png"));
    EXPECT_EQ(lastDroppedFile({a, b}), QStringLiteral("/tmp/b.png"));
    EXPECT_EQ(lastDroppedFile({a}), QStringLiteral("/tmp/a.png"));
    EXPECT_FALSE(lastDroppedFile({a, web, b}).has_value());
    EXPECT_FALSE(lastDroppedFile({}).has_value());
}

// Only a name ending in .png, in any case, is saved as PNG. Every other name is saved as JPEG,
// including .tif and a name with no extension. The reader judges by content, so the file's name
// cannot hide the real format.
TEST(SaveWorkingImage, PngOnlyForPngNamesJpegOtherwise)
{
    QTemporaryDir dir;
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const struct {
        const char* name;
        const char* format;
    } cases[] = {{"scan.PNG", "png"},
                 {"scan.jpeg", "jpeg"},
                 {"scan.tif", "jpeg"},
                 {"scan", "jpeg"},
                 {"scan.jpg", "jpeg"}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        saveWorkingImage(image, path);
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(c.format)) << c.name;
    }
    // JPEG has no alpha: a transparent picture is saved white, not black.
    const QImage jpeg(dir.filePath(QStringLiteral("scan.jpg")));
    EXPECT_GT(qGray(jpeg.pixel(5, 5)), 240);
}

TEST(SaveWorkingImage, WriteFailureIsReported)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A folder that does not exist makes the save throw instead of failing silently.
    EXPECT_THROW(saveWorkingImage(image, QStringLiteral("/nonexistent-folder/x.png")), ScrivoError);
}

// The rectangle spans the two drag points in either order. Its width is the difference of the x
// values, for example 300 - 100 = 200. Negative coordinates are kept, so -20 to 30 gives a width
// of 50.
TEST(ShapeRect, SameWhicheverCornerTheDragStartsFrom)
{
    const QRect expected(100, 50, 200, 150);
    EXPECT_EQ(shapeRect({300, 200}, {100, 50}), expected);
    EXPECT_EQ(shapeRect({100, 50}, {300, 200}), expected);
    EXPECT_EQ(shapeRect({100, 200}, {300, 50}), expected);
    EXPECT_EQ(shapeRect({-20, 10}, {30, 40}), QRect(-20, 10, 50, 30));
}

// A shape shows only when both width and height exceed 5. A 6 x 6 shape is visible, but 6 x 5 and
// 5 x 40 are not.
TEST(ShapeRect, ShownOnlyWhenBothSidesExceedFivePixels)
{
    const struct {
        QPoint to;
        bool visible;
    } cases[] = {{{6, 6}, true}, {{6, 5}, false}, {{5, 40}, false}, {{0, 0}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(isShapeVisible(shapeRect({0, 0}, c.to)), c.visible)
            << c.to.x() << "," << c.to.y();
}

// The picture is scaled to fit the view, keeping its proportions, and may grow as well as shrink.
// For 4000 x 1000 in 800 x 400, the factors are 0.2 and 0.4, so the smaller, 0.2, gives 800 x 200.
// 10 x 3 grows to 100 x 30, and an empty picture stays empty.
TEST(FittedPictureSize, FitsAndTruncates)
{
    const struct {
        QSize picture, view, expected;
    } cases[] = {{{4000, 1000}, {800, 400}, {800, 200}},
                 {{1000, 4000}, {800, 400}, {100, 400}},
                 {{1000, 1000}, {800, 400}, {400, 400}},
                 {{1000, 900}, {300, 800}, {300, 270}},
                 {{900, 1000}, {800, 300}, {270, 300}},
                 {{10, 3}, {100, 100}, {100, 30}},
                 {{0, 0}, {100, 100}, {0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(fittedPictureSize(c.picture, c.view), c.expected);
}

struct CropCase {
    QSize picture;
    QSize view;
    QRect selection;
    QRect expected;
};

class CropMapping : public ::testing::TestWithParam<CropCase>
{
};

// The view selection is scaled by s into picture pixels and then cut to the picture. For example,
// {700, 150, 300, 200} times 5 gives {3500, 750, 1500, 1000}, which is cut to {3500, 750, 500,
// 250}. In the last case s = 2.5: 1 gives 2.5, which rounds to 2, and 3 gives 7.5, which rounds to
// 8.
TEST_P(CropMapping, MapsViewSelectionToPicturePixels)
{
    const CropCase& c = GetParam();
    EXPECT_EQ(cropRectForSelection(c.picture, c.view, c.selection), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CropMapping,
    ::testing::Values(
        // 4000 x 1000 in 800 x 400: s = 5, drawn height 200.
        CropCase{{4000, 1000}, {800, 400}, {100, 50, 200, 100}, {500, 250, 1000, 500}},
        // Past the drawn picture's right and bottom edges: cut there.
        CropCase{{4000, 1000}, {800, 400}, {700, 150, 300, 200}, {3500, 750, 500, 250}},
        // Dragged past the left/top edge: only the part over the picture.
        CropCase{{4000, 1000}, {800, 400}, {-50, -20, 250, 120}, {0, 0, 1000, 500}},
        // Entirely right of / below the drawn picture: nothing.
        CropCase{{4000, 1000}, {800, 400}, {10, 250, 100, 100}, {}},
        // Portrait in a wide view: s = H / ch.
        CropCase{{1000, 2000}, {800, 400}, {0, 0, 100, 100}, {0, 0, 500, 500}},
        // Square picture in a tall, narrow view fills the width: s = W / cw.
        CropCase{{1000, 1000}, {400, 800}, {0, 0, 200, 200}, {0, 0, 500, 500}},
        // Rounding half to even on the scaled values.
        CropCase{{1000, 100}, {400, 40}, {1, 1, 3, 3}, {2, 2, 8, 8}}));

// The bitmap is changed in place. After cutting at (3, 2), the marked pixel becomes the new (0,
// 0).
TEST(CropBitmap, CutsInPlace)
{
    QImage bitmap(10, 8, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    bitmap.setPixel(3, 2, qRgb(0, 0, 0));
    CropBitmap(bitmap, 3, 2, 4, 5);
    EXPECT_EQ(bitmap.size(), QSize(4, 5));
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 0));
}
