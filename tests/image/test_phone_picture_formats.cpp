// SPDX-License-Identifier: GPL-3.0-or-later
// Photos in the formats phones save: HEIC (and AVIF in the same container)
// made here with libheif's encoder, opened through every loader the window,
// the batch and paste use, upright by their orientation; a damaged file is
// refused with a message that says so.
#include "common/core/error.h"
#include "image/core/heifpicture.h"
#include "image/core/imageloading.h"
#include "support/test_support.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <libheif/heif.h>

using namespace scrivo;

namespace
{

// As stored: 96 x 64, white with a black block in the top-left corner.
constexpr int kStoredWidth = 96;
constexpr int kStoredHeight = 64;
const QRect kStoredBlock(0, 0, 32, 24);

// Encodes the stored picture with the orientation the camera records.
QByteArray encodedPhoto(heif_compression_format compression, heif_orientation orientation)
{
    heif_image* image = nullptr;
    heif_image_create(kStoredWidth, kStoredHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                      &image);
    heif_image_add_plane(image, heif_channel_interleaved, kStoredWidth, kStoredHeight, 8);
    int stride = 0;
    uint8_t* data = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < kStoredHeight; ++y)
        for (int x = 0; x < kStoredWidth; ++x)
            memset(data + y * stride + x * 3, kStoredBlock.contains(x, y) ? 0 : 255, 3);

    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(context, compression, &encoder).code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_encoding_options* options = heif_encoding_options_alloc();
        options->image_orientation = orientation;
        if (heif_context_encode_image(context, image, encoder, options, nullptr).code ==
            heif_error_Ok) {
            heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                                   static_cast<QByteArray*>(out)->append(
                                       static_cast<const char*>(data), qsizetype(size));
                                   return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                               }};
            heif_context_write(context, &writer, &bytes);
        }
        heif_encoding_options_free(options);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    heif_image_release(image);
    return bytes;
}

// The mean grey of an area of the picture.
int meanGrey(const QImage& picture, const QRect& area)
{
    qint64 sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(picture.pixel(x, y));
    return int(sum / (qint64(area.width()) * area.height()));
}

using Loader = std::function<QImage(const QString&)>;

struct LoaderCase {
    const char* name;
    Loader load;
};

const LoaderCase kLoaders[] = {
    {"FullSize", [](const QString& path) { return loadImageFullSize(path); }},
    {"Downscaled", [](const QString& path) { return loadImageDownscaledFile(path); }},
    {"Pasted",
     [](const QString& path) { return loadFirstPasteableFile({path}).value_or(QImage()); }},
    // Whatever else reads picture files (the searchable PDF's writer, the
    // layout documents' sizes) goes through Qt's reader.
    {"QtReader",
     [](const QString& path) {
         registerHeifReader();
         QImageReader reader(path);
         reader.setAutoTransform(true);
         return reader.read();
     }},
};

struct PhotoCase {
    const char* name;
    heif_compression_format compression;
    const char* extension;
    heif_orientation orientation;
    QSize shown;
    QRect block; // where the stored top-left block is shown
};

const PhotoCase kPhotos[] = {
    {"HeicUpright", heif_compression_HEVC, ".heic", heif_orientation_normal,
     QSize(kStoredWidth, kStoredHeight), kStoredBlock},
    // The phone held upright: the sensor's picture is shown turned a quarter
    // clockwise, so the stored top-left corner is shown top right.
    {"HeicTurnedClockwise", heif_compression_HEVC, ".heic", heif_orientation_rotate_90_cw,
     QSize(kStoredHeight, kStoredWidth), QRect(kStoredHeight - 24, 0, 24, 32)},
    {"HeifUpsideDown", heif_compression_HEVC, ".heif", heif_orientation_rotate_180,
     QSize(kStoredWidth, kStoredHeight), QRect(kStoredWidth - 32, kStoredHeight - 24, 32, 24)},
    {"AvifTurnedAnticlockwise", heif_compression_AV1, ".avif", heif_orientation_rotate_270_cw,
     QSize(kStoredHeight, kStoredWidth), QRect(0, kStoredWidth - 32, 24, 32)},
};

class PhonePhotoTest : public ::testing::TestWithParam<std::tuple<PhotoCase, LoaderCase>>
{
protected:
    QTemporaryDir m_dir;
};

