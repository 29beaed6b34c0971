// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace scrivo
{

// The image-menu filters. Each takes any picture (transparent areas are
// composed over white first) and returns a new RGB32 image of the same size;
// a null picture gives a null result. The arithmetic is defined per pixel and
// reproduced exactly; only the way the pixels are visited is optimised.

// Adds amount to red, green and blue, clipped to 0..255.
QImage AdjustImageBrightness(const QImage& image, int amount);

// Histogram equalisation driven by the red channel: one table, built from
// the red histogram, maps all three channels.
QImage EnhanceImageContrast(const QImage& image);

// Y = round(0.2989 R + 0.587 G + 0.114 B) in extended precision, ties to even.
QImage ConvertImageToGrayscale(const QImage& image);

// Black where Y (as for grayscale) is below threshold, white elsewhere.
QImage ConvertImageToBlackAndWhite(const QImage& image, quint8 threshold);

// Per-channel median over the (2·radius + 1)² window, clipped at the edges;
// for an even count the upper of the two middle values. A negative radius
// is taken as 0 (the picture is returned unchanged).
QImage ReduceImageNoise(const QImage& image, int radius);

} // namespace scrivo
