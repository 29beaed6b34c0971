// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace scrivo::fuzz
{

// Empty when both pictures have the same size and pixels (compared as RGB32),
// else where and how they differ first.
QString imageDifference(const QImage& actual, const QImage& expected);

// The straight per-pixel rule for laying a picture with alpha on white, as
// the pictures' own layout defines it: straight alpha gives the rounded blend
// (c·a + 255·(255 − a)) / 255 (through the tests' reference); premultiplied
// colour c gives c + 255 − a, with c above a (a damaged value) taken as a.
QImage composeOverWhiteReference(const QImage& image);

} // namespace scrivo::fuzz
