// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/pagecleanup.h"

#include "image/core/leptonicapicture.h"
#include "image/core/pagedewarp.h"
#include "image/core/pagegeometry.h"
#include "image/core/pagelighting.h"
#include "image/core/pageoutline.h"

#include <algorithm>
#include <cmath>
#include <leptonica/allheaders.h>
#include <numbers>

namespace scrivo
{
namespace
{

// Paper whose bright and dark parts differ by more grey levels than this is
// unevenly lit; scans and even photographs of flat paper stay well below.
constexpr int kUnevenSpread = 40;
// Tilts smaller than this are left (rotating costs a resampling for no
// gain); Leptonica finds no lines below this confidence.
constexpr double kSmallestTilt = 0.1;
constexpr double kLargestTilt = 45.0;
constexpr double kLeastSkewConfidence = 3.0;
// Upscaling stops at this factor and at this many pixels.
constexpr double kLargestScale = 4.0;
constexpr double kMostPixels = 60e6;
// Leptonica's binarisation works in tiles of at least this size.
constexpr int kSmallestSide = 16;

bool anyStep(const CleanUpOptions& options)
{
    return options.findPage || options.straighten || options.straightenLines ||
           options.turnUpright || options.evenLighting || options.scaleText;
}

// The page's black-and-white copy for the measurements (Otsu's threshold
// over the whole page).
PixPtr blackAndWhite(Pix* grey)
{
    Pix* binary = nullptr;
    if (pixOtsuAdaptiveThreshold(grey, pixGetWidth(grey), pixGetHeight(grey), 0, 0, 0.1f, nullptr,
                                 &binary))
        return nullptr;
    return PixPtr(binary);
}

// Letters a few pixels tall survive the skew search's reduction.
int skewReduction(int xHeight)
{
    if (xHeight >= 24)
        return 4;
    return xHeight >= 12 ? 2 : 1;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double scaleFor(int xHeight, QSize size, const CleanUpOptions& options)
{
    if (!options.scaleText || xHeight <= 0)
        return 1.0;
    if (xHeight >= kSmallestUnscaledXHeight && xHeight <= kLargestUnscaledXHeight)
        return 1.0;
    const double pixels = double(size.width()) * size.height();
    const double roomy = std::sqrt(kMostPixels / std::max(pixels, 1.0));
    return std::min({double(kBestXHeight) / xHeight, kLargestScale, std::max(roomy, 1.0)});
}

// The page as it goes through the steps, with where its points lie on the
// user's page.
class PageWork
{
public:
    PageWork(PixPtr grey, QSize pageSize) : m_pix(std::move(grey)), m_mapping(pageSize) {}

    Pix* pix() const { return m_pix.get(); }
    const PageMapping& mapping() const { return m_mapping; }
    bool changed() const { return m_changed; }

    bool replace(PixPtr pix)
    {
        if (!pix)
            return false;
        m_pix = std::move(pix);
        m_changed = true;
        return true;
    }

    // Leptonica turns about the centre of a canvas grown to hold the whole
    // page (the page in its middle); a pixel's source is its centre turned
    // back, so the mapping is exact up to the resampling.
    bool rotate(double degrees)
    {
        const int w = pixGetWidth(pix());
        const int h = pixGetHeight(pix());
        const double angle = radians(degrees);
        if (!replace(
                PixPtr(pixRotate(pix(), float(angle), L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, w, h))))
            return false;
        const int grownW = pixGetWidth(pix());
        const int grownH = pixGetHeight(pix());
        const double cx = grownW / 2 + 0.5;
        const double cy = grownH / 2 + 0.5;
        const double xOffset = (grownW - w) / 2;
        const double yOffset = (grownH - h) / 2;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const QTransform back = QTransform::fromTranslate(-cx, -cy) *
                                QTransform(c, -s, s, c, 0, 0) *
                                QTransform::fromTranslate(cx - xOffset, cy - yOffset);
        m_mapping = m_mapping.then(back, QSize(grownW, grownH));
        return true;
    }

    bool turn(int quarterTurns)
    {
        const QSize size(pixGetWidth(pix()), pixGetHeight(pix()));
        if (!replace(PixPtr(pixRotateOrth(pix(), quarterTurns))))
            return false;
        m_mapping = m_mapping.then(quarterTurnToSource(quarterTurns, size),
                                   QSize(pixGetWidth(pix()), pixGetHeight(pix())));
        return true;
    }

    // The page cut out of a photo, its perspective undone.
    bool flatten(const PageOutline& outline)
    {
        const QSize size = flattenedSize(outline);
        if (!replace(flattenPage(pix(), outline, size)))
            return false;
        m_mapping = m_mapping.then(flattenedToPicture(outline, size), size);
        return true;
    }

    bool warp(std::shared_ptr<const VerticalWarp> warp)
    {
        if (!warp || !replace(applyVerticalWarp(pix(), *warp)))
            return false;
        m_mapping = m_mapping.then(std::move(warp));
        return true;
    }

    // Returns the factor actually used (whole pixels round it).
    double scale(double factor)
    {
        const int w = pixGetWidth(pix());
        const int h = pixGetHeight(pix());
        if (!replace(PixPtr(pixScale(pix(), float(factor), float(factor)))))
            return 1.0;
        const QSize scaled(pixGetWidth(pix()), pixGetHeight(pix()));
        const double sx = double(scaled.width()) / w;
        const double sy = double(scaled.height()) / h;
        m_mapping = m_mapping.then(QTransform::fromScale(1.0 / sx, 1.0 / sy), scaled);
        return sx;
    }

private:
    PixPtr m_pix;
    PageMapping m_mapping;
    bool m_changed = false;
};

struct Measures {
    // The black-and-white copy measured, levelled when straighten is set.
    PixPtr binary;
    SkewEstimate skew;
    bool straighten = false;
    int xHeight = 0;
    int quarterTurns = 0;
};

// The black-and-white copy turned level, for the measurements that need
// level lines. Leptonica shears small turns of 1-bit pictures and samples
// larger ones.
PixPtr levelled(Pix* binary, double degrees)
{
    constexpr double kLargestShear = 0.06; // radians
    const double angle = radians(degrees);
    const int type = std::abs(angle) > kLargestShear ? L_ROTATE_SAMPLING : L_ROTATE_SHEAR;
    return PixPtr(pixRotate(binary, float(angle), type, L_BRING_IN_WHITE, 0, 0));
}

Measures measure(Pix* grey, const CleanUpOptions& options)
{
    Measures found;
    PixPtr& binary = found.binary;
    binary = blackAndWhite(grey);
    if (!binary)
        return found;
    found.xHeight = estimateXHeight(binary.get());
    if (options.straighten || options.turnUpright) {
        found.skew = findSkew(binary.get(), skewReduction(found.xHeight));
        const double tilt = std::abs(found.skew.degrees);
        found.straighten = options.straighten && found.skew.confidence >= kLeastSkewConfidence &&
                           tilt >= kSmallestTilt && tilt <= kLargestTilt;
        if (found.straighten) {
            // Letters measure true only on level lines.
            if (PixPtr level = levelled(binary.get(), found.skew.degrees)) {
                binary = std::move(level);
                found.xHeight = estimateXHeight(binary.get());
            }
        }
    }
    if (options.turnUpright)
        found.quarterTurns = findUprightTurns(binary.get(), found.xHeight);
    return found;
}

// Lines bent across the page (a photographed book) made straight. The
// measurement's copy serves when the page has not been turned since.
void straightenBentLines(PageWork& work, const Measures& found, bool turned, CleanUpSteps& steps)
{
    PixPtr fresh;
    Pix* binary = found.binary.get();
    if (turned || !binary) {
        fresh = blackAndWhite(work.pix());
        binary = fresh.get();
    }
    if (!binary)
        return;
    const BentLines bent = findBentLines(binary, found.xHeight >= 12 ? 2 : 1);
    steps.lineBend = bent.bend;
    if (needsStraightLines(bent, found.xHeight))
        steps.linesStraightened =
            work.warp(straighteningWarp(bent, pixGetWidth(work.pix()), pixGetHeight(work.pix())));
}

} // namespace

CleanedPage cleanUpPage(const QImage& page, int ppi, const CleanUpOptions& options)
{
    CleanedPage result{page, ppi, PageMapping(page.size()), {}};
    if (!options.enabled || !anyStep(options) || page.width() < kSmallestSide ||
        page.height() < kSmallestSide)
        return result;
    PixPtr grey = greyPixFromPicture(page);
    if (!grey)
        return result;
    PageWork work(std::move(grey), page.size());
    if (options.findPage)
        if (const auto outline = findPageOutline(work.pix()))
            result.steps.pageFound = work.flatten(*outline);

    const PixPtr map = backgroundMap(work.pix());
    result.steps.backgroundSpread = map ? backgroundSpread(map.get()) : 0;
    PixPtr evened;
    if (result.steps.backgroundSpread > kUnevenSpread)
        evened = evenLighting(work.pix(), map.get());
    const Measures found = measure(evened ? evened.get() : work.pix(), options);
    result.steps.xHeight = found.xHeight;

    if (evened && options.evenLighting)
        result.steps.lightingEvened = work.replace(std::move(evened));
    if (found.straighten && work.rotate(found.skew.degrees))
        result.steps.skewDegrees = found.skew.degrees;
    if (found.quarterTurns != 0 && work.turn(found.quarterTurns))
        result.steps.quarterTurns = found.quarterTurns;
    if (options.straightenLines)
        straightenBentLines(work, found, found.straighten || found.quarterTurns != 0, result.steps);
    const double factor =
        scaleFor(found.xHeight, QSize(pixGetWidth(work.pix()), pixGetHeight(work.pix())), options);
    if (factor != 1.0)
        result.steps.scale = work.scale(factor);

    if (!work.changed())
        return result;
    const int scaledPpi = ppi > 0 ? int(std::lround(ppi * result.steps.scale)) : 0;
    QImage picture = pictureFromGreyPix(work.pix(), scaledPpi);
    if (picture.isNull())
        return {page, ppi, PageMapping(page.size()), {}};
    return {picture, scaledPpi, work.mapping(), result.steps};
}

} // namespace scrivo
