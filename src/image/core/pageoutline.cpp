// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/pageoutline.h"

#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <leptonica/allheaders.h>
#include <numeric>
#include <vector>

namespace scrivo
{
namespace
{

// The outline is looked for on a copy this long, which keeps the search a
// few milliseconds on any page; the sides' fitted lines place the corners
// to a fraction of its pixels.
constexpr int kSearchSide = 800;
// Paper must be this many grey levels brighter than its surround.
constexpr double kLeastContrast = 50.0;
// At least this share of the picture's border must be surround; a scan's
// border is paper.
constexpr double kLeastDarkBorder = 0.35;
// The page covers at least this share of the picture.
constexpr double kSmallestPageShare = 0.2;
// Each side lies at least this share of the picture's size away from the
// picture's edge somewhere along it; otherwise the page fills the picture.
constexpr double kLeastInset = 0.015;
// Corners may lie this share of the picture's size outside it.
constexpr double kCornerSlack = 0.005;
// A side is straight when its edge points stray from the line by this many
// search pixels at most (in the mean).
constexpr double kLargestSideError = 1.0;

// The grey copy the search works on, as plain bytes.
struct Small {
    int width = 0;
    int height = 0;
    double scale = 1.0; // picture pixels per search pixel
    std::vector<uint8_t> grey;

    int at(int x, int y) const { return grey[size_t(y) * size_t(width) + size_t(x)]; }
};

Small shrunk(Pix* grey)
{
    Small small;
    const int w = pixGetWidth(grey);
    const int h = pixGetHeight(grey);
    const double factor = std::min(1.0, double(kSearchSide) / std::max(w, h));
    PixPtr copy(factor < 1.0 ? pixScaleAreaMap(grey, float(factor), float(factor))
                             : pixClone(grey));
    if (!copy || pixGetDepth(copy.get()) != 8)
        return small;
    small.width = pixGetWidth(copy.get());
    small.height = pixGetHeight(copy.get());
    small.scale = double(w) / small.width;
    small.grey.resize(size_t(small.width) * size_t(small.height));
    const l_uint32* data = pixGetData(copy.get());
    const int wpl = pixGetWpl(copy.get());
    for (int y = 0; y < small.height; ++y) {
        const l_uint32* line = data + ptrdiff_t(y) * wpl;
        for (int x = 0; x < small.width; ++x)
            small.grey[size_t(y) * size_t(small.width) + size_t(x)] =
                uint8_t(GET_DATA_BYTE(line, x));
    }
    return small;
}

// Otsu's split of the grey levels, with the two sides' means.
struct Split {
    int threshold = 0; // bright is above it
    double dark = 0.0;
    double bright = 0.0;
};

Split otsu(const std::vector<uint8_t>& grey)
{
    std::array<double, 256> histogram{};
    for (const uint8_t v : grey)
        histogram[v] += 1.0;
    const double total = double(grey.size());
    double sumAll = 0.0;
    for (int v = 0; v < 256; ++v)
        sumAll += v * histogram[v];
    Split best;
    double bestScore = -1.0;
    double count = 0.0;
    double sum = 0.0;
    for (int t = 0; t < 255; ++t) {
        count += histogram[t];
        sum += t * histogram[t];
        if (count == 0.0 || count == total)
            continue;
        const double dark = sum / count;
        const double bright = (sumAll - sum) / (total - count);
        const double score = count * (total - count) * (bright - dark) * (bright - dark);
        if (score > bestScore) {
            bestScore = score;
            best = {t, dark, bright};
        }
    }
    return best;
}

double darkBorderShare(const Small& small, int threshold)
{
    int dark = 0;
    int all = 0;
    const auto look = [&](int x, int y) {
        ++all;
        dark += small.at(x, y) <= threshold;
    };
    for (int x = 0; x < small.width; ++x) {
        look(x, 0);
        look(x, small.height - 1);
    }
    for (int y = 1; y + 1 < small.height; ++y) {
        look(0, y);
        look(small.width - 1, y);
    }
    return all ? double(dark) / all : 0.0;
}

// The largest 4-connected area of bright pixels, as a mask.
std::vector<uint8_t> largestBrightArea(const Small& small, int threshold, int* area)
{
    const size_t n = small.grey.size();
    std::vector<int> label(n, 0);
    std::vector<size_t> stack;
    int bestLabel = 0;
    int bestSize = 0;
    int next = 0;
    for (size_t start = 0; start < n; ++start) {
        if (label[start] || small.grey[start] <= threshold)
            continue;
        ++next;
        int size = 0;
        stack.push_back(start);
        label[start] = next;
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            ++size;
            const int x = int(i % size_t(small.width));
            const int y = int(i / size_t(small.width));
            const auto visit = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= small.width || ny >= small.height)
                    return;
                const size_t j = size_t(ny) * size_t(small.width) + size_t(nx);
                if (!label[j] && small.grey[j] > threshold) {
                    label[j] = next;
                    stack.push_back(j);
                }
            };
            visit(x - 1, y);
            visit(x + 1, y);
            visit(x, y - 1);
            visit(x, y + 1);
        }
        if (size > bestSize) {
            bestSize = size;
            bestLabel = next;
        }
    }
    std::vector<uint8_t> mask(n, 0);
    for (size_t i = 0; i < n; ++i)
        mask[i] = label[i] == bestLabel && bestLabel != 0;
    *area = bestSize;
    return mask;
}

