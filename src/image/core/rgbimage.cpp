// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/rgbimage.h"

#include "common/core/error.h"
#include "common/core/translation.h"

#include <algorithm>

namespace scrivo
{

namespace
{

[[noreturn]] void throwOutOfMemory()
{
    throw ScrivoError(TranslateText(QStringLiteral("Not enough memory to process the image.")));
}

QImage checked(QImage image)
{
    if (image.isNull())
        throwOutOfMemory();
    return image;
}

// "c over white" rounded: (c·a + 255·(255 − a)) / 255 = c·a / 255 + 255 − a,
// and c·a / 255 is never half way between two integers, so adding 127 before
// the division rounds it exactly. Qt's own premultiplication is not exact for
// every pair, so the straight colour is blended here.
constexpr quint32 overWhite(quint32 c, quint32 a)
{
    return (c * a + 127) / 255 + 255 - a;
}

void composeRowOverWhite(const QRgb* src, QRgb* dst, int width)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = src[x];
        const quint32 a = quint32(qAlpha(p));
        dst[x] = qRgb(int(overWhite(quint32(qRed(p)), a)), int(overWhite(quint32(qGreen(p)), a)),
                      int(overWhite(quint32(qBlue(p)), a)));
    }
}

// A premultiplied picture already holds c·a / 255 as rounded by its maker:
// c + (255 − a) is its blend over white. A colour above its alpha is no
// valid premultiplied value (raw pixel data may hold one); it is taken as the
// alpha, so that no channel spills into the next.
void composePremultipliedRowOverWhite(const QRgb* src, QRgb* dst, int width)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = src[x];
        const int a = qAlpha(p);
        const auto over = [a](int c) { return std::min(c, a) + 255 - a; };
        dst[x] = qRgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p)));
    }
}

bool isPremultiplied(QImage::Format format)
{
    return QImage::toPixelFormat(format).premultiplied() == QPixelFormat::Premultiplied;
}

} // namespace

QImage makeRgb32Image(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    return checked(QImage(width, height, QImage::Format_RGB32));
}

QImage toOpaqueRgb32(const QImage& image)
{
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return checked(image.convertToFormat(QImage::Format_RGB32));

    const bool premultiplied = isPremultiplied(image.format());
    const QImage source = checked(image.convertToFormat(
        premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32));
    const auto compose = premultiplied ? composePremultipliedRowOverWhite : composeRowOverWhite;
    QImage result = makeRgb32Image(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        compose(rgbRow(source, y), rgbRow(result, y), image.width());
    return result;
}

} // namespace scrivo
