#include "image/core/rgbimage.h"

#include "common/core/error.h"
#include "common/core/translation.h"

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

// With premultiplied colour c and alpha a, "c over white" is exactly
// c + (255 - a) in every channel: the rounded blend (c·a + 255·(255 − a)) / 255
// without a division. c ≤ a, so no channel carries into the next.
void composeRowOverWhite(const QRgb* src, QRgb* dst, int width)
{
    for (int x = 0; x < width; ++x) {
        const QRgb p = src[x];
        dst[x] = (p + (255u - qAlpha(p)) * 0x010101u) | 0xff000000u;
    }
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

    const QImage premultiplied =
        checked(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QImage result = makeRgb32Image(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        composeRowOverWhite(rgbRow(premultiplied, y), rgbRow(result, y), image.width());
    return result;
}

} // namespace scrivo
