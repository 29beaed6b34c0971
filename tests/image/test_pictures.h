// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <gtest/gtest.h>
#include <vector>

namespace scrivo::test
{

enum class Pattern {
    Noise,   // every channel uniform in 0..255
    Palette, // few values, many equal neighbours, many grey-level ties
    Photo,   // smooth gradients with mild noise
};

// A reproducible opaque RGB32 picture.
QImage randomPicture(QSize size, Pattern pattern, unsigned seed = 1);

// A picture of w × h pixels from a list of rows of RGB values.
QImage pictureOf(const std::vector<std::vector<QRgb>>& rows);

// Pixel-for-pixel equality with the first difference in the message.
::testing::AssertionResult sameImage(const QImage& actual, const QImage& expected);

} // namespace scrivo::test
