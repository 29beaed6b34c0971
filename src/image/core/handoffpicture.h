// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace scrivo
{

// The picture as the engine receives it: transparent parts laid on white, at
// the smallest depth that keeps every pixel (1 bit for black and white only,
// 8-bit grey when every pixel is grey, 32-bit RGB otherwise), resolution
// kept. A 1-bit result has white at index 0 and black at index 1.
QImage handOffPicture(const QImage& picture);

// The picture's resolution in pixels per inch as the engine reads it from
// the hand-off file's header (pixels per metre, rounded to the nearest
// inch), or 0 when the picture carries none.
int handOffPixelsPerInch(const QImage& picture);

} // namespace scrivo
