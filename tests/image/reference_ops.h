// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/imagecommand.h"

#include <QImage>

// Straightforward forms of the picture operations, one pixel at a time and
// one step after another exactly as the operations are defined, with no
// regard for speed. They are the oracle the fast operations must equal.
// Inputs are opaque pictures (any format without alpha); results are RGB32.
namespace scrivo::test::reference
{

// Colour packed with red in bits 0-7, green in 8-15, blue in 16-23.
using Packed = quint32;

int grayLevel(int red, int green, int blue);

QImage adjustBrightness(const QImage& image, int amount);
QImage enhanceContrast(const QImage& image);
QImage convertToGrayscale(const QImage& image);
QImage convertToBlackAndWhite(const QImage& image, int threshold);
QImage reduceNoise(const QImage& image, int radius);

QImage rotateRight(const QImage& image);
QImage rotateLeft(const QImage& image);
QImage rotate180(const QImage& image);
QImage flipVertical(const QImage& image);
QImage flipHorizontal(const QImage& image);

// Any command of the image menu, with the menu's arguments.
QImage apply(ImageCommand command, const QImage& image);

// A picture with alpha laid on white: each channel becomes the rounded
// blend (c·a + 255·(255 − a)) / 255 of its unpremultiplied value.
QImage composeOverWhite(const QImage& image);

} // namespace scrivo::test::reference
