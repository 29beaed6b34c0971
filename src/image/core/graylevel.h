#pragma once

#include <QRgb>

namespace scrivo
{

// The vector units the row kernels are built for.
enum class VectorUnit { Baseline, Avx2 };

// The widest unit this processor and system can run.
VectorUnit widestVectorUnit();

// Y = round(0.2989 R + 0.587 G + 0.114 B), computed in extended precision and
// rounded half to even, for a row of RGB32 pixels: written as grey pixels, or
// as black where Y is below threshold and white elsewhere. Every unit gives
// the same pixels; they differ only in speed.
void grayRow(const QRgb* in, QRgb* out, int width, VectorUnit unit);
void blackAndWhiteRow(const QRgb* in, QRgb* out, int width, quint8 threshold, VectorUnit unit);

} // namespace scrivo
