// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/pagemapping.h"

#include <cmath>

namespace scrivo
{
namespace
{

QRect roundedRect(const QRectF& area)
{
    const int left = int(std::lround(area.left()));
    const int top = int(std::lround(area.top()));
    const int right = int(std::lround(area.right()));
    const int bottom = int(std::lround(area.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

PageMapping::PageMapping(const QTransform& toOriginal, QSize derivedSize)
    : m_toOriginal(toOriginal), m_derivedSize(derivedSize)
{
}

QRect PageMapping::toOriginal(const QRect& box) const
{
    if (isIdentity())
        return box;
    return roundedRect(m_toOriginal.mapRect(QRectF(box)));
}

QPointF PageMapping::toOriginal(const QPointF& point) const
{
    return m_toOriginal.map(point);
}

QRect PageMapping::toDerived(const QRect& box) const
{
    if (isIdentity())
        return box;
    return roundedRect(m_toOriginal.inverted().mapRect(QRectF(box)));
}

PageMapping PageMapping::then(const QTransform& stepToDerived, QSize stepSize) const
{
    // Qt applies the left factor first: step -> derived -> page.
    return PageMapping(stepToDerived * m_toOriginal, stepSize);
}

PageMapping PageMapping::afterQuarterTurns(int quarterTurns) const
{
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0)
        return *this;
    const QSize size = m_derivedSize;
    const QSize turned = turns % 2 ? size.transposed() : size;
    return then(quarterTurnToSource(turns, size), turned);
}

QTransform quarterTurnToSource(int quarterTurns, QSize size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    // A clockwise turn puts the source point (x, y) at (h - y, x); these are
    // the inverses, from the turned picture back to the source.
    switch (((quarterTurns % 4) + 4) % 4) {
    case 1:
        return QTransform(0, -1, 1, 0, 0, h); // (x, y) -> (y, h - x)
    case 2:
        return QTransform(-1, 0, 0, -1, w, h); // (x, y) -> (w - x, h - y)
    case 3:
        return QTransform(0, 1, -1, 0, w, 0); // (x, y) -> (w - y, x)
    default:
        return {};
    }
}

} // namespace scrivo
