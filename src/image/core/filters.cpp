#include "image/core/filters.h"

#include "image/core/rgbimage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace scrivo
{

namespace
{

using ChannelTable = std::array<quint8, 256>;

constexpr QRgb kOpaque = 0xff000000u;

// Runs fn over every pixel of an opaque RGB32 source into a new image, row by
// row; fn is inlined, so the inner loop is plain arithmetic.
template <typename PixelFn> QImage mapPixels(const QImage& source, PixelFn fn)
{
    const int width = source.width();
    QImage result = makeRgb32Image(width, source.height());
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* src = rgbRow(source, y);
        QRgb* dst = rgbRow(result, y);
        for (int x = 0; x < width; ++x)
            dst[x] = fn(src[x]);
    }
    return result;
}

QImage mapChannels(const QImage& source, const ChannelTable& table)
{
    return mapPixels(source, [&table](QRgb p) {
        return kOpaque | QRgb(table[qRed(p)]) << 16 | QRgb(table[qGreen(p)]) << 8 | table[qBlue(p)];
    });
}

ChannelTable brightnessTable(int amount)
{
    // Beyond ±255 every channel clips anyway; bounding it keeps c + amount
    // from overflowing.
    amount = std::clamp(amount, -255, 255);
    ChannelTable table;
    for (int c = 0; c < 256; ++c)
        table[c] = quint8(std::clamp(c + amount, 0, 255));
    return table;
}

std::array<qint64, 256> redHistogram(const QImage& source)
{
    // Four interleaved counters keep runs of one red value (a white page)
    // from serialising on a single memory cell.
    std::array<std::array<qint64, 256>, 4> part{};
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* row = rgbRow(source, y);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            ++part[0][qRed(row[x])];
            ++part[1][qRed(row[x + 1])];
            ++part[2][qRed(row[x + 2])];
            ++part[3][qRed(row[x + 3])];
        }
        for (; x < width; ++x)
            ++part[0][qRed(row[x])];
    }
    std::array<qint64, 256> histogram;
    for (int i = 0; i < 256; ++i)
        histogram[i] = part[0][i] + part[1][i] + part[2][i] + part[3][i];
    return histogram;
}

ChannelTable equalisationTable(const QImage& source)
{
    const std::array<qint64, 256> histogram = redHistogram(source);
    const long double pixels = static_cast<long double>(qint64(source.width()) * source.height());
    ChannelTable table;
    qint64 cumulative = 0;
    for (int i = 0; i < 256; ++i) {
        cumulative += histogram[i];
        // lrint rounds ties to even in the default rounding mode.
        table[i] = quint8(std::lrint(static_cast<long double>(cumulative) * 255.0L / pixels));
    }
    return table;
}

quint8 extendedGrayLevel(QRgb p)
{
    return quint8(std::lrint(0.2989L * qRed(p) + 0.587L * qGreen(p) + 0.114L * qBlue(p)));
}

// The weighted sum is k / 10000 with k an integer, so away from a decimal .5
// it lies at least 0.0001 from the rounding boundary, far beyond the error of
// extended precision (below 1e-15 here): rounding k half up gives the same Y.
// At an exact .5 the extended result depends on how the weights are
// represented, so that rare case is computed in extended precision itself.
inline quint8 grayLevel(QRgb p)
{
    const quint32 k = 2989u * qRed(p) + 5870u * qGreen(p) + 1140u * qBlue(p);
    const quint32 y = (k + 5000u) / 10000u;
    if (y * 10000u != k + 5000u) [[likely]]
        return quint8(y);
    return extendedGrayLevel(p);
}

} // namespace

QImage AdjustImageBrightness(const QImage& image, int amount)
{
    return mapChannels(toOpaqueRgb32(image), brightnessTable(amount));
}

QImage EnhanceImageContrast(const QImage& image)
{
    const QImage source = toOpaqueRgb32(image);
    if (source.isNull())
        return {};
    return mapChannels(source, equalisationTable(source));
}

QImage ConvertImageToGrayscale(const QImage& image)
{
    return mapPixels(toOpaqueRgb32(image),
                     [](QRgb p) { return kOpaque | grayLevel(p) * 0x010101u; });
}

QImage ConvertImageToBlackAndWhite(const QImage& image, quint8 threshold)
{
    return mapPixels(toOpaqueRgb32(image), [threshold](QRgb p) {
        return grayLevel(p) < threshold ? kOpaque : 0xffffffffu;
    });
}

} // namespace scrivo
