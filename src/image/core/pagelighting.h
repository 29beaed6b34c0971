// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/core/leptonicapicture.h"

struct Pix;

namespace scrivo
{

// The page's paper with the text taken away (a grey closing over a 4x
// reduced copy): what the light fell on.
PixPtr backgroundMap(Pix* grey);

// How unevenly the paper is lit: the grey levels between the brighter and
// the darker parts of the background map (0 for an evenly lit page, up to
// 255).
int backgroundSpread(Pix* map);

// The page with its paper brought to white everywhere, each pixel divided
// by the light that fell on it, so shadowed text keeps its contrast.
PixPtr evenLighting(Pix* grey, Pix* map);

} // namespace scrivo
