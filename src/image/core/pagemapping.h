// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>

namespace scrivo
{

// How a picture derived from the user's page (straightened, turned,
// scaled) lies over that page. Coordinates are continuous pixels: the pixel
// (x, y) covers [x, x+1) x [y, y+1). A value type, cheap to copy and safe
// to hand between threads.
class PageMapping
{
public:
    // The picture is the page itself (of pageSize).
    PageMapping() = default;
    explicit PageMapping(QSize pageSize) : m_derivedSize(pageSize) {}

    // The derived picture of derivedSize, whose points p lie at
    // toOriginal.map(p) on the page.
    PageMapping(const QTransform& toOriginal, QSize derivedSize);

    bool isIdentity() const { return m_toOriginal.isIdentity(); }
    // The derived picture's size.
    QSize derivedSize() const { return m_derivedSize; }

    // A box found on the derived picture, as the upright box that holds it
    // on the page (a box on a straightened copy covers a tilted area of the
    // page; this is that area's bounding box), rounded to whole pixels.
    QRect toOriginal(const QRect& box) const;
    QPointF toOriginal(const QPointF& point) const;
    // The other way: where a box of the page lies on the derived picture.
    QRect toDerived(const QRect& box) const;

    // Follows this mapping by one more step: a picture made from the
    // derived one by turning it clockwise by quarterTurns quarter turns (as
    // the engine's orientation detection may do). The result maps boxes of
    // that turned picture onto the page.
    PageMapping afterQuarterTurns(int quarterTurns) const;

    // The mapping of a further step made on the derived picture, given by
    // where that step's points lie on the derived picture.
    PageMapping then(const QTransform& stepToDerived, QSize stepSize) const;

private:
    QTransform m_toOriginal;
    QSize m_derivedSize;
};

// Where the points of a picture turned clockwise by quarterTurns lie on the
// unturned picture of size size.
QTransform quarterTurnToSource(int quarterTurns, QSize size);

} // namespace scrivo
