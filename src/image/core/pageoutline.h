// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/leptonicapicture.h"

#include <QPointF>
#include <QSize>
#include <QTransform>
#include <array>
#include <optional>

namespace scrivo
{

// The page of a photograph: paper lying on a darker surround (a desk, a
// table), seen at an angle, so its outline is a four-cornered shape rather
// than the picture's edge. Coordinates are continuous pixels of the picture
// (the pixel (x, y) covers [x, x+1) x [y, y+1)).
struct PageOutline {
    // Top left, top right, bottom right, bottom left.
    std::array<QPointF, 4> corners;
};

// Finds the page's outline on an 8-bit grey picture, only where it is
// clear: paper much brighter than a surround that makes up a good part of
// the picture's border, straight sides, all four corners inside the picture
// and the outline well within the picture's edge. A scan (paper to the
// edges) comes back empty after looking at the border alone.
std::optional<PageOutline> findPageOutline(Pix* grey);

// The size the page gets when its perspective is undone: its longer top or
// bottom side wide and its longer left or right side tall.
QSize flattenedSize(const PageOutline& outline);

// Where the points of the flattened page (of flattenedSize) lie on the
// picture: the projective map of its rectangle onto the outline.
QTransform flattenedToPicture(const PageOutline& outline, QSize flattened);

// The page cut out of the picture and its perspective undone (8-bit grey,
// each pixel sampled between its four neighbours); null when memory runs
// out.
PixPtr flattenPage(Pix* grey, const PageOutline& outline, QSize flattened);

} // namespace scrivo
