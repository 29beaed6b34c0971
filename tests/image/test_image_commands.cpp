// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core/error.h"
#include "image/core/imagecommand.h"
#include "image/core/rgbimage.h"
#include "reference_ops.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using test::sameImage;
namespace reference = test::reference;

// Each test below runs once for every command in kImageCommands.
class EveryCommand : public ::testing::TestWithParam<ImageCommand>
{
};

TEST_P(EveryCommand, NoPictureGivesNoPicture)
{
    // A null picture in gives a null picture out, for each command.
    EXPECT_TRUE(applyImageCommand(GetParam(), QImage()).isNull());
}

// Transparent parts are laid on white first; the rest of the pipeline is
// the same as for an opaque picture.
TEST_P(EveryCommand, TransparencyIsComposedOverWhite)
{
    QImage picture(9, 7, QImage::Format_ARGB32);
    const QImage colours = test::randomPicture(picture.size(), test::Pattern::Noise, 3);
    // Keeps the random colour's RGB and puts alpha (37x + 53y) mod 256 in the top byte, so alpha
    // varies across the picture, from 0 at the top-left.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(
                x, y, (colours.pixel(x, y) & 0xffffffu) | QRgb((x * 37 + y * 53) % 256) << 24);
    EXPECT_TRUE(sameImage(applyImageCommand(GetParam(), picture),
                          reference::apply(GetParam(), reference::composeOverWhite(picture))));
}

TEST_P(EveryCommand, OtherOpaqueFormatsAreConverted)
{
    const QImage picture = test::randomPicture(QSize(6, 5), test::Pattern::Palette, 5);
    for (QImage::Format format :
         {QImage::Format_RGB888, QImage::Format_Indexed8, QImage::Format_Grayscale8,
          QImage::Format_Mono, QImage::Format_RGB16}) {
        const QImage converted = picture.convertToFormat(format);
        // Both sides get the same converted picture, so any loss from conversion (two colours in
        // Mono, fewer bits in RGB16) cancels out; the format is printed on failure.
        EXPECT_TRUE(sameImage(applyImageCommand(GetParam(), converted),
                              reference::apply(GetParam(), converted)))
            << int(format);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryCommand, ::testing::ValuesIn(kImageCommands));

struct CompositionCase {
    QRgb argb;
    QRgb expected;
};

TEST(Composition, AlphaBlendsTowardsWhite)
{
    // Alpha 51 leaves 204/255 of white: green 0 gives 204, and blue gives (100·51 + 255·204) / 255
    // = 224.
    const CompositionCase cases[] = {
        {qRgba(10, 20, 30, 0), qRgb(255, 255, 255)},
        {qRgba(10, 20, 30, 255), qRgb(10, 20, 30)},
        {qRgba(0, 0, 0, 128), qRgb(127, 127, 127)},
        {qRgba(255, 0, 100, 51), qRgb(255, 204, 224)},
    };
    for (const CompositionCase& c : cases) {
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.setPixel(0, 0, c.argb);
        const QImage opaque = toOpaqueRgb32(pixel);
        EXPECT_EQ(opaque.format(), QImage::Format_RGB32);
        EXPECT_EQ(opaque.pixel(0, 0), c.expected) << std::hex << c.argb;
    }
}

// Every colour at every alpha, in each straight-alpha layout: the blend
// round((c·a + 255·(255 − a)) / 255) exactly (colour 229 at alpha 152 is 240).
TEST(Composition, EveryColourAlphaPairIsRoundedExactly)
{
    QImage pairs(256, 256, QImage::Format_ARGB32);
    // The row is the alpha and the column is the colour; green carries 255 - c, so each pixel
    // checks two colours at one alpha.
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            pairs.setPixel(c, a, qRgba(c, 255 - c, c, a));
    // Adding 127 before dividing rounds to nearest; with a divisor of 255 no exact half can arise.
    const auto blend = [](int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; };
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA8888}) {
        const QImage opaque = toOpaqueRgb32(pairs.convertToFormat(format));
        int wrong = 0;
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                wrong += opaque.pixel(c, a) != qRgb(blend(c, a), blend(255 - c, a), blend(c, a));
        EXPECT_EQ(wrong, 0) << "format " << int(format);
    }
    // Colour 229 at alpha 152 gives 61073 / 255 = 239.50, which rounds up to 240.
    EXPECT_EQ(qRed(toOpaqueRgb32(pairs).pixel(229, 152)), 240);
}

TEST(Composition, PremultipliedInputKeepsItsColour)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(qPremultiply(qRgba(200, 100, 0, 102)));
    // The expected value is the straight blend of the original colour: (200·102 + 255·153) / 255 =
    // 233.
    EXPECT_EQ(toOpaqueRgb32(pixel).pixel(0, 0), qRgb(233, 193, 153));
}

TEST(Memory, ImpossibleSizeRaisesInsteadOfEmptyPicture)
{
    // A picture 100 million pixels wide must throw rather than come back null; a zero width is not
    // an error and gives a null picture.
    EXPECT_THROW(makeRgb32Image(100'000'000, 1), ScrivoError);
    EXPECT_TRUE(makeRgb32Image(0, 5).isNull());
}

} // namespace
} // namespace scrivo
