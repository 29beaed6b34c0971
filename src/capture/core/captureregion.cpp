// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/core/captureregion.h"

#include <algorithm>
#include <cmath>

namespace scrivo
{

QRect regionBetween(QPointF from, QPointF to, qreal pixelRatio, QSize picture)
{
    // A ratio that is zero, negative, NaN or infinite gives an empty region; !(x > 0) is also true
    // for NaN.
    if (!(pixelRatio > 0) || !std::isfinite(pixelRatio))
        return {};
    // The lower edge is floored and the upper ceiled, widening outwards: x from 10.3 to 5.2 at
    // ratio 2 gives 10.4 → 10 and 20.6 → 21, eleven pixels wide.
    const auto edge = [pixelRatio](qreal a, qreal b, bool lower) {
        const qreal value = (lower ? std::min(a, b) : std::max(a, b)) * pixelRatio;
        if (!std::isfinite(value))
            return 0.0;
        return lower ? std::floor(value) : std::ceil(value);
    };
    // A negative picture side is taken as 0, so every edge lands in 0..side.
    const auto clamp = [](qreal value, int limit) {
        return int(std::clamp<qreal>(value, 0, std::max(0, limit)));
    };
    const int left = clamp(edge(from.x(), to.x(), true), picture.width());
    const int top = clamp(edge(from.y(), to.y(), true), picture.height());
    const int right = clamp(edge(from.x(), to.x(), false), picture.width());
    const int bottom = clamp(edge(from.y(), to.y(), false), picture.height());
    // A click without a drag, or a box wholly outside the picture, collapses to zero size here.
    if (right <= left || bottom <= top)
        return {};
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

bool regionLargeEnough(const QRect& region)
{
    return region.width() >= kSmallestCaptureSide && region.height() >= kSmallestCaptureSide;
}

int screenDotsPerMeter(qreal logicalDotsPerInch, qreal pixelRatio)
{
    const qreal perInch = logicalDotsPerInch * pixelRatio;
    if (!(perInch > 0) || !std::isfinite(perInch))
        return int(std::lround(96 / 0.0254));
    return std::max(1, int(std::lround(perInch / 0.0254)));
}

QImage capturedRegion(const QImage& screen, const QRect& region, int dotsPerMeter)
{
    QImage picture = screen.copy(region);
    // The copy is plain pixels at ratio 1; its resolution is carried by dots per metre only.
    picture.setDevicePixelRatio(1);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    return picture;
}

} // namespace scrivo
