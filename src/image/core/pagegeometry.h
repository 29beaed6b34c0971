// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct Pix;

namespace scrivo
{

// Measurements of a page's text on its black-and-white copy (1 bit, black
// set): how far its lines are tilted, which way up it stands, and how tall
// its small letters are. All read the picture only.

struct SkewEstimate {
    // Rotating the page clockwise by this many degrees levels its lines
    // (within -45 to 45).
    double degrees = 0.0;
    // Leptonica's confidence: how much the best angle stands out (below
    // about 3 the lines were not found).
    double confidence = 0.0;
};
// reduction: 1, 2 or 4, chosen so that letters stay a few pixels tall.
SkewEstimate findSkew(Pix* binary, int reduction);

// The typical height in pixels of the small letters (a, e, n, o...) of a
// level page: the most common height of its letters; 0 when the page holds
// too few letters to tell.
int estimateXHeight(Pix* binary);

// How many clockwise quarter turns stand the level page's text upright
// (0 to 3); 0 when the page does not show it clearly.
int findUprightTurns(Pix* levelBinary, int xHeight);

} // namespace scrivo
