// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/handoffpicture.h"

#include "image/core/imageloading.h"
#include "image/core/resolution.h"

#include <cstring>

namespace scrivo
{
namespace
{

enum class PictureKind { BiLevel, Gray, Colour };

// Alpha is masked off. The scan stops at the first non-grey pixel with Colour. BiLevel needs every
// pixel to be exactly black or exactly white.
PictureKind pictureKind(const QImage& rgb)
{
    bool biLevel = true;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = line[x] & 0xffffff;
            // Grey when the three bytes are equal: 0x010101 times the grey.
            if (pixel != (pixel & 0xff) * 0x010101u)
                return PictureKind::Colour;
            biLevel = biLevel && (pixel == 0 || pixel == 0xffffff);
        }
    }
    return biLevel ? PictureKind::BiLevel : PictureKind::Gray;
}

// Pictures that are already black and white or grey in their own format
// keep it without a detour through 32 bits.
bool isBlackAndWhiteTable(const QImage& picture)
{
    // Two entries that differ once alpha is forced opaque, each pure black or pure white, with no
    // alpha channel. Other two-colour tables fall through to the 32-bit path.
    return picture.colorCount() == 2 && !picture.hasAlphaChannel() &&
           (picture.color(0) | 0xff000000) != (picture.color(1) | 0xff000000) &&
           ((picture.color(0) & 0xffffff) == 0 || (picture.color(0) & 0xffffff) == 0xffffff) &&
           ((picture.color(1) & 0xffffff) == 0 || (picture.color(1) & 0xffffff) == 0xffffff);
}

QImage blackOnWhiteBits(const QImage& picture)
{
    QImage bits = picture.convertToFormat(QImage::Format_Mono);
    // When index 0 is black, the bits are inverted so that they match the fixed table below, with
    // white at 0 and black at 1.
    if ((bits.color(0) & 0xffffff) == 0)
        bits.invertPixels();
    bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    return bits;
}

QImage grayFromRgb(const QImage& rgb)
{
    // Taking the blue byte is enough because pictureKind has already found red, green and blue
    // equal.
    QImage gray(rgb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = gray.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            target[x] = uchar(line[x] & 0xff);
    }
    return gray;
}

QImage monoFromRgb(const QImage& rgb)
{
    QImage mono(rgb.size(), QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // fill(0) starts every pixel as white (index 0), so only black pixels need a bit. Bits go most
    // significant first: x = 10 sets bit 0x20 of byte 1.
    mono.fill(0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = mono.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            if ((line[x] & 0xffffff) == 0)
                target[x >> 3] |= uchar(0x80 >> (x & 7));
        }
    }
    return mono;
}

QImage smallestDepth(const QImage& picture)
{
    if ((picture.format() == QImage::Format_Mono || picture.format() == QImage::Format_MonoLSB) &&
        isBlackAndWhiteTable(picture))
        return blackOnWhiteBits(picture);
    if (picture.format() == QImage::Format_Grayscale8)
        return picture;
    // Formats other than RGB32 go through toRgbBitmap first, so pictureKind and the row builders
    // read 32-bit rows.
    const QImage rgb = picture.format() == QImage::Format_RGB32 ? picture : toRgbBitmap(picture);
    switch (pictureKind(rgb)) {
    case PictureKind::BiLevel:
        return monoFromRgb(rgb);
    case PictureKind::Gray:
        return grayFromRgb(rgb);
    case PictureKind::Colour:
        break;
    }
    return rgb;
}

} // namespace

QImage handOffPicture(const QImage& picture)
{
    if (picture.isNull())
        return QImage();
    QImage result = smallestDepth(picture);
    // Images built here by monoFromRgb and grayFromRgb start without the source's resolution, so
    // it is copied back.
    result.setDotsPerMeterX(picture.dotsPerMeterX());
    result.setDotsPerMeterY(picture.dotsPerMeterY());
    return result;
}

int handOffPixelsPerInch(const QImage& picture)
{
    if (!hasKnownResolution(picture))
        return 0;
    // The engine's reader converts the header's pixels per metre this way.
    return int(float(picture.dotsPerMeterY()) / 39.37f + 0.5f);
}

} // namespace scrivo
