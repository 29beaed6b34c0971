// SPDX-License-Identifier: GPL-3.0-or-later
#include "reference_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scrivo::test::reference
{

namespace
{

int red(Packed c)
{
    // Packed keeps red in the low byte, the reverse of QRgb, so colours are read and built only
    // through these helpers.
    return int(c & 0xff);
}
int green(Packed c)
{
    return int((c >> 8) & 0xff);
}
int blue(Packed c)
{
    return int((c >> 16) & 0xff);
}
Packed pack(int r, int g, int b)
{
    // Channels must already lie in 0..255; a larger value would spill into the next channel, so
    // callers clip first.
    return Packed(r) | Packed(g) << 8 | Packed(b) << 16;
}

// The work bitmap: W × H packed colours.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Packed> pixels;

    // Row-major; the index is computed in size_t so that width × height beyond int range doesn't
    // overflow. There are no bounds checks.
    Packed at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    Packed& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

Bitmap draw(const QImage& image)
{
    Bitmap bitmap{image.width(), image.height(), {}};
    bitmap.pixels.resize(std::size_t(bitmap.width) * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            // pixel() hides the source format (palette, 16-bit, mono), and alpha is dropped here,
            // which is why transparent pictures must be composed first.
            const QRgb p = image.pixel(x, y);
            bitmap.at(x, y) = pack(qRed(p), qGreen(p), qBlue(p));
        }
    return bitmap;
}

QImage toImage(const Bitmap& bitmap)
{
    // An empty bitmap gives a null QImage, so eachPixel and movePixels return a null image for an
    // empty input.
    if (bitmap.width == 0 || bitmap.height == 0)
        return {};
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            const Packed c = bitmap.at(x, y);
            image.setPixel(x, y, qRgb(red(c), green(c), blue(c)));
        }
    return image;
}

// Nearest integer, a tie going to the even neighbour.
long double roundHalfEven(long double v)
{
    const long double below = std::floor(v);
    const long double fraction = v - below;
    if (fraction > 0.5L)
        return below + 1;
    if (fraction < 0.5L)
        return below;
    // Exactly halfway: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0.
    return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

int clip(int v)
{
    if (v < 0)
        v = 0;
    if (v >= 255)
        v = 255;
    return v;
}

template <typename Fn> QImage eachPixel(const QImage& image, Fn fn)
{
    Bitmap bitmap = draw(image);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            bitmap.at(x, y) = fn(bitmap.at(x, y));
    return toImage(bitmap);
}

// Destination size and the place of source pixel (x, y) in it.
template <typename Move> QImage movePixels(const QImage& image, bool swapsSides, Move move)
{
    const Bitmap source = draw(image);
    Bitmap result{
        swapsSides ? source.height : source.width, swapsSides ? source.width : source.height, {}};
    // Swapping sides keeps the pixel count; any pixel a move leaves unwritten stays 0, which is
    // black.
    result.pixels.resize(source.pixels.size());
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const QPoint to = move(x, y, source.width, source.height);
            result.at(to.x(), to.y()) = source.at(x, y);
        }
    return toImage(result);
}

} // namespace

int grayLevel(int r, int g, int b)
{
    // Computed in long double: 200, 100, 50 sums to 124.18 and gives 124; the weights add to
    // 0.9999, so white gives 254.97, which still rounds to 255.
    return int(roundHalfEven(0.2989L * r + 0.587L * g + 0.114L * b));
}

QImage adjustBrightness(const QImage& image, int amount)
{
    return eachPixel(image, [amount](Packed c) {
        // Each channel moves by amount on its own and clips: 230 + 50 gives 255.
        return pack(clip(red(c) + amount), clip(green(c) + amount), clip(blue(c) + amount));
    });
}

QImage enhanceContrast(const QImage& image)
{
    const Bitmap bitmap = draw(image);
    std::vector<long long> h(256, 0), c(256, 0);
    for (Packed p : bitmap.pixels)
        ++h[red(p)];
    c[0] = h[0];
    for (int i = 1; i < 256; ++i)
        c[i] = c[i - 1] + h[i];
    const long long n = (long long)bitmap.height * bitmap.width;
    // round(c·255 / N), ties to even, in exact integer arithmetic.
    std::vector<int> t(256);
    for (int i = 0; i < 256; ++i) {
        const long long q = c[i] * 255 / n, twiceRest = 2 * (c[i] * 255 % n);
        // For two pixels with red 0 and 255: c[0] = 1 and n = 2, so 255 / 2 is 127 remainder 1;
        // twiceRest equals n and 127 is odd, so t[0] = 128, while t[255] = 255.
        t[i] = int(twiceRest > n || (twiceRest == n && q % 2 == 1) ? q + 1 : q);
    }
    return eachPixel(image, [&t](Packed p) { return pack(t[red(p)], t[green(p)], t[blue(p)]); });
}

