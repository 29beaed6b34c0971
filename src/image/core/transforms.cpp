#include "image/core/transforms.h"

#include "image/core/rgbimage.h"

#include <algorithm>
#include <cstring>

namespace scrivo
{

namespace
{

// A quarter turn reads the source by columns. Walking it in square tiles
// keeps the tile's source rows and destination rows in the first-level cache.
constexpr int kTile = 32;

enum class Turn { Right, Left };

// Tile [x0, x1) × [y0, y1) of the source into the turned destination.
void turnTile(const QImage& source, QImage& result, Turn turn, int x0, int x1, int y0, int y1)
{
    const int width = source.width(), height = source.height();
    for (int x = x0; x < x1; ++x) {
        // Right: source column x becomes destination row x, read bottom-up.
        // Left: it becomes destination row W − 1 − x, read top-down.
        QRgb* out = rgbRow(result, turn == Turn::Right ? x : width - 1 - x);
        for (int y = y0; y < y1; ++y)
            out[turn == Turn::Right ? height - 1 - y : y] = rgbRow(source, y)[x];
    }
}

QImage turnQuarter(const QImage& image, Turn turn)
{
    const QImage source = toOpaqueRgb32(image);
    QImage result = makeRgb32Image(source.height(), source.width());
    for (int y0 = 0; y0 < source.height(); y0 += kTile)
        for (int x0 = 0; x0 < source.width(); x0 += kTile)
            turnTile(source, result, turn, x0, std::min(x0 + kTile, source.width()), y0,
                     std::min(y0 + kTile, source.height()));
    return result;
}

enum class RowOrder { Same, Reversed };
enum class PixelOrder { Same, Reversed };

QImage moveRows(const QImage& image, RowOrder rowOrder, PixelOrder pixelOrder)
{
    const QImage source = toOpaqueRgb32(image);
    const int width = source.width(), height = source.height();
    QImage result = makeRgb32Image(width, height);
    for (int y = 0; y < height; ++y) {
        const QRgb* in = rgbRow(source, y);
        QRgb* out = rgbRow(result, rowOrder == RowOrder::Same ? y : height - 1 - y);
        if (pixelOrder == PixelOrder::Same)
            std::memcpy(out, in, std::size_t(width) * sizeof(QRgb));
        else
            std::reverse_copy(in, in + width, out);
    }
    return result;
}

} // namespace

QImage RotateImageRight(const QImage& image)
{
    return turnQuarter(image, Turn::Right);
}

QImage RotateImageLeft(const QImage& image)
{
    return turnQuarter(image, Turn::Left);
}

QImage RotateImage180(const QImage& image)
{
    return moveRows(image, RowOrder::Reversed, PixelOrder::Reversed);
}

QImage FlipImageVertical(const QImage& image)
{
    return moveRows(image, RowOrder::Reversed, PixelOrder::Same);
}

QImage FlipImageHorizontal(const QImage& image)
{
    return moveRows(image, RowOrder::Same, PixelOrder::Reversed);
}

} // namespace scrivo
