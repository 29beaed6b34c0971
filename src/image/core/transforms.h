// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace scrivo
{

// Quarter-turn rotations and mirrors. Pixels are moved whole, never
// resampled. Like the filters, each takes any picture (transparent areas
// composed over white) and returns a new RGB32 image; null gives null.

// Clockwise: (x, y) goes to (H − 1 − y, x) of an H × W result.
QImage RotateImageRight(const QImage& image);
// Counter-clockwise: (x, y) goes to (y, W − 1 − x) of an H × W result.
QImage RotateImageLeft(const QImage& image);
// (x, y) goes to (W − 1 − x, H − 1 − y).
QImage RotateImage180(const QImage& image);
// Top and bottom swap: (x, y) goes to (x, H − 1 − y).
QImage FlipImageVertical(const QImage& image);
// Left and right swap: (x, y) goes to (W − 1 − x, y).
QImage FlipImageHorizontal(const QImage& image);

} // namespace scrivo
