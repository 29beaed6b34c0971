// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/channelmap.h"
#include "image/core/filters.h"
#include "image/core/graylevel.h"
#include "image/core/imagecommand.h"
#include "reference_ops.h"
#include "test_pictures.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <random>

namespace scrivo
{
namespace
{

using test::pictureOf;
using test::sameImage;
namespace reference = test::reference;

struct GrayCase {
    QRgb colour;
    int gray;
};

TEST(Grayscale, WeightsAndRounding)
{
    // Red 255 weighs 76.22, green 149.69 and blue 29.07; 200, 100, 50 gives 124.18.
    const GrayCase cases[] = {
        {qRgb(255, 0, 0), 76},      {qRgb(0, 255, 0), 150},     {qRgb(0, 0, 255), 29},
        {qRgb(255, 255, 255), 255}, {qRgb(100, 100, 100), 100}, {qRgb(200, 100, 50), 124},
        {qRgb(0, 0, 0), 0},
    };
    for (const GrayCase& c : cases) {
        const QImage gray = ConvertImageToGrayscale(pictureOf({{c.colour}}));
        EXPECT_EQ(gray.pixel(0, 0), qRgb(c.gray, c.gray, c.gray)) << std::hex << c.colour;
    }
}

// Every 24-bit colour, including the 1703 whose weighted sum is a decimal .5
// and which extended precision rounds either way, on every vector unit the
// processor has. Rows are cut in two at a varying place so that the padded
// remainder of a row meets every colour too.
TEST(Grayscale, EveryColourMatchesExtendedPrecisionOnEveryUnit)
{
    // 4096 × 4096 = 2^24 pixels: row y holds colours y·4096 through y·4096 + 4095, so the run
    // covers each 24-bit colour once per unit.
    constexpr int kSide = 4096;
    std::vector<QRgb> colours(kSide), gray(kSide), blackAndWhite(kSide);
    for (VectorUnit unit : availableVectorUnits()) {
        int grayMisses = 0, thresholdMisses = 0;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                colours[x] = 0xff000000u | QRgb(y * kSide + x);
            // The cut runs from 4087 to 4095 as y mod 9 cycles, leaving a second piece of 1 to 9
            // pixels.
            const int cut = kSide - 1 - y % 9;
            grayRow(colours.data(), gray.data(), cut, unit);
            grayRow(colours.data() + cut, gray.data() + cut, kSide - cut, unit);
            blackAndWhiteRow(colours.data(), blackAndWhite.data(), cut, 128, unit);
            blackAndWhiteRow(colours.data() + cut, blackAndWhite.data() + cut, kSide - cut, 128,
                             unit);
            for (int x = 0; x < kSide; ++x) {
                const QRgb c = colours[x];
                // The reference value decides both expectations; black-and-white uses threshold
                // 128, with levels strictly below it going black.
                const int expected = reference::grayLevel(qRed(c), qGreen(c), qBlue(c));
                grayMisses += gray[x] != qRgb(expected, expected, expected);
                thresholdMisses +=
                    blackAndWhite[x] != (expected < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            }
        }
        EXPECT_EQ(grayMisses, 0) << int(unit);
        EXPECT_EQ(thresholdMisses, 0) << int(unit);
    }
}

TEST(BlackAndWhite, ThresholdIsInclusive)
{
    // Gray 128 equals the threshold and turns white; 127 turns black.
    const QImage result =
        applyImageCommand(ImageCommand::ConvertToBlackAndWhite,
                          pictureOf({{qRgb(128, 128, 128), qRgb(127, 127, 127)}}));
    EXPECT_EQ(result.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(result.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(Brightness, ClipsAtBothEnds)
{
    const QImage picture = pictureOf({{qRgb(230, 20, 128)}});
    // 230 + 50 clips to 255; the other channels move by 50.
    EXPECT_EQ(applyImageCommand(ImageCommand::IncreaseBrightness, picture).pixel(0, 0),
              qRgb(255, 70, 178));
    // 20 - 50 clips to 0.
    EXPECT_EQ(applyImageCommand(ImageCommand::DecreaseBrightness, picture).pixel(0, 0),
              qRgb(180, 0, 78));
}

TEST(Brightness, IncreaseThenDecreaseRestoresMidGrey)
{
    // No channel reaches either end in either step (the highest is 245, the lowest 60), so nothing
    // is clipped and the round trip is exact.
    const QImage grey = pictureOf({{qRgb(128, 128, 128), qRgb(60, 100, 195)}});
    const QImage back =
        applyImageCommand(ImageCommand::DecreaseBrightness,
                          applyImageCommand(ImageCommand::IncreaseBrightness, grey));
    EXPECT_TRUE(sameImage(back, grey));
}

TEST(Contrast, TwoPixelExampleLiftsBlackToMidGrey)
{
    // With red 0 and 255, t[0] rounds 127.5 to the even 128; the second pixel's green 0 goes
    // through the same red table to 128.
    const QImage result = EnhanceImageContrast(pictureOf({{qRgb(0, 0, 0), qRgb(255, 0, 255)}}));
    EXPECT_EQ(result.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(result.pixel(1, 0), qRgb(255, 128, 255));
}

TEST(Contrast, SingleRedValueSplitsEveryChannelAtIt)
{
    // Every red value is 100, so the table is 0 below 100 and 255 from 100 up; green and blue
    // split at 100, with 99 giving 0 and 101 giving 255.
    const QImage result = EnhanceImageContrast(pictureOf(
        {{qRgb(100, 99, 100), qRgb(100, 250, 0)}, {qRgb(100, 100, 101), qRgb(100, 0, 255)}}));
    EXPECT_EQ(result.pixel(0, 0), qRgb(255, 0, 255));
    EXPECT_EQ(result.pixel(1, 0), qRgb(255, 255, 0));
    EXPECT_EQ(result.pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(result.pixel(1, 1), qRgb(255, 0, 255));
}

// Rows of every length up to a few vectors, so that whole vectors and every
// size of remainder meet the table.
TEST(Contrast, TableMapsEveryChannelOnEveryUnit)
{
    std::mt19937 random(3);
    ChannelTable table;
    // Seed 3 makes the table and the pixels the same on each run.
    for (quint8& entry : table)
        entry = quint8(random());
    std::vector<QRgb> in(200), out(200);
    for (QRgb& p : in)
        p = 0xff000000u | (random() & 0xffffffu);
    for (VectorUnit unit : availableVectorUnits()) {
        const ChannelMap map(table, unit);
        for (int width = 1; width <= int(in.size()); ++width) {
            // Zeroing the output before each width catches any write past the requested width;
            // ASSERT stops at the first mismatch.
            std::fill(out.begin(), out.end(), 0u);
            map.mapRow(in.data(), out.data(), width);
            for (int x = 0; x < int(in.size()); ++x) {
                const QRgb p = in[x];
                const QRgb expected =
                    x < width ? qRgb(table[qRed(p)], table[qGreen(p)], table[qBlue(p)]) : 0u;
                ASSERT_EQ(out[x], expected) << "unit " << int(unit) << " width " << width;
            }
        }
    }
}

TEST(NoiseReduction, SinglePixelIsUnchanged)
{
    const QImage one = pictureOf({{qRgb(12, 34, 56)}});
    // A 1×1 window holds only the pixel itself.
    EXPECT_TRUE(sameImage(ReduceImageNoise(one, 1), one));
}

TEST(NoiseReduction, IsolatedWhitePixelIsRemoved)
{
    QImage picture(5, 5, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // Every 3×3 window holds at most one white among at least four pixels, so its median is black.
    picture.setPixel(2, 2, qRgb(255, 255, 255));
    QImage black(5, 5, QImage::Format_RGB32);
    black.fill(Qt::black);
    EXPECT_TRUE(sameImage(ReduceImageNoise(picture, 1), black));
}

TEST(NoiseReduction, TwoByTwoTakesThirdOfFourPerChannel)
{
    // Every window is the whole picture: per channel the sorted values are
    // red 10 20 30 40, green 40 30 20 10 reversed, blue 0 0 9 9.
    const QImage picture =
        pictureOf({{qRgb(10, 40, 0), qRgb(20, 30, 9)}, {qRgb(30, 20, 0), qRgb(40, 10, 9)}});
    // Index 2 of each channel's four sorted values gives red 30, green 30 and blue 9.
    const QImage result = ReduceImageNoise(picture, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(result.pixel(x, y), qRgb(30, 30, 9));
}

TEST(NoiseReduction, NegativeRadiusLeavesPictureUnchanged)
{
    const QImage picture = test::randomPicture(QSize(6, 5), test::Pattern::Noise);
    // Negative radii, down to INT_MIN, must leave the picture unchanged.
    EXPECT_TRUE(sameImage(ReduceImageNoise(picture, -1), picture));
    EXPECT_TRUE(sameImage(ReduceImageNoise(picture, INT_MIN), picture));
}

TEST(NoiseReduction, HugeRadiusTakesWholePicture)
{
    const QImage picture = test::randomPicture(QSize(4, 3), test::Pattern::Noise);
    // In a 4×3 picture a radius of 4 already reaches every pixel from any position, so INT_MAX
    // must give the same whole-picture median.
    EXPECT_TRUE(sameImage(ReduceImageNoise(picture, INT_MAX), reference::reduceNoise(picture, 4)));
}

} // namespace
} // namespace scrivo
