// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/transforms.h"

#include "image/core/rgbimage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace scrivo
{

namespace
{

enum class Turn { Right, Left };

// Raw rows of an RGB32 image, to keep the per-pixel loops free of calls.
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

// Where source pixel (x, y) of a W × H picture lands: right, source column x
// becomes destination row x read bottom-up; left, it becomes row W − 1 − x
// read top-down.
template <Turn turn> QPoint turned(int x, int y, QSize size)
{
    if constexpr (turn == Turn::Right)
        return {size.height() - 1 - y, x};
    else
        return {y, size.width() - 1 - x};
}

// A quarter turn reads the source by columns. It goes in 4 × 4 blocks, each
// transposed in registers, and the blocks in square tiles small enough for
// the tile's source and destination rows to stay in the first-level cache.
using Quad = quint32 __attribute__((vector_size(16)));
constexpr int kQuad = 4;
constexpr int kTile = 64;

Quad loadQuad(const QRgb* p)
{
    Quad v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The four columns of the block with rows a, b, c, d (top to bottom).
std::array<Quad, kQuad> columnsOf(Quad a, Quad b, Quad c, Quad d)
{
    const Quad ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Quad ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Quad cd0 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Quad cd1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return {__builtin_shufflevector(ab0, cd0, 0, 1, 4, 5),
            __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7),
            __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5),
            __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7)};
}

// The block with its top left corner at (x, y). Turned right, every column
// lands in one destination row read bottom-up, so the block's rows go in
// upside down and each column comes out in destination order.
template <Turn turn>
void turnBlock(Rows<const QRgb> source, Rows<QRgb> result, QSize size, int x, int y)
{
    Quad rows[kQuad];
    for (int i = 0; i < kQuad; ++i)
        rows[i] = loadQuad(source[y + i] + x);
    const std::array<Quad, kQuad> columns = turn == Turn::Right
                                                ? columnsOf(rows[3], rows[2], rows[1], rows[0])
                                                : columnsOf(rows[0], rows[1], rows[2], rows[3]);
    for (int j = 0; j < kQuad; ++j) {
        // The column's first element: source row y + 3 turned right, y left.
        const QPoint to = turned<turn>(x + j, turn == Turn::Right ? y + kQuad - 1 : y, size);
        std::memcpy(result[to.y()] + to.x(), &columns[j], sizeof(Quad));
    }
}

template <Turn turn>
void turnPixels(Rows<const QRgb> source, Rows<QRgb> result, QSize size, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint to = turned<turn>(x, y, size);
            result[to.y()][to.x()] = source[y][x];
        }
}

template <Turn turn> QImage turnQuarter(const QImage& image)
{
    const QImage source = toOpaqueRgb32(image);
    QImage result = makeRgb32Image(source.height(), source.width());
    const Rows<const QRgb> from = rowsOf(source);
    const Rows<QRgb> to = rowsOf(result);
    const QSize size = source.size();
    // The blocks cover the largest multiple of four in each direction.
    const int blockWidth = size.width() / kQuad * kQuad;
    const int blockHeight = size.height() / kQuad * kQuad;
    for (int y0 = 0; y0 < blockHeight; y0 += kTile)
        for (int x0 = 0; x0 < blockWidth; x0 += kTile)
            for (int y = y0; y < std::min(y0 + kTile, blockHeight); y += kQuad)
                for (int x = x0; x < std::min(x0 + kTile, blockWidth); x += kQuad)
                    turnBlock<turn>(from, to, size, x, y);
    turnPixels<turn>(from, to, size,
                     QRect(blockWidth, 0, size.width() - blockWidth, size.height()));
    turnPixels<turn>(from, to, size,
                     QRect(0, blockHeight, blockWidth, size.height() - blockHeight));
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
