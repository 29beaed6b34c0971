// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/pagegeometry.h"

#include "image/core/leptonicapicture.h"

#include <algorithm>
#include <leptonica/allheaders.h>
#include <vector>

namespace scrivo
{
namespace
{

// The angles searched: every tilt a photograph or a careless scan gives;
// a page lying on its side is the quarter turns' business.
constexpr float kSweepRangeDegrees = 45.0f;
constexpr float kSweepStepDegrees = 1.0f;
constexpr float kSearchPrecisionDegrees = 0.01f;

// Letters are at most this tall; taller parts are pictures and rules.
constexpr int kTallestLetter = 400;
// Fewer letters than this tell nothing about the text's size.
constexpr int kFewestLetters = 30;

// Leptonica's orientation test reads letters of this height well (text at
// about 150 to 300 pixels per inch). Larger print is halved down to it: the
// test's hit-and-miss passes cost a third of a clean A4 page's clean-up at
// full size, and the turned pages of the clean-up benchmark read as well.
constexpr int kOrientationSmallest = 8;
constexpr int kOrientationLargest = 16;

struct BoxaDeleter {
    void operator()(Boxa* boxes) const { boxaDestroy(&boxes); }
};

int mostCommon(const std::vector<int>& counts)
{
    // Neighbouring heights count together: round letters overshoot the
    // line by a pixel.
    int best = 0;
    int bestCount = 0;
    for (std::size_t height = 1; height + 1 < counts.size(); ++height) {
        const int count = counts[height - 1] + 2 * counts[height] + counts[height + 1];
        if (count > bestCount) {
            best = int(height);
            bestCount = count;
        }
    }
    return best;
}

} // namespace

SkewEstimate findSkew(Pix* binary, int reduction)
{
    const int sweepReduction = std::clamp(reduction, 1, 8);
    const int searchReduction = std::max(1, sweepReduction / 2);
    l_float32 angle = 0.0f;
    l_float32 confidence = 0.0f;
    l_float32 endScore = 0.0f;
    if (pixFindSkewSweepAndSearchScorePivot(
            binary, &angle, &confidence, &endScore, sweepReduction, searchReduction, 0.0f,
            kSweepRangeDegrees, kSweepStepDegrees, kSearchPrecisionDegrees, L_SHEAR_ABOUT_CORNER))
        return {};
    return {double(angle), double(confidence)};
}

int estimateXHeight(Pix* binary)
{
    std::unique_ptr<Boxa, BoxaDeleter> boxes(pixConnCompBB(binary, 8));
    if (!boxes)
        return 0;
    std::vector<int> counts(kTallestLetter + 2, 0);
    int letters = 0;
    const int count = boxaGetCount(boxes.get());
    for (int i = 0; i < count; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h);
        if (h < 3 || h > kTallestLetter || w > 4 * h)
            continue;
        ++counts[std::size_t(h)];
        ++letters;
    }
    return letters < kFewestLetters ? 0 : mostCommon(counts);
}

int findUprightTurns(Pix* levelBinary, int xHeight)
{
    if (xHeight <= 0)
        return 0;
    PixPtr sized(pixClone(levelBinary));
    int height = xHeight;
    while (height > kOrientationLargest && sized) {
        sized.reset(pixReduceRankBinary2(sized.get(), 1, nullptr));
        height /= 2;
    }
    while (height < kOrientationSmallest && sized) {
        sized.reset(pixExpandBinaryPower2(sized.get(), 2));
        height *= 2;
    }
    l_float32 upConfidence = 0.0f;
    l_float32 leftConfidence = 0.0f;
    l_int32 orientation = L_TEXT_ORIENT_UNKNOWN;
    if (!sized || pixOrientDetect(sized.get(), &upConfidence, &leftConfidence, 0, 0) ||
        makeOrientDecision(upConfidence, leftConfidence, 0.0f, 0.0f, &orientation, 0))
        return 0;
    switch (orientation) {
    case L_TEXT_ORIENT_LEFT:
        return 1;
    case L_TEXT_ORIENT_DOWN:
        return 2;
    case L_TEXT_ORIENT_RIGHT:
        return 3;
    default:
        return 0;
    }
}

} // namespace scrivo
