// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/leptonicapicture.h"

#include <QPainter>
#include <cmath>
#include <cstring>
#include <leptonica/allheaders.h>

namespace scrivo
{
namespace
{

QImage opaqueGrey(const QImage& picture)
{
    // Without alpha the picture is converted to grey directly. Otherwise it is painted over white
    // first, so transparent pixels become white, not their hidden colour.
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_Grayscale8);
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

// Converts ppi to Qt's dots per metre: 300 / 0.0254 = 11811.02, rounded to 11811.
constexpr double kInchesPerMetre = 0.0254;

} // namespace

void PixDeleter::operator()(Pix* pix) const
{
    pixDestroy(&pix);
}

// Leptonica keeps 8-bit lines in 32-bit words whose first pixel is the most
// significant byte: on this machine's byte order the copied lines are
// swapped into place afterwards (and back on the way out).
PixPtr greyPixFromPicture(const QImage& picture)
{
    if (picture.isNull())
        return nullptr;
    const QImage grey = opaqueGrey(picture);
    PixPtr pix(pixCreate(grey.width(), grey.height(), 8));
    if (!pix)
        return nullptr;
    l_uint32* data = pixGetData(pix.get());
    const int wordsPerLine = pixGetWpl(pix.get());
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(data + y * wordsPerLine, grey.constScanLine(y), size_t(grey.width()));
    pixEndianByteSwap(pix.get());
    return pix;
}

QImage pictureFromGreyPix(Pix* pix, int ppi)
{
    // The swap works on a copy, so the caller's pix keeps Leptonica's byte order and its
    // ownership.
    PixPtr copy(pixCopy(nullptr, pix));
    // Any depth other than 8 gives a null picture.
    if (!copy || pixGetDepth(copy.get()) != 8)
        return {};
    pixEndianByteSwap(copy.get());
    QImage picture(pixGetWidth(copy.get()), pixGetHeight(copy.get()), QImage::Format_Grayscale8);
    if (picture.isNull())
        return {};
    const l_uint32* data = pixGetData(copy.get());
    const int wordsPerLine = pixGetWpl(copy.get());
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.scanLine(y), data + y * wordsPerLine, size_t(picture.width()));
    // A ppi of 0 or below leaves Qt's default resolution.
    if (ppi > 0) {
        const int dotsPerMetre = int(std::lround(ppi / kInchesPerMetre));
        picture.setDotsPerMeterX(dotsPerMetre);
        picture.setDotsPerMeterY(dotsPerMetre);
    }
    return picture;
}

} // namespace scrivo
