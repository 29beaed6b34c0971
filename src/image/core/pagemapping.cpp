// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/pagemapping.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace scrivo
{
namespace
{

// Rounds each edge on its own, so width and height come from the rounded edges: left 2.4 and right
// 7.6 give 2 and 8, a width of 6.
QRect roundedRect(const QRectF& area)
{
    const int left = int(std::lround(area.left()));
    const int top = int(std::lround(area.top()));
    const int right = int(std::lround(area.right()));
    const int bottom = int(std::lround(area.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

// Points along a box's outline, close enough that a bend between them
// cannot carry the box's side off its line.
QPolygonF outlinePoints(const QRectF& box)
{
    // Eight points on each side, 32 in all, each side starting at a corner and going clockwise, so
    // every corner is sampled once as the start of a side.
    constexpr int kPerSide = 8;
    QPolygonF points;
    for (int i = 0; i < kPerSide; ++i) {
        const double t = double(i) / kPerSide;
        points << QPointF(box.left() + t * box.width(), box.top())
               << QPointF(box.right(), box.top() + t * box.height())
               << QPointF(box.right() - t * box.width(), box.bottom())
               << QPointF(box.left(), box.bottom() - t * box.height());
    }
    return points;
}

} // namespace

// Sizes below 1 become 1, and the node list is resized to columns × rows: missing nodes read as
// source row 0, and extra ones are dropped.
VerticalWarp::VerticalWarp(int columns, int rows, int spacing, std::vector<float> sourceRows)
    : m_columns(std::max(columns, 1)), m_rows(std::max(rows, 1)), m_spacing(std::max(spacing, 1)),
      m_sourceRows(std::move(sourceRows))
{
    m_sourceRows.resize(size_t(m_columns) * size_t(m_rows), 0.0f);
}

double VerticalWarp::sourceRow(double x, double y) const
{
    // Blends the four grid nodes around the point. x is held inside the grid, and y is held there
    // too, but the part of y beyond the grid is added back unbent. With spacing 16 and 3 rows, y =
    // 40 gives gy 2.5 and cy 2, so the last row's value plus 8 is returned.
    const double gx = std::clamp(x / m_spacing, 0.0, double(m_columns - 1));
    const double gy = y / m_spacing;
    const double cy = std::clamp(gy, 0.0, double(m_rows - 1));
    // Caps i at columns − 2 so that i + 1 is still a node. With a single column i is 0, and node()
    // keeps i + 1 on the grid.
    const int i = std::min(int(gx), m_columns - 2 < 0 ? 0 : m_columns - 2);
    const int j = std::min(int(cy), m_rows - 2 < 0 ? 0 : m_rows - 2);
    const double fx = m_columns > 1 ? gx - i : 0.0;
    const double fy = m_rows > 1 ? cy - j : 0.0;
    const auto node = [&](int a, int b) {
        return double(m_sourceRows[size_t(std::min(b, m_rows - 1)) * size_t(m_columns) +
                                   size_t(std::min(a, m_columns - 1))]);
    };
    const double top = node(i, j) * (1 - fx) + node(i + 1, j) * fx;
    const double bottom = node(i, j + 1) * (1 - fx) + node(i + 1, j + 1) * fx;
    // Beyond the grid the rows run on unbent.
    return top * (1 - fy) + bottom * fy + (gy - cy) * m_spacing;
}

QPointF VerticalWarp::toSource(QPointF point) const
{
    return {point.x(), sourceRow(point.x(), point.y())};
}

QPointF VerticalWarp::toStraightened(QPointF point) const
{
    double y = point.y();
    // Inverts sourceRow by repeated correction: each round moves y back by the miss, as if source
    // rows followed y one for one. It stops within 0.01 px or after 12 rounds.
    for (int i = 0; i < 12; ++i) {
        const double miss = sourceRow(point.x(), y) - point.y();
        if (std::abs(miss) < 0.01)
            break;
        y -= miss;
    }
    return {point.x(), y};
}

PageMapping::PageMapping(const QTransform& toOriginal, QSize derivedSize)
    : m_derivedSize(derivedSize)
{
    // An identity matrix is not stored, so an untouched page has no steps and counts as the
    // identity.
    if (!toOriginal.isIdentity())
        m_steps.push_back({toOriginal, nullptr});
}

bool PageMapping::isIdentity() const
{
    return m_steps.empty() ||
           (m_steps.size() == 1 && !m_steps.front().warp && m_steps.front().transform.isIdentity());
}

std::optional<QTransform> PageMapping::transform() const
{
    // A single matrix exists only while no warp is stored. Otherwise the result is nullopt and
    // callers map the page point by point.
    if (m_steps.empty())
        return QTransform();
    if (m_steps.size() == 1 && !m_steps.front().warp)
        return m_steps.front().transform;
    return std::nullopt;
}

QPointF PageMapping::toOriginal(const QPointF& point) const
{
    // Steps are stored derived side first, because then() inserts at the front. Walking them in
    // order leads from the derived picture back to the original page.
    QPointF p = point;
    for (const Step& step : m_steps)
        p = step.warp ? step.warp->toSource(p) : step.transform.map(p);
    return p;
}

QRect PageMapping::toOriginal(const QRect& box) const
{
    if (isIdentity())
        return box;
    if (const auto matrix = transform())
        return roundedRect(matrix->mapRect(QRectF(box)));
    // Through a warp a box no longer stays a rectangle, so its outline is sampled and the bounding
    // rectangle covers its bent sides.
    QPolygonF points = outlinePoints(QRectF(box));
    for (QPointF& p : points)
        p = toOriginal(p);
    return roundedRect(points.boundingRect());
}

QRect PageMapping::toDerived(const QRect& box) const
{
    if (isIdentity())
        return box;
    if (const auto matrix = transform())
        return roundedRect(matrix->inverted().mapRect(QRectF(box)));
    QPolygonF points = outlinePoints(QRectF(box));
    for (QPointF& p : points)
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
            p = step->warp ? step->warp->toStraightened(p) : step->transform.inverted().map(p);
    return roundedRect(points.boundingRect());
}

PageMapping PageMapping::then(const QTransform& stepToDerived, QSize stepSize) const
{
    PageMapping next = *this;
    next.m_derivedSize = stepSize;
    // Folding into a leading matrix step keeps a chain of matrices as one matrix, so transform()
    // still answers.
    if (!next.m_steps.empty() && !next.m_steps.front().warp)
        // Qt applies the left factor first: step -> derived -> page.
        next.m_steps.front().transform = stepToDerived * next.m_steps.front().transform;
    else
        next.m_steps.insert(next.m_steps.begin(), Step{stepToDerived, nullptr});
    return next;
}

PageMapping PageMapping::then(std::shared_ptr<const VerticalWarp> warp) const
{
    PageMapping next = *this;
    // A null warp leaves the mapping unchanged. The derived size is kept either way, since the
    // warp moves pixels only within the same size.
    if (warp)
        next.m_steps.insert(next.m_steps.begin(), Step{{}, std::move(warp)});
    return next;
}

PageMapping PageMapping::afterQuarterTurns(int quarterTurns) const
{
    // Brings any count into 0 to 3, so −1 gives 3.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    if (turns == 0)
        return *this;
    const QSize size = m_derivedSize;
    // Odd turns swap the sides: 300 × 200 turned once is 200 × 300.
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
        // The size is the source's. With h = 200, the turned picture's top-left (0, 0) maps to the
        // source's bottom-left (0, 200).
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
