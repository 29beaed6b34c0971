// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace scrivo
{

// The resolution a picture carries: its source's, scaled with the picture.
// Pictures whose source named none (and pasted bitmaps) carry Qt's default
// for new pictures, which counts as unknown.
bool hasKnownResolution(const QImage& image);

// Gives `to` the resolution of `from`, multiplied by scale (new pixels per
// old pixel); swapAxes for quarter turns. An unknown resolution stays unknown.
void copyResolution(const QImage& from, QImage& to, double scale = 1.0, bool swapAxes = false);

} // namespace scrivo
