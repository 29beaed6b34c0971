// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

struct Pix;

namespace scrivo
{

// The picture as a Leptonica image of the same depth, without an encode and
// decode in between: 1-bit pictures stay 1 bit (Leptonica marks black with
// 1), 8-bit grey stays grey, everything else becomes 32-bit colour with
// transparency dropped. The resolution is set to ppi (0: unknown, so that
// the engine estimates it). The caller owns the result (pixDestroy); null
// for a null picture or when memory runs out.
Pix* pixFromPicture(const QImage& picture, int ppi);

} // namespace scrivo
