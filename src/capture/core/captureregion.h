// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace scrivo
{

// A region narrower or lower than this many pixels holds no readable line:
// it is refused with a message rather than read as noise.
inline constexpr int kSmallestCaptureSide = 10;

// The picture pixels a drag from one point to another covers on a view that
// shows the picture at its logical size (pixelRatio picture pixels per view
// unit): the box between the points, either way round, widened outwards to
// whole pixels and kept inside the picture. A drag that never left its
// starting point covers nothing.
QRect regionBetween(QPointF from, QPointF to, qreal pixelRatio, QSize picture);

// Whether the region is big enough to be read (kSmallestCaptureSide).
bool regionLargeEnough(const QRect& region);

// The screen's resolution as the picture's: pixels per logical inch times
// the pixels per logical unit, in dots per metre as QImage keeps it.
int screenDotsPerMeter(qreal logicalDotsPerInch, qreal pixelRatio);

// The captured picture as the window takes it: the region's pixels at the
// screen's resolution.
QImage capturedRegion(const QImage& screen, const QRect& region, int dotsPerMeter);

} // namespace scrivo