// A straight line a * t + b, t along the side (x for top and bottom, y for
// left and right).
struct Line {
    double a = 0.0;
    double b = 0.0;
    double error = 0.0; // mean distance of the points kept
};

std::optional<Line> fitLine(const std::vector<QPointF>& points)
{
    std::vector<QPointF> kept = points;
    Line line;
    for (int pass = 0; pass < 3; ++pass) {
        if (kept.size() < 8)
            return std::nullopt;
        double st = 0, sv = 0, stt = 0, stv = 0;
        for (const QPointF& p : kept) {
            st += p.x();
            sv += p.y();
            stt += p.x() * p.x();
            stv += p.x() * p.y();
        }
        const double n = double(kept.size());
        const double denominator = n * stt - st * st;
        if (std::abs(denominator) < 1e-9)
            return std::nullopt;
        line.a = (n * stv - st * sv) / denominator;
        line.b = (sv - line.a * st) / n;
        // Points off the line (a corner's rounding, a thumb) are dropped.
        double total = 0.0;
        for (const QPointF& p : kept)
            total += std::abs(line.a * p.x() + line.b - p.y());
        line.error = total / n;
        const double limit = std::max(1.0, 2.5 * line.error);
        std::erase_if(kept, [&](const QPointF& p) {
            return std::abs(line.a * p.x() + line.b - p.y()) > limit;
        });
    }
    return line;
}

// The share of a pixel covered by paper, from its grey.
double coverage(const Small& small, const Split& split, int x, int y)
{
    if (x < 0 || y < 0 || x >= small.width || y >= small.height)
        return 0.0;
    return std::clamp((small.at(x, y) - split.dark) / (split.bright - split.dark), 0.0, 1.0);
}

enum class Side { Top, Right, Bottom, Left };

// The edge points of one side between two corners (the ends left out,
// where corners round off), each placed within its pixel by the coverage
// of the pixels across the edge. Points are (along, across).
std::vector<QPointF> sidePoints(const Small& small, const Split& split,
                                const std::vector<uint8_t>& mask, Side side, double from, double to)
{
    const bool horizontal = side == Side::Top || side == Side::Bottom;
    const double span = to - from;
    const int first = int(std::ceil(from + 0.12 * span));
    const int last = int(std::floor(to - 0.12 * span));
    const int across = horizontal ? small.height : small.width;
    std::vector<QPointF> points;
    for (int t = first; t <= last; ++t) {
        const auto inMask = [&](int u) {
            const int x = horizontal ? t : u;
            const int y = horizontal ? u : t;
            return mask[size_t(y) * size_t(small.width) + size_t(x)] != 0;
        };
        const auto cover = [&](int u) {
            return horizontal ? coverage(small, split, t, u) : coverage(small, split, u, t);
        };
        if (t < 0 || t >= (horizontal ? small.width : small.height))
            continue;
        const bool fromStart = side == Side::Top || side == Side::Left;
        int u = fromStart ? 0 : across - 1;
        while (u >= 0 && u < across && !inMask(u))
            u += fromStart ? 1 : -1;
        if (u < 0 || u >= across)
            continue;
        const double edge =
            fromStart ? u + 1 - cover(u) - cover(u - 1) : u + cover(u) + cover(u + 1);
        points.emplace_back(t + 0.5, edge);
    }
    return points;
}

