// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/resolution.h"

#include <algorithm>
#include <cmath>

namespace scrivo
{
namespace
{

// What Qt gives a picture that was never told its resolution.
int defaultDotsPerMeter()
{
    // A new 1x1 picture is made on every call to read Qt's default.
    return QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX();
}

} // namespace

bool hasKnownResolution(const QImage& image)
{
    const int fallback = defaultDotsPerMeter();
    // The resolution is known when either axis differs from the default, so a source that names
    // exactly the default counts as unknown.
    return image.dotsPerMeterX() != fallback || image.dotsPerMeterY() != fallback;
}

void copyResolution(const QImage& from, QImage& to, double scale, bool swapAxes)
{
    if (to.isNull())
        return;
    // Both axes are reset to the default rather than scaled, so hasKnownResolution(to) stays
    // false.
    if (!hasKnownResolution(from)) {
        to.setDotsPerMeterX(defaultDotsPerMeter());
        to.setDotsPerMeterY(defaultDotsPerMeter());
        return;
    }
    const int x = swapAxes ? from.dotsPerMeterY() : from.dotsPerMeterX();
    const int y = swapAxes ? from.dotsPerMeterX() : from.dotsPerMeterY();
    // Example: 3780 dots per meter at scale 0.5 gives 1890; the floor of 1 keeps a tiny scale from
    // giving zero.
    to.setDotsPerMeterX(std::max(1, int(std::lround(x * scale))));
    to.setDotsPerMeterY(std::max(1, int(std::lround(y * scale))));
}

} // namespace scrivo
