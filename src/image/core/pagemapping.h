// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

namespace scrivo
{

// A step that moves points only up or down, by different amounts across the
// picture (bent lines made straight): for points of the straightened
// picture, the row they come from, sampled on a grid and interpolated
// between its nodes. Immutable once made.
class VerticalWarp
{
public:
    // sourceRows holds columns x rows nodes, row by row; node (i, j) is the
    // point (i * spacing, j * spacing) of the straightened picture (the last
    // column and row may lie beyond it).
    VerticalWarp(int columns, int rows, int spacing, std::vector<float> sourceRows);

    // Where a point of the straightened picture lies before the step.
    QPointF toSource(QPointF point) const;
    // The other way (found by refining a guess; exact where rows do not
    // fold over).
    QPointF toStraightened(QPointF point) const;

private:
    double sourceRow(double x, double y) const;

    int m_columns;
    int m_rows;
    int m_spacing;
    std::vector<float> m_sourceRows;
};

// How a picture derived from the user's page (cut out of a photo with its
// perspective undone, straightened, its bent lines made straight, turned,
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

    bool isIdentity() const;
    // The derived picture's size.
    QSize derivedSize() const { return m_derivedSize; }
    // The whole mapping as one matrix (affine or projective), when it is
    // one; none when a step bent it (VerticalWarp).
    std::optional<QTransform> transform() const;

    // A box found on the derived picture, as the upright box that holds it
    // on the page (a box on a straightened copy covers a tilted area of the
    // page; this is that area's bounding box), rounded to whole pixels.
    // Through a bending step, the box's outline is followed point by point,
    // so a word lands on its line.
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
    // The same for a bending step (of the derived picture's size).
    PageMapping then(std::shared_ptr<const VerticalWarp> warp) const;

private:
    // From the derived picture towards the page: each step takes points of
    // the picture after it to the picture before it. Neighbouring matrices
    // are joined, so a mapping without bending steps is one matrix.
    struct Step {
        QTransform transform;
        std::shared_ptr<const VerticalWarp> warp;
    };
    std::vector<Step> m_steps;
    QSize m_derivedSize;
};

// Where the points of a picture turned clockwise by quarterTurns lie on the
// unturned picture of size size.
QTransform quarterTurnToSource(int quarterTurns, QSize size);

} // namespace scrivo