QImage convertToGrayscale(const QImage& image)
{
    return eachPixel(image, [](Packed c) {
        const int y = grayLevel(red(c), green(c), blue(c));
        return pack(y, y, y);
    });
}

QImage convertToBlackAndWhite(const QImage& image, int threshold)
{
    return eachPixel(image, [threshold](Packed c) {
        // A gray level equal to the threshold goes white.
        return quint8(grayLevel(red(c), green(c), blue(c))) < quint8(threshold)
                   ? pack(0, 0, 0)
                   : pack(255, 255, 255);
    });
}

QImage reduceNoise(const QImage& image, int radius)
{
    const Bitmap source = draw(image);
    Bitmap destination = source;
    const int w = source.width, h = source.height;
    std::vector<int> rs, gs, bs;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rs.clear();
            gs.clear();
            bs.clear();
            // The window is clipped at the borders, so corner pixels see fewer neighbours; each
            // channel is sorted separately.
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    if (y + dy >= 0 && y + dy < h && x + dx >= 0 && x + dx < w) {
                        const Packed c = source.at(x + dx, y + dy);
                        rs.push_back(red(c));
                        gs.push_back(green(c));
                        bs.push_back(blue(c));
                    }
            std::sort(rs.begin(), rs.end());
            std::sort(gs.begin(), gs.end());
            std::sort(bs.begin(), bs.end());
            const std::size_t n = rs.size();
            // n / 2 takes the upper middle for an even count: of four values, the third smallest.
            destination.at(x, y) = pack(rs[n / 2], gs[n / 2], bs[n / 2]);
        }
    return toImage(destination);
}

QImage rotateRight(const QImage& image)
{
    // Clockwise: in a 3×2 picture the top-left pixel goes to (1, 0), the top-right of the 2×3
    // result.
    return movePixels(image, true, [](int x, int y, int, int h) { return QPoint(h - 1 - y, x); });
}

QImage rotateLeft(const QImage& image)
{
    // Counter-clockwise: the top-left pixel goes to (0, w - 1), the bottom-left of the result.
    return movePixels(image, true, [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); });
}

QImage rotate180(const QImage& image)
{
    return movePixels(image, false,
                      [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); });
}

QImage flipVertical(const QImage& image)
{
    return movePixels(image, false, [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); });
}

QImage flipHorizontal(const QImage& image)
{
    return movePixels(image, false, [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); });
}

QImage apply(ImageCommand command, const QImage& image)
{
    switch (command) {
    case ImageCommand::ApplyContrastEnhancement:
        return enhanceContrast(image);
    case ImageCommand::ApplyNoiseReduction:
        // The menu's fixed arguments: radius 1 (a 3×3 window), threshold 128, and a brightness
        // step of 50.
        return reduceNoise(image, 1);
    case ImageCommand::ConvertToBlackAndWhite:
        return convertToBlackAndWhite(image, 128);
    case ImageCommand::ConvertToGrayscale:
        return convertToGrayscale(image);
    case ImageCommand::DecreaseBrightness:
        return adjustBrightness(image, -50);
    case ImageCommand::IncreaseBrightness:
        return adjustBrightness(image, 50);
    case ImageCommand::RotateRight:
        return rotateRight(image);
    case ImageCommand::RotateLeft:
        return rotateLeft(image);
    case ImageCommand::Rotate180:
        return rotate180(image);
    case ImageCommand::FlipVertical:
        return flipVertical(image);
    case ImageCommand::FlipHorizontal:
        return flipHorizontal(image);
    }
    // Reached only for a value outside the listed commands.
    return {};
}

QImage composeOverWhite(const QImage& image)
{
    QImage result(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const auto blend = [a = c.alpha()](int v) {
                // Exact halves can't occur with a divisor of 255. Black at alpha 128 gives
                // 255·127/255 = 127, and an opaque pixel keeps its colour.
                return int(std::lround((v * a + 255.0 * (255 - a)) / 255.0));
            };
            result.setPixel(x, y, qRgb(blend(c.red()), blend(c.green()), blend(c.blue())));
        }
    return result;
}

} // namespace scrivo::test::reference
