// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <cstring>

// Sixteen bytes handled as one value, for the kernels that treat an RGB32 row
// as a plain byte array (every channel is a byte at a stride of 4, so one
// operation covers four pixels and never mixes channels). GCC and Clang
// lower these to the target's vector instructions; the same templates also
// take single bytes, which the kernels use for row remainders.
namespace scrivo::bytevector
{

using Bytes = quint8 __attribute__((vector_size(16)));
constexpr int kLanes = int(sizeof(Bytes));

template <typename T> T load(const quint8* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> void store(quint8* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}
template <typename T> T lower(T a, T b)
{
    return a < b ? a : b;
}
template <typename T> T upper(T a, T b)
{
    return a < b ? b : a;
}

// Calls step<Bytes>(i) for whole vectors and step<quint8>(i) for the rest of
// [begin, end).
template <typename Step> void forEachByte(int begin, int end, Step step)
{
    int i = begin;
    for (; i + kLanes <= end; i += kLanes)
        step.template operator()<Bytes>(i);
    for (; i < end; ++i)
        step.template operator()<quint8>(i);
}

} // namespace scrivo::bytevector
