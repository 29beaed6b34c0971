// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/core/windowsize.h"

#include <algorithm>

namespace scrivo
{

QSize firstWindowSize(const QSize& available, const QSize& smallest)
{
    // A screen smaller than the smallest useful size gets all of it.
    const auto fit = [](int share, int least, int most) {
        return std::max(1, std::min(std::max(share, least), most));
    };
    return {fit(available.width() * 3 / 5, smallest.width(), available.width()),
            fit(available.height() * 3 / 4, smallest.height(), available.height())};
}

} // namespace scrivo
