// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/vectorunit.h"

#include <QRgb>
#include <array>
#include <vector>

namespace scrivo
{

using ChannelTable = std::array<quint8, 256>;

// Maps red, green and blue of RGB32 pixels through one table; the pixels
// come out opaque.
class ChannelMap
{
public:
    ChannelMap(const ChannelTable& table, VectorUnit unit);

    void mapRow(const QRgb* in, QRgb* out, int width) const;

private:
    ChannelTable m_table;
    VectorUnit m_unit;
    // Without byte permutes: one entry per pair of bytes, so that a pixel
    // takes two lookups instead of three.
    std::vector<quint16> m_pairs;
};

} // namespace scrivo
