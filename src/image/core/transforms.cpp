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

// Raw rows of an RGB32 image, to keep the per-pixel loop free of calls.
template <typename Pixel> struct Rows {
    Pixel* bits;
    qsizetype stride; // in pixels

    Pixel* operator[](int y) const { return bits + y * stride; }
};

Rows<const QRgb> rowsOf(const QImage& image)
{
    return {reinterpret_cast<const QRgb*>(image.constBits()), image.bytesPerLine() / 4};
}
Rows<QRgb> rowsOf(QImage& image)
{
    return {reinterpret_cast<QRgb*>(image.bits()), image.bytesPerLine() / 4};
}

// Tile [x0, x1) × [y0, y1) of a W × H source into the turned destination.
// Right: source column x becomes destination row x, read bottom-up. Left: it
// becomes destination row W − 1 − x, read top-down.
template <Turn turn>
void turnTile(Rows<const QRgb> source, Rows<QRgb> result, QSize size, QRect tile)
{
    for (int x = tile.left(); x <= tile.right(); ++x) {
        QRgb* out = result[turn == Turn::Right ? x : size.width() - 1 - x];
        for (int y = tile.top(); y <= tile.bottom(); ++y)
            out[turn == Turn::Right ? size.height() - 1 - y : y] = source[y][x];
    }
}

template <Turn turn> QImage turnQuarter(const QImage& image)
{
    const QImage source = toOpaqueRgb32(image);
    QImage result = makeRgb32Image(source.height(), source.width());
    const QRect whole = source.rect();
    for (int y0 = 0; y0 < source.height(); y0 += kTile)
        for (int x0 = 0; x0 < source.width(); x0 += kTile)
            turnTile<turn>(rowsOf(source), rowsOf(result), source.size(),
                           QRect(x0, y0, kTile, kTile) & whole);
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
    return turnQuarter<Turn::Right>(image);
}

QImage RotateImageLeft(const QImage& image)
{
    return turnQuarter<Turn::Left>(image);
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
