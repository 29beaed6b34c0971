#include "image/core/filters.h"

#include "image/core/bytevector.h"
#include "image/core/rgbimage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace scrivo
{

namespace
{

constexpr QRgb kOpaque = 0xff000000u;

// Runs fn(source row, result row, width) over every row into a new image.
template <typename RowFn> QImage mapRows(const QImage& source, RowFn fn)
{
    QImage result = makeRgb32Image(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y)
        fn(rgbRow(source, y), rgbRow(result, y), source.width());
    return result;
}

// Brightness: saturating byte arithmetic, sixteen channels at a time. The
// alpha bytes get a step of 0 and stay as they are.
template <typename T> T brightnessStep(int i, quint8 step)
{
    if constexpr (sizeof(T) == 1)
        return T(i % 4 == 3 ? 0 : step);
    else
        return T{step, step, step, 0, step, step, step, 0,
                 step, step, step, 0, step, step, step, 0};
}

QImage adjustBrightness(const QImage& source, int amount)
{
    // Beyond ±255 every channel clips anyway.
    const auto step = quint8(std::min(std::abs(qint64(amount)), qint64(255)));
    const bool brighter = amount >= 0;
    return mapRows(source, [step, brighter](const QRgb* in, QRgb* out, int width) {
        const auto* src = reinterpret_cast<const quint8*>(in);
        auto* dst = reinterpret_cast<quint8*>(out);
        if (brighter)
            bytevector::forEachByte(0, width * 4, [&]<typename T>(int i) {
                const T c = bytevector::load<T>(src + i);
                bytevector::store<T>(dst + i,
                                     c + bytevector::lower(T(~c), brightnessStep<T>(i, step)));
            });
        else
            bytevector::forEachByte(0, width * 4, [&]<typename T>(int i) {
                const T c = bytevector::load<T>(src + i);
                bytevector::store<T>(dst + i, c - bytevector::lower(c, brightnessStep<T>(i, step)));
            });
    });
}

// Contrast: one table for all channels, built from the red histogram.
using ChannelTable = std::array<quint8, 256>;

std::array<qint64, 256> redHistogram(const QImage& source)
{
    // Four interleaved counters keep runs of one red value (a white page)
    // from serialising on a single memory cell.
    std::array<std::array<qint64, 256>, 4> part{};
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* row = rgbRow(source, y);
        int x = 0;
        for (; x + 4 <= width; x += 4)
            for (int k = 0; k < 4; ++k)
                ++part[k][qRed(row[x + k])];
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
    const auto pixels = static_cast<long double>(qint64(source.width()) * source.height());
    ChannelTable table;
    qint64 cumulative = 0;
    for (int i = 0; i < 256; ++i) {
        cumulative += histogram[i];
        // lrint rounds ties to even in the default rounding mode.
        table[i] = quint8(std::lrint(static_cast<long double>(cumulative) * 255.0L / pixels));
    }
    return table;
}

QImage mapChannels(const QImage& source, const ChannelTable& table)
{
    return mapRows(source, [&table](const QRgb* in, QRgb* out, int width) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            out[x] = kOpaque | QRgb(table[qRed(p)]) << 16 | QRgb(table[qGreen(p)]) << 8 |
                     table[qBlue(p)];
        }
    });
}

// Grey level, four pixels at a time.
using Words = quint32 __attribute__((vector_size(16)));
using Ints = qint32 __attribute__((vector_size(16)));
using Floats = float __attribute__((vector_size(16)));
constexpr int kWordLanes = 4;

quint32 extendedGrayLevel(QRgb p)
{
    return quint32(std::lrint(0.2989L * qRed(p) + 0.587L * qGreen(p) + 0.114L * qBlue(p)));
}

bool anyLane(Ints mask)
{
    quint64 halves[2];
    std::memcpy(halves, &mask, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

Floats channel(Words pixels, int shift)
{
    return __builtin_convertvector(Ints((pixels >> shift) & 0xff), Floats);
}

// k = 10000 · (0.2989 R + 0.587 G + 0.114 B) is an integer below 2^22, exact
// in float, as is k + 5000.5. Rounded half up, Y = ⌊(k + 5000.5) / 10000⌋,
// and that quotient lies at least 0.00005 from an integer while the float
// product with 1/10000 is off by less than 0.00004: truncation is exact.
// Away from a decimal .5 the extended-precision sum lies at least 0.0001 from
// the rounding boundary, far beyond its own error (below 1e-15), so it rounds
// the same way. Exactly at .5 the extended result depends on how the weights
// are represented; those rare pixels are computed in extended precision.
Words grayLevels(Words pixels)
{
    const Floats k =
        channel(pixels, 16) * 2989.0f + channel(pixels, 8) * 5870.0f + channel(pixels, 0) * 1140.0f;
    const Ints level = __builtin_convertvector((k + 5000.5f) * (1.0f / 10000.0f), Ints);
    const Ints tie = __builtin_convertvector(level, Floats) * 10000.0f == k + 5000.0f;
    Words levels = Words(level);
    if (anyLane(tie)) [[unlikely]]
        for (int lane = 0; lane < kWordLanes; ++lane)
            if (tie[lane])
                levels[lane] = extendedGrayLevel(pixels[lane]);
    return levels;
}

// Runs toPixels over the grey levels of a row; the last pixels of a row that is
// not a multiple of four wide go through a padded vector, so every pixel
// takes the same arithmetic.
template <typename ToPixels> void grayRow(const QRgb* in, QRgb* out, int width, ToPixels toPixels)
{
    const auto step = [&](int x, int count) {
        Words pixels{};
        std::memcpy(&pixels, in + x, std::size_t(count) * sizeof(QRgb));
        const Words result = toPixels(grayLevels(pixels));
        std::memcpy(out + x, &result, std::size_t(count) * sizeof(QRgb));
    };
    int x = 0;
    for (; x + kWordLanes <= width; x += kWordLanes)
        step(x, kWordLanes);
    if (x < width)
        step(x, width - x);
}

} // namespace

QImage AdjustImageBrightness(const QImage& image, int amount)
{
    return adjustBrightness(toOpaqueRgb32(image), amount);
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
    return mapRows(toOpaqueRgb32(image), [](const QRgb* in, QRgb* out, int width) {
        grayRow(in, out, width, [](Words y) { return y | y << 8 | y << 16 | kOpaque; });
    });
}

QImage ConvertImageToBlackAndWhite(const QImage& image, quint8 threshold)
{
    return mapRows(toOpaqueRgb32(image), [threshold](const QRgb* in, QRgb* out, int width) {
        grayRow(in, out, width,
                [threshold](Words y) { return Words(Ints(y) >= int(threshold)) | kOpaque; });
    });
}

} // namespace scrivo
