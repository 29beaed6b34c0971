// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/imagecommand.h"
#include "image/core/transforms.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

namespace scrivo
{
namespace
{

using test::pictureOf;
using test::sameImage;

// Two distinct colours, so each output pixel shows which input pixel it came from.
constexpr QRgb kA = 0xff102030u, kB = 0xffa0b0c0u;

struct TwoPixelCase {
    ImageCommand command;
    std::vector<std::vector<QRgb>> expected;
};

TEST(Transforms, TwoByOnePicture)
{
    // A single row with kA on the left and kB on the right.
    const QImage ab = pictureOf({{kA, kB}});
    // On a one-row picture, a quarter turn gives a one-column picture. A vertical flip leaves the
    // row as it is, and a half turn gives the same result as a horizontal flip.
    const TwoPixelCase cases[] = {
        {ImageCommand::RotateRight, {{kA}, {kB}}},  {ImageCommand::RotateLeft, {{kB}, {kA}}},
        {ImageCommand::FlipHorizontal, {{kB, kA}}}, {ImageCommand::FlipVertical, {{kA, kB}}},
        {ImageCommand::Rotate180, {{kB, kA}}},
    };
    for (const TwoPixelCase& c : cases)
        EXPECT_TRUE(sameImage(applyImageCommand(c.command, ab), pictureOf(c.expected)))
            << int(c.command);
}

// Round trips on a 257 x 129 picture. Because the picture is not square, any mix-up of width and
// height would change the result.
TEST(Transforms, TurnsThatCancelOut)
{
    const QImage picture = test::randomPicture(QSize(257, 129), test::Pattern::Noise);
    QImage turned = picture;
    for (int i = 0; i < 4; ++i)
        turned = RotateImageRight(turned);
    EXPECT_TRUE(sameImage(turned, picture));
    EXPECT_TRUE(sameImage(RotateImageLeft(RotateImageRight(picture)), picture));
    EXPECT_TRUE(
        sameImage(RotateImage180(picture), FlipImageHorizontal(FlipImageVertical(picture))));
}

// The only marked pixel is the top-right corner, (2999, 0). A right turn maps (x, y) to (H-1-y, x)
// = (999, 2999), and a left turn maps it to (y, W-1-x) = (0, 0).
TEST(Transforms, QuarterTurnSwapsSides)
{
    QImage wide(3000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::white);
    wide.setPixel(2999, 0, kA);
    const QImage right = RotateImageRight(wide), left = RotateImageLeft(wide);
    EXPECT_EQ(right.size(), QSize(1000, 3000));
    EXPECT_EQ(left.size(), QSize(1000, 3000));
    EXPECT_EQ(right.pixel(999, 2999), kA);
    EXPECT_EQ(left.pixel(0, 0), kA);
}

// A 1 x 1 picture must come back identical from every turn and flip.
TEST(Transforms, SinglePixelUnchangedByAll)
{
    const QImage one = pictureOf({{kA}});
    for (ImageCommand c :
         {ImageCommand::RotateRight, ImageCommand::RotateLeft, ImageCommand::Rotate180,
          ImageCommand::FlipVertical, ImageCommand::FlipHorizontal})
        EXPECT_TRUE(sameImage(applyImageCommand(c, one), one)) << int(c);
}

} // namespace
} // namespace scrivo
