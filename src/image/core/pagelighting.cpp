// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/pagelighting.h"

#include <leptonica/allheaders.h>

namespace scrivo
{
namespace
{

// The map is made on a copy reduced this much, with a closing this wide
// (in reduced pixels): wider than the strokes and letters of body text.
constexpr int kReduction = 4;
constexpr int kClosingSize = 11;
// The brighter and darker parts: a few dark spots (a photograph, a bold
// heading) do not count as a shadow.
constexpr float kDarkRank = 0.05f;
constexpr float kBrightRank = 0.95f;

} // namespace

PixPtr backgroundMap(Pix* grey)
{
    Pix* map = nullptr;
    if (pixGetBackgroundGrayMapMorph(grey, nullptr, kReduction, kClosingSize, &map))
        return nullptr;
    return PixPtr(map);
}

int backgroundSpread(Pix* map)
{
    l_uint32 dark = 0;
    l_uint32 bright = 0;
    if (pixGetRankValue(map, 1, kDarkRank, &dark) || pixGetRankValue(map, 1, kBrightRank, &bright))
        return 0;
    return int(bright) - int(dark);
}

PixPtr evenLighting(Pix* grey, Pix* map)
{
    PixPtr inverse(pixGetInvBackgroundMap(map, 255, 2, 2));
    if (!inverse)
        return nullptr;
    return PixPtr(pixApplyInvBackgroundGrayMap(grey, inverse.get(), kReduction, kReduction));
}

} // namespace scrivo
