// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/enginepicture.h"

#include <cstring>
#include <leptonica/allheaders.h>

namespace scrivo
{
namespace
{

// Leptonica keeps 1- and 8-bit lines in 32-bit words whose first pixel is
// the most significant byte: on this machine's byte order the copied lines
// are swapped into place afterwards.
void copyLines(const QImage& picture, Pix* pix, int bytesPerLine)
{
    l_uint32* data = pixGetData(pix);
    const int wordsPerLine = pixGetWpl(pix);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(data + y * wordsPerLine, picture.constScanLine(y), size_t(bytesPerLine));
    pixEndianByteSwap(pix);
}

Pix* bitsPix(const QImage& picture)
{
    const QImage bits = picture.convertToFormat(QImage::Format_Mono);
    Pix* pix = pixCreate(bits.width(), bits.height(), 1);
    if (!pix)
        return nullptr;
    copyLines(bits, pix, (bits.width() + 7) / 8);
    // Bits past the line's end must be clear; the last copied byte may hold
    // some of them.
    pixSetPadBits(pix, 0);
    if (qGray(bits.color(1)) > qGray(bits.color(0)))
        pixInvert(pix, pix);
    return pix;
}

Pix* grayPix(const QImage& picture)
{
    Pix* pix = pixCreate(picture.width(), picture.height(), 8);
    if (pix)
        copyLines(picture, pix, picture.width());
    return pix;
}

Pix* colourPix(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    Pix* pix = pixCreate(rgb.width(), rgb.height(), 32);
    if (!pix)
        return nullptr;
    l_uint32* data = pixGetData(pix);
    const int wordsPerLine = pixGetWpl(pix);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        l_uint32* target = data + y * wordsPerLine;
        for (int x = 0; x < rgb.width(); ++x)
            composeRGBPixel(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), target + x);
    }
    return pix;
}

} // namespace

Pix* pixFromPicture(const QImage& picture, int ppi)
{
    if (picture.isNull())
        return nullptr;
    Pix* pix = nullptr;
    switch (picture.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        pix = bitsPix(picture);
        break;
    case QImage::Format_Grayscale8:
        pix = grayPix(picture);
        break;
    default:
        pix = colourPix(picture);
        break;
    }
    if (pix)
        pixSetResolution(pix, ppi, ppi);
    return pix;
}

} // namespace scrivo
