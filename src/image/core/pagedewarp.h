// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/leptonicapicture.h"
#include "image/core/pagemapping.h"

#include <memory>
#include <vector>

namespace scrivo
{

// Text lines bent across the page, as a photographed open book shows them
// (the paper curls towards the spine), measured on the page's
// black-and-white copy (1 bit, black set) and made straight by moving each
// column's pixels up or down.

// One text line's course: its height at evenly spaced places across it.
struct LineCourse {
    double left = 0.0; // first place
    double step = 1.0; // between places
    std::vector<double> rows;

    double rowAt(double x) const; // linear between places and on beyond the ends
    double firstX() const { return left; }
    double lastX() const { return left + step * double(rows.size() - 1); }
};

struct BentLines {
    std::vector<LineCourse> lines; // top to bottom
    // The typical line's bend in pixels: the largest distance of its course
    // from its best straight line, the median over the lines.
    double bend = 0.0;
};

// Finds the page's text lines and their courses. reduction (1 or 2) is the
// factor the measurement shrinks the copy by first (letters stay a few
// pixels tall); the courses are in the copy's own pixels.
BentLines findBentLines(Pix* binary, int reduction);

// Yes when the lines are bent enough to be worth straightening for letters
// of xHeight pixels (0: unknown).
bool needsStraightLines(const BentLines& found, int xHeight);

// The step that makes the lines straight on a picture of width x height:
// each line is brought to the height it has in the middle of the page, and
// the rows between lines move with them in proportion. Null when fewer
// than two lines agree (crossing courses are left out).
std::shared_ptr<const VerticalWarp> straighteningWarp(const BentLines& found, int width,
                                                      int height);

// The 8-bit grey picture with the warp applied (each pixel taken from its
// source row, between the two nearest rows); null when memory runs out.
PixPtr applyVerticalWarp(Pix* grey, const VerticalWarp& warp);

} // namespace scrivo
