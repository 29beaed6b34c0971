// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

struct Pix;

namespace scrivo
{

// The picture as a Leptonica image of the smallest depth that keeps every
// pixel: 1 bit when it holds only black and white, 8-bit grey when every
// pixel is grey, 32-bit colour otherwise. Its resolution is set to dpi. The
// caller owns the result (pixDestroy); null for a null picture.
Pix* pixForSearchablePage(const QImage& picture, int dpi);

} // namespace scrivo
