// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/imagecheck.h"

#include "reference_ops.h"

#include <algorithm>

namespace scrivo::fuzz
{

// Scans rows top to bottom and each row left to right, and stops at the first mismatch, so the
// report names the topmost, then leftmost, differing pixel.
QString imageDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            // Forcing the alpha byte to opaque means only red, green and blue are compared:
            // 0x00ff0000 and 0xffff0000 count as equal.
            const QRgb a = actual.pixel(x, y) | 0xff000000u;
            const QRgb e = expected.pixel(x, y) | 0xff000000u;
            if (a != e)
                return QStringLiteral("pixel %1,%2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16)
                    .arg(e, 8, 16);
        }
    return {};
}

QImage composeOverWhiteReference(const QImage& image)
{
    // A picture without an alpha channel is returned unchanged.
    if (!image.hasAlphaChannel())
        return image;
    // Pixels stored with straight alpha are converted to ARGB32 and handed to the tests' reference
    // blend.
    if (QImage::toPixelFormat(image.format()).premultiplied() != QPixelFormat::Premultiplied)
        return test::reference::composeOverWhite(image.convertToFormat(QImage::Format_ARGB32));
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(source.constScanLine(y))[x];
            const int a = qAlpha(p);
            // For a = 128, c = 64 gives 64 + 127 = 191, and a damaged c = 200 is clamped to 128,
            // giving 255.
            const auto over = [a](int c) { return std::min(c, a) + 255 - a; };
            result.setPixel(x, y, qRgb(over(qRed(p)), over(qGreen(p)), over(qBlue(p))));
        }
    return result;
}

} // namespace scrivo::fuzz
