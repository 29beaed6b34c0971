// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace scrivo
{

// Every filter and transform works on, and returns, QImage::Format_RGB32
// (0xffRRGGBB, one 32-bit word per pixel). It is Qt's native opaque format:
// painting it needs no conversion, a pixel is one aligned load, and the alpha
// byte gives each row a fixed stride, which the byte-wise kernels rely on.
// A null image stands for "no picture": every operation maps it to null.

// The alpha byte of every pixel these operations write.
inline constexpr QRgb kOpaque = 0xff000000u;

// The picture as an opaque RGB32 image. Transparent areas are composed over
// white, since a page is white; an image without alpha is only converted.
QImage toOpaqueRgb32(const QImage& image);

// A fresh, uninitialised RGB32 image; null for an empty size. Throws
// ScrivoError when the pixels cannot be allocated, so that a failed
// operation never replaces a picture with an empty one.
QImage makeRgb32Image(int width, int height);

// Row access without the detach check of QImage::scanLine.
inline const QRgb* rgbRow(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constBits() + y * image.bytesPerLine());
}
inline QRgb* rgbRow(QImage& image, int y)
{
    return reinterpret_cast<QRgb*>(image.bits() + y * image.bytesPerLine());
}

} // namespace scrivo
