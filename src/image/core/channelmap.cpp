#include "image/core/channelmap.h"

#include "image/core/rgbimage.h"

#include <cstring>

namespace scrivo
{

namespace
{

using Bytes64 = quint8 __attribute__((vector_size(64)));

// Sixteen pixels at a time: each byte picks its entry from the table held in
// four registers, two permutes covering the lower and upper 128 entries.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void mapRowVbmi(const quint8* in, quint8* out,
                                                               int bytes, const ChannelTable& table)
{
    Bytes64 quarter[4];
    std::memcpy(quarter, table.data(), sizeof quarter);
    Bytes64 alpha;
    for (int i = 0; i < int(sizeof alpha); ++i)
        alpha[i] = i % 4 == 3 ? 0xff : 0;
    const auto step = [&](int i, int count) {
        Bytes64 index{};
        std::memcpy(&index, in + i, std::size_t(count));
        const Bytes64 low = __builtin_shuffle(quarter[0], quarter[1], index);
        const Bytes64 high = __builtin_shuffle(quarter[2], quarter[3], index);
        const Bytes64 mapped = (index >= 128 ? high : low) | alpha;
        std::memcpy(out + i, &mapped, std::size_t(count));
    };
    int i = 0;
    for (; i + int(sizeof(Bytes64)) <= bytes; i += int(sizeof(Bytes64)))
        step(i, int(sizeof(Bytes64)));
    if (i < bytes)
        step(i, bytes - i);
}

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
