// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/vectorunit.h"

namespace scrivo
{

VectorUnit widestVectorUnit()
{
    // The processor-feature checks also make sure the system saves the wide
    // registers.
    static const VectorUnit widest = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw"))
            return VectorUnit::Avx512Vbmi;
        if (__builtin_cpu_supports("avx2"))
            return VectorUnit::Avx2;
        return VectorUnit::Baseline;
    }();
    return widest;
}

std::vector<VectorUnit> availableVectorUnits()
{
    std::vector<VectorUnit> units;
    for (int unit = 0; unit <= int(widestVectorUnit()); ++unit)
        units.push_back(VectorUnit(unit));
    return units;
}

} // namespace scrivo
