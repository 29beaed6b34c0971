// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/channelmap.h"

#include "image/core/rgbimage.h"

#include <immintrin.h>

namespace scrivo
{

namespace
{

#define SCRIVO_VBMI [[gnu::target("avx512f,avx512bw,avx512vbmi")]]

struct TableVbmi {
    __m512i quarter[4];
};

// Up to sixty-four bytes (the lanes set in `lanes`): each byte picks its
// entry from the table held in four registers, two permutes covering the
// lower and upper 128 entries, and the top bit of the byte chooses between
// them. Intrinsics rather than compiler builtins, so that every compiler
// builds it.
SCRIVO_VBMI void mapBytesVbmi(const quint8* in, quint8* out, __mmask64 lanes,
                              const TableVbmi& table)
{
    const __m512i index = _mm512_maskz_loadu_epi8(lanes, in);
    const __m512i low = _mm512_permutex2var_epi8(table.quarter[0], index, table.quarter[1]);
    const __m512i high = _mm512_permutex2var_epi8(table.quarter[2], index, table.quarter[3]);
    const __m512i mapped =
        _mm512_or_si512(_mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high),
                        _mm512_set1_epi32(int(kOpaque)));
    _mm512_mask_storeu_epi8(out, lanes, mapped);
}

// Sixteen pixels at a time.
SCRIVO_VBMI void mapRowVbmi(const quint8* in, quint8* out, int bytes, const ChannelTable& table)
{
    TableVbmi registers;
    for (int q = 0; q < 4; ++q)
        registers.quarter[q] = _mm512_loadu_si512(table.data() + 64 * q);
    constexpr int kWidth = 64;
    int i = 0;
    for (; i + kWidth <= bytes; i += kWidth)
        mapBytesVbmi(in + i, out + i, ~__mmask64(0), registers);
    if (i < bytes)
        mapBytesVbmi(in + i, out + i, (__mmask64(1) << (bytes - i)) - 1, registers);
}

#undef SCRIVO_VBMI

} // namespace

ChannelMap::ChannelMap(const ChannelTable& table, VectorUnit unit) : m_table(table), m_unit(unit)
{
    if (m_unit == VectorUnit::Avx512Vbmi)
        return;
    m_pairs.resize(65536);
    for (int high = 0; high < 256; ++high)
        for (int low = 0; low < 256; ++low)
            m_pairs[high << 8 | low] = quint16(table[high] << 8 | table[low]);
}

void ChannelMap::mapRow(const QRgb* in, QRgb* out, int width) const
{
    if (m_unit == VectorUnit::Avx512Vbmi) {
        mapRowVbmi(reinterpret_cast<const quint8*>(in), reinterpret_cast<quint8*>(out), width * 4,
                   m_table);
        return;
    }
    for (int x = 0; x < width; ++x)
        out[x] = kOpaque | QRgb(m_pairs[in[x] >> 16]) << 16 | m_pairs[in[x] & 0xffff];
}

} // namespace scrivo