QPointF meet(const Line& horizontal, const Line& vertical)
{
    // y = a1 x + b1 and x = a2 y + b2.
    const double y = (horizontal.a * vertical.b + horizontal.b) / (1.0 - horizontal.a * vertical.a);
    return {vertical.a * y + vertical.b, y};
}

// The corners of the area, roughly: the points furthest along the four
// diagonals.
std::array<QPointF, 4> roughCorners(const Small& small, const std::vector<uint8_t>& mask)
{
    std::array<QPointF, 4> corners;
    std::array<double, 4> best{-1e18, -1e18, -1e18, -1e18};
    const std::array<QPointF, 4> directions{QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1),
                                            QPointF(-1, 1)};
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            if (!mask[size_t(y) * size_t(small.width) + size_t(x)])
                continue;
            for (int k = 0; k < 4; ++k) {
                const double score = directions[k].x() * x + directions[k].y() * y;
                if (score > best[k]) {
                    best[k] = score;
                    corners[k] = QPointF(x + 0.5, y + 0.5);
                }
            }
        }
    return corners;
}

bool isConvex(const std::array<QPointF, 4>& c)
{
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF a = c[(i + 1) % 4] - c[i];
        const QPointF b = c[(i + 2) % 4] - c[(i + 1) % 4];
        const double cross = a.x() * b.y() - a.y() * b.x();
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    return true;
}

double quadArea(const std::array<QPointF, 4>& c)
{
    double twice = 0.0;
    for (int i = 0; i < 4; ++i)
        twice += c[i].x() * c[(i + 1) % 4].y() - c[(i + 1) % 4].x() * c[i].y();
    return std::abs(twice) / 2.0;
}

// Yes when every corner lies within the picture (with a little slack) and
// some side stands clearly in from the picture's edge.
bool liesWithin(const std::array<QPointF, 4>& c, double width, double height)
{
    const double slackX = kCornerSlack * width;
    const double slackY = kCornerSlack * height;
    for (const QPointF& p : c)
        if (p.x() < -slackX || p.y() < -slackY || p.x() > width + slackX || p.y() > height + slackY)
            return false;
    const double insetX = kLeastInset * width;
    const double insetY = kLeastInset * height;
    const bool topIn = std::max(c[0].y(), c[1].y()) > insetY;
    const bool bottomIn = std::min(c[2].y(), c[3].y()) < height - insetY;
    const bool leftIn = std::max(c[0].x(), c[3].x()) > insetX;
    const bool rightIn = std::min(c[1].x(), c[2].x()) < width - insetX;
    return topIn || bottomIn || leftIn || rightIn;
}

std::optional<std::array<QPointF, 4>> fittedCorners(const Small& small, const Split& split,
                                                    const std::vector<uint8_t>& mask)
{
    const std::array<QPointF, 4> rough = roughCorners(small, mask);
    const auto side = [&](Side which, double from, double to) {
        return fitLine(sidePoints(small, split, mask, which, from, to));
    };
    const auto top = side(Side::Top, rough[0].x(), rough[1].x());
    const auto bottom = side(Side::Bottom, rough[3].x(), rough[2].x());
    const auto left = side(Side::Left, rough[0].y(), rough[3].y());
    const auto right = side(Side::Right, rough[1].y(), rough[2].y());
    if (!top || !bottom || !left || !right)
        return std::nullopt;
    for (const Line* line : {&*top, &*bottom, &*left, &*right})
        if (line->error > kLargestSideError || std::abs(line->a) > 1.0)
            return std::nullopt;
    return std::array<QPointF, 4>{meet(*top, *left), meet(*top, *right), meet(*bottom, *right),
                                  meet(*bottom, *left)};
}

} // namespace