TEST_P(PhonePhotoTest, OpensUprightByItsOrientation)
{
    const auto& [photo, loader] = GetParam();
    if (!heif_have_encoder_for_format(photo.compression))
        GTEST_SKIP() << "libheif has no encoder for " << photo.extension;
    const QByteArray bytes = encodedPhoto(photo.compression, photo.orientation);
    ASSERT_FALSE(bytes.isEmpty());
    const QString path = m_dir.filePath(QStringLiteral("photo") + QLatin1String(photo.extension));
    ASSERT_TRUE(test::writeFileBytes(path, bytes));

    const QImage picture = loader.load(path);
    ASSERT_EQ(picture.size(), photo.shown);
    // The block's inner part is black and the opposite corner white (a
    // margin of 4 px leaves the coder's softened edges out).
    EXPECT_LT(meanGrey(picture, photo.block.adjusted(4, 4, -4, -4)), 40);
    const QRect opposite(QPoint(picture.width() - 1 - photo.block.right(),
                                picture.height() - 1 - photo.block.bottom()),
                         photo.block.size());
    EXPECT_GT(meanGrey(picture, opposite.adjusted(4, 4, -4, -4)), 215);
}

INSTANTIATE_TEST_SUITE_P(Formats, PhonePhotoTest,
                         ::testing::Combine(::testing::ValuesIn(kPhotos),
                                            ::testing::ValuesIn(kLoaders)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

// The size Qt's reader reports (the layout documents' picture size) is the
// shown one, without decoding.
TEST(PhonePhoto, ReaderTellsTheShownSize)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        GTEST_SKIP() << "libheif has no HEVC encoder";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.heic"));
    ASSERT_TRUE(test::writeFileBytes(
        path, encodedPhoto(heif_compression_HEVC, heif_orientation_rotate_90_cw)));
    registerHeifReader();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    EXPECT_EQ(reader.size(), QSize(kStoredHeight, kStoredWidth));
    EXPECT_FALSE(reader.transformation() & QImageIOHandler::TransformationRotate90);
}

struct DamageCase {
    const char* name;
    std::function<QByteArray(const QByteArray&)> damage;
};

const DamageCase kDamages[] = {
    {"CutShort", [](const QByteArray& whole) { return whole.left(whole.size() / 2); }},
    {"HeaderOnly", [](const QByteArray& whole) { return whole.left(40); }},
};

// The loaders that report why a file does not open (paste passes over it).
const LoaderCase kOpeningLoaders[] = {kLoaders[0], kLoaders[1]};

class DamagedPhotoTest : public ::testing::TestWithParam<std::tuple<DamageCase, LoaderCase>>
{
};

TEST_P(DamagedPhotoTest, IsRefusedWithAMessageThatSaysSo)
{
    const auto& [damage, loader] = GetParam();
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        GTEST_SKIP() << "libheif has no HEVC encoder";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("holiday.heic"));
    ASSERT_TRUE(test::writeFileBytes(
        path, damage.damage(encodedPhoto(heif_compression_HEVC, heif_orientation_normal))));
    try {
        const QImage picture = loader.load(path);
        FAIL() << "opened a damaged file as " << picture.width() << " x " << picture.height();
    } catch (const ScrivoError& error) {
        const QString message = error.message();
        EXPECT_TRUE(message.contains(QStringLiteral("holiday.heic"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("damaged or incomplete")))
            << message.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedPhotoTest,
                         ::testing::Combine(::testing::ValuesIn(kDamages),
                                            ::testing::ValuesIn(kOpeningLoaders)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

// A damaged photo among copied files is passed over like any other.
TEST(PhonePhoto, DamagedPhotoInAPastedListIsPassedOver)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        GTEST_SKIP() << "libheif has no HEVC encoder";
    QTemporaryDir dir;
    const QByteArray whole = encodedPhoto(heif_compression_HEVC, heif_orientation_normal);
    const QString damaged = dir.filePath(QStringLiteral("a.heic"));
    const QString good = dir.filePath(QStringLiteral("b.heic"));
    ASSERT_TRUE(test::writeFileBytes(damaged, whole.left(whole.size() / 2)));
    ASSERT_TRUE(test::writeFileBytes(good, whole));
    const auto picture = loadFirstPasteableFile({damaged, good});
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(kStoredWidth, kStoredHeight));
}

} // namespace
