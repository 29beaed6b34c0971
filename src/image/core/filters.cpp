// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/filters.h"

#include "image/core/bytevector.h"
#include "image/core/channelmap.h"
#include "image/core/graylevel.h"
#include "image/core/rgbimage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace scrivo
{

namespace
{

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
    const ChannelMap map(equalisationTable(source), widestVectorUnit());
    return mapRows(source,
                   [&map](const QRgb* in, QRgb* out, int width) { map.mapRow(in, out, width); });
}

QImage ConvertImageToGrayscale(const QImage& image)
{
    return mapRows(toOpaqueRgb32(image),
                   [unit = widestVectorUnit()](const QRgb* in, QRgb* out, int width) {
                       grayRow(in, out, width, unit);
                   });
}

QImage ConvertImageToBlackAndWhite(const QImage& image, quint8 threshold)
{
    return mapRows(toOpaqueRgb32(image),
                   [threshold, unit = widestVectorUnit()](const QRgb* in, QRgb* out, int width) {
                       blackAndWhiteRow(in, out, width, threshold, unit);
                   });
}

} // namespace scrivo