std::optional<PageOutline> findPageOutline(Pix* grey)
{
    if (!grey || pixGetDepth(grey) != 8 || pixGetWidth(grey) < 64 || pixGetHeight(grey) < 64)
        return std::nullopt;
    const Small small = shrunk(grey);
    if (small.grey.empty())
        return std::nullopt;
    const Split split = otsu(small.grey);
    if (split.bright - split.dark < kLeastContrast ||
        darkBorderShare(small, split.threshold) < kLeastDarkBorder)
        return std::nullopt;
    int area = 0;
    const std::vector<uint8_t> mask = largestBrightArea(small, split.threshold, &area);
    const double pixels = double(small.width) * small.height;
    if (area < kSmallestPageShare * pixels)
        return std::nullopt;
    const auto corners = fittedCorners(small, split, mask);
    if (!corners || !isConvex(*corners) || quadArea(*corners) < kSmallestPageShare * pixels ||
        !liesWithin(*corners, small.width, small.height))
        return std::nullopt;
    PageOutline outline;
    for (int k = 0; k < 4; ++k)
        outline.corners[k] = (*corners)[k] * small.scale;
    return outline;
}

QSize flattenedSize(const PageOutline& outline)
{
    const auto& c = outline.corners;
    const double width = std::max(QLineF(c[0], c[1]).length(), QLineF(c[3], c[2]).length());
    const double height = std::max(QLineF(c[0], c[3]).length(), QLineF(c[1], c[2]).length());
    return QSize(std::max(1, int(std::lround(width))), std::max(1, int(std::lround(height))));
}

QTransform flattenedToPicture(const PageOutline& outline, QSize flattened)
{
    const QPolygonF rectangle{QPointF(0, 0), QPointF(flattened.width(), 0),
                              QPointF(flattened.width(), flattened.height()),
                              QPointF(0, flattened.height())};
    const auto& c = outline.corners;
    QTransform map;
    QTransform::quadToQuad(rectangle, QPolygonF{c[0], c[1], c[2], c[3]}, map);
    return map;
}

PixPtr flattenPage(Pix* grey, const PageOutline& outline, QSize flattened)
{
    const QTransform map = flattenedToPicture(outline, flattened);
    PixPtr result(pixCreate(flattened.width(), flattened.height(), 8));
    if (!result)
        return nullptr;
    pixCopyResolution(result.get(), grey);
    const int w = pixGetWidth(grey);
    const int h = pixGetHeight(grey);
    const l_uint32* source = pixGetData(grey);
    const int sourceWpl = pixGetWpl(grey);
    const auto sample = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 255.0; // outside the picture: white paper
        return double(GET_DATA_BYTE(source + ptrdiff_t(y) * sourceWpl, x));
    };
    l_uint32* target = pixGetData(result.get());
    const int targetWpl = pixGetWpl(result.get());
    for (int y = 0; y < flattened.height(); ++y) {
        l_uint32* line = target + ptrdiff_t(y) * targetWpl;
        for (int x = 0; x < flattened.width(); ++x) {
            // The pixel's centre on the picture, in pixel-centre units.
            const QPointF p = map.map(QPointF(x + 0.5, y + 0.5)) - QPointF(0.5, 0.5);
            const int x0 = int(std::floor(p.x()));
            const int y0 = int(std::floor(p.y()));
            const double fx = p.x() - x0;
            const double fy = p.y() - y0;
            const double top = sample(x0, y0) * (1 - fx) + sample(x0 + 1, y0) * fx;
            const double bottom = sample(x0, y0 + 1) * (1 - fx) + sample(x0 + 1, y0 + 1) * fx;
            SET_DATA_BYTE(line, x, l_uint32(std::lround(top * (1 - fy) + bottom * fy)));
        }
    }
    return result;
}

} // namespace scrivo
