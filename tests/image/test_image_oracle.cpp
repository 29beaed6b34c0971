// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/filters.h"
#include "image/core/imagecommand.h"
#include "reference_ops.h"
#include "test_pictures.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Every fast operation against its per-pixel reference, on random pictures of
// awkward sizes (single rows and columns, sizes that leave vector remainders)
// and on one photo-sized picture.
namespace scrivo
{
namespace
{

namespace reference = test::reference;
using test::Pattern;

// Describes one operation under test. The operation has a name for the test, a fast function and a
// reference function. The test calls both on the same picture and compares their outputs pixel by
// pixel.
struct Operation {
    std::string name;
    std::function<QImage(const QImage&)> fast;
    std::function<QImage(const QImage&)> reference;
    // Slow general paths are checked on the small sizes only.
    bool photoSized = true;
};

// One test parameter: an operation together with the size and pattern of the random picture it is
// checked on.
struct OracleCase {
    Operation operation;
    QSize size;
    Pattern pattern;
};

// Builds the test name from the operation, size and pattern, for example "contrast_3x5_noise". The
// patterns array is indexed by int(c.pattern), so its order must follow the order of Pattern's
// enumerators. Each name must be unique and contain only letters, digits and underscores, because
// gtest uses it as the test's name.
std::string describe(const OracleCase& c)
{
    static const char* const patterns[] = {"noise", "palette", "photo"};
    return c.operation.name + "_" + std::to_string(c.size.width()) + "x" +
           std::to_string(c.size.height()) + "_" + patterns[int(c.pattern)];
}

// Makes gtest print a failing parameter under the same name that describe gives the test.
void PrintTo(const OracleCase& c, std::ostream* out)
{
    *out << describe(c);
}

std::vector<Operation> operations()
{
    // names is matched to kImageCommands by position. Both must list the commands in the same
    // order, and names needs at least as many entries as kImageCommands.
    static const char* const names[] = {"contrast",  "noise",        "blackAndWhite", "grayscale",
                                        "darker",    "brighter",     "rotateRight",   "rotateLeft",
                                        "rotate180", "flipVertical", "flipHorizontal"};
    std::vector<Operation> all;
    for (std::size_t i = 0; i < kImageCommands.size(); ++i) {
        // Each lambda captures the command by value, so every Operation keeps its own command
        // after the loop moves on.
        const ImageCommand c = kImageCommands[i];
        all.push_back({names[i], [c](const QImage& p) { return applyImageCommand(c, p); },
                       [c](const QImage& p) { return reference::apply(c, p); }});
    }
    // Builds operations with fixed arguments. photoSized defaults to true, so only cases that pass
    // false skip the 1200 x 900 photo.
    const auto fixed = [](std::string name, auto fast, auto slow, bool photoSized = true) {
        return Operation{std::move(name), fast, slow, photoSized};
    };
    // The fast call gets INT_MIN while the reference gets -300. The case passes only if both
    // darken the picture to the same pixels.
    all.push_back(fixed(
        "brightnessMinusAll", [](const QImage& p) { return AdjustImageBrightness(p, INT_MIN); },
        [](const QImage& p) { return reference::adjustBrightness(p, -300); }));
    all.push_back(fixed(
        "brightnessPlus200", [](const QImage& p) { return AdjustImageBrightness(p, 200); },
        [](const QImage& p) { return reference::adjustBrightness(p, 200); }));
    all.push_back(fixed(
        "threshold0", [](const QImage& p) { return ConvertImageToBlackAndWhite(p, 0); },
        [](const QImage& p) { return reference::convertToBlackAndWhite(p, 0); }));
    all.push_back(fixed(
        "threshold255", [](const QImage& p) { return ConvertImageToBlackAndWhite(p, 255); },
        [](const QImage& p) { return reference::convertToBlackAndWhite(p, 255); }));
    // Passing false keeps this operation off the photo-sized picture.
    all.push_back(fixed(
        "noiseRadius2", [](const QImage& p) { return ReduceImageNoise(p, 2); },
        [](const QImage& p) { return reference::reduceNoise(p, 2); }, false));
    return all;
}

std::vector<OracleCase> oracleCases()
{
    // These sizes cover a single pixel, a single column, a single row and odd widths, ending with
    // one larger odd-sized picture.
    const QSize sizes[] = {QSize(1, 1), QSize(1, 9), QSize(9, 1),  QSize(2, 2),
                           QSize(3, 5), QSize(7, 4), QSize(21, 3), QSize(257, 129)};
    std::vector<OracleCase> cases;
    // Each operation gets 8 sizes times 2 patterns, which makes 16 cases. Operations with
    // photoSized set get one more case, on a 1200 x 900 photo.
    for (const Operation& operation : operations()) {
        for (QSize size : sizes)
            for (Pattern pattern : {Pattern::Noise, Pattern::Palette})
                cases.push_back({operation, size, pattern});
        if (operation.photoSized)
            cases.push_back({operation, QSize(1200, 900), Pattern::Photo});
    }
    return cases;
}

class Oracle : public ::testing::TestWithParam<OracleCase>
{
};

TEST_P(Oracle, FastEqualsReferencePixelForPixel)
{
    const OracleCase& c = GetParam();
    // The fast and reference functions receive the same picture, built from the case's size and
    // pattern.
    const QImage picture = test::randomPicture(c.size, c.pattern, 7);
    EXPECT_TRUE(test::sameImage(c.operation.fast(picture), c.operation.reference(picture)));
}

// The last argument names each instantiated test with describe.
INSTANTIATE_TEST_SUITE_P(ImageOperations, Oracle, ::testing::ValuesIn(oracleCases()),
                         [](const auto& info) { return describe(info.param); });

} // namespace
} // namespace scrivo
