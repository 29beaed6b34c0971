// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace scrivo
{

// A selection frame must be larger than this on both sides to be shown.
inline constexpr int kMinShapeSide = 5;

// The frame spanned by the drag's anchor and current points, whichever
// corner the drag started from.
QRect shapeRect(QPoint anchor, QPoint current);

// True when the frame is large enough to be shown.
bool isShapeVisible(const QRect& frame);

// The size a picture is drawn at in a view: fitted without distortion,
// enlarged or reduced, anchored at the view's top-left corner. The derived
// side is truncated.
QSize fittedPictureSize(QSize picture, QSize view);

// Maps a selection frame in view pixels to the block of picture pixels it
// covers. The scale is the one the view draws with (the picture fits inside
// the view whatever its orientation); the frame is cut to the drawn picture
// (a part dragged past the left or top edge is dropped, not shifted) and the
// result, rounded half-even, stays inside the picture. An empty result means
// the frame covers no picture at all.
QRect cropRectForSelection(QSize picture, QSize view, const QRect& selection);

// Cuts the block out of the bitmap in place; the bitmap takes the block's
// size. The block must lie inside the bitmap.
void CropBitmap(QImage& bitmap, int left, int top, int width, int height);

} // namespace scrivo
