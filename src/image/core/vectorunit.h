// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace scrivo
{

// The vector units the pixel kernels have variants for, narrowest first.
// Every variant gives the same pixels; they differ only in speed.
enum class VectorUnit {
    Baseline,   // SSE2, which every x86-64 processor has
    Avx2,       // 256-bit integer and float operations
    Avx512Vbmi, // 512-bit operations with byte permutes (table lookups)
};

// The widest unit this processor and system can run. A kernel without a
// variant for it takes the widest narrower one it has.
VectorUnit widestVectorUnit();

// Every unit up to the widest, to check that the variants agree.
std::vector<VectorUnit> availableVectorUnits();

} // namespace scrivo
