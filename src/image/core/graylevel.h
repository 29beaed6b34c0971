// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/vectorunit.h"

#include <QRgb>

namespace scrivo
{

// Y = round(0.2989 R + 0.587 G + 0.114 B), computed in extended precision and
// rounded half to even, for a row of RGB32 pixels: written as grey pixels, or
// as black where Y is below threshold and white elsewhere. Every unit gives
// the same pixels; they differ only in speed.
void grayRow(const QRgb* in, QRgb* out, int width, VectorUnit unit);
void blackAndWhiteRow(const QRgb* in, QRgb* out, int width, quint8 threshold, VectorUnit unit);

} // namespace scrivo
