// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/graylevel.h"

#include "image/core/rgbimage.h"

#include <cmath>
#include <cstring>

// The 32-byte vector helpers below are always inlined, so no call passes a
// vector and the ABI note GCC gives for them does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace scrivo
{

namespace
{

// Eight pixels at a time: one AVX2 operation, or two SSE2 halves on the
// baseline.
constexpr int kLanes = 8;
using Words = quint32 __attribute__((vector_size(kLanes * 4)));
using Ints = qint32 __attribute__((vector_size(kLanes * 4)));
using Floats = float __attribute__((vector_size(kLanes * 4)));

quint32 extendedGrayLevel(QRgb p)
{
    return quint32(std::lrint(0.2989L * qRed(p) + 0.587L * qGreen(p) + 0.114L * qBlue(p)));
}

// Out of line and without vector arguments, so that the common path stays
// small and the call is the same in every instruction-set variant.
[[gnu::noinline]] void takeExtendedTies(const QRgb* pixels, const qint32* tie, quint32* levels)
{
    for (int lane = 0; lane < kLanes; ++lane)
        if (tie[lane])
            levels[lane] = extendedGrayLevel(pixels[lane]);
}

[[gnu::always_inline]] inline bool anyLane(Ints mask)
{
    quint64 parts[sizeof mask / 8];
    std::memcpy(parts, &mask, sizeof mask);
    quint64 any = 0;
    for (quint64 part : parts)
        any |= part;
    return any != 0;
}

[[gnu::always_inline]] inline Floats channel(Words pixels, int shift)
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
[[gnu::always_inline]] inline Words grayLevels(Words pixels)
{
    const Floats k =
        channel(pixels, 16) * 2989.0f + channel(pixels, 8) * 5870.0f + channel(pixels, 0) * 1140.0f;
    const Ints level = __builtin_convertvector((k + 5000.5f) * (1.0f / 10000.0f), Ints);
    const Ints tie = __builtin_convertvector(level, Floats) * 10000.0f == k + 5000.0f;
    Words levels = Words(level);
    if (anyLane(tie)) [[unlikely]] {
        QRgb p[kLanes];
        qint32 t[kLanes];
        quint32 l[kLanes];
        std::memcpy(p, &pixels, sizeof p);
        std::memcpy(t, &tie, sizeof t);
        std::memcpy(l, &levels, sizeof l);
        takeExtendedTies(p, t, l);
        std::memcpy(&levels, l, sizeof l);
    }
    return levels;
}

enum class Output { Gray, BlackAndWhite };

template <Output output> [[gnu::always_inline]] inline Words toPixels(Words levels, int threshold)
{
    if constexpr (output == Output::Gray)
        return levels | levels << 8 | levels << 16 | kOpaque;
    else
        return Words(Ints(levels) >= threshold) | kOpaque;
}

template <Output output>
[[gnu::always_inline]] inline void levelsStep(const QRgb* in, QRgb* out, int count, int threshold)
{
    Words pixels{};
    std::memcpy(&pixels, in, std::size_t(count) * sizeof(QRgb));
    const Words result = toPixels<output>(grayLevels(pixels), threshold);
    std::memcpy(out, &result, std::size_t(count) * sizeof(QRgb));
}

// The last pixels of a row that is not a multiple of eight wide go through a
// padded vector, so every pixel takes the same arithmetic.
template <Output output>
[[gnu::always_inline]] inline void levelsRow(const QRgb* in, QRgb* out, int width, int threshold)
{
    int x = 0;
    for (; x + kLanes <= width; x += kLanes)
        levelsStep<output>(in + x, out + x, kLanes, threshold);
    if (x < width)
        levelsStep<output>(in + x, out + x, width - x, threshold);
}

void grayBaseline(const QRgb* in, QRgb* out, int width, int threshold)
{
    levelsRow<Output::Gray>(in, out, width, threshold);
}
[[gnu::target("avx2")]] void grayAvx2(const QRgb* in, QRgb* out, int width, int threshold)
{
    levelsRow<Output::Gray>(in, out, width, threshold);
}
void blackAndWhiteBaseline(const QRgb* in, QRgb* out, int width, int threshold)
{
    levelsRow<Output::BlackAndWhite>(in, out, width, threshold);
}
[[gnu::target("avx2")]] void blackAndWhiteAvx2(const QRgb* in, QRgb* out, int width, int threshold)
{
    levelsRow<Output::BlackAndWhite>(in, out, width, threshold);
}

} // namespace

void grayRow(const QRgb* in, QRgb* out, int width, VectorUnit unit)
{
    (unit >= VectorUnit::Avx2 ? grayAvx2 : grayBaseline)(in, out, width, 0);
}

void blackAndWhiteRow(const QRgb* in, QRgb* out, int width, quint8 threshold, VectorUnit unit)
{
    (unit >= VectorUnit::Avx2 ? blackAndWhiteAvx2 : blackAndWhiteBaseline)(in, out, width,
                                                                           threshold);
}

} // namespace scrivo
