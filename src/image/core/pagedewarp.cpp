// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/pagedewarp.h"

#include <algorithm>
#include <cmath>
#include <leptonica/allheaders.h>

namespace scrivo
{
namespace
{

// Lines shorter than this share of the longest are left out: headings and
// a paragraph's last line follow the page's bend less surely.
constexpr double kShortestLineShare = 0.6;
// A line's course is the median height of its centre points in this many
// stretches across it (a letter's ascenders and descenders average out).
constexpr int kStretches = 20;
// Lines bent less than this (in pixels, and in small letters' heights) are
// read as they are.
constexpr double kLeastBend = 3.0;
constexpr double kLeastBendInXHeights = 0.2;
// The warp's grid.
constexpr int kGridSpacing = 16;

struct PtaaFree {
    void operator()(PTAA* ptaa) const { ptaaDestroy(&ptaa); }
};
struct PtaFree {
    void operator()(PTA* pta) const { ptaDestroy(&pta); }
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The largest distance of the course from its best straight line.
double bendOf(const LineCourse& course)
{
    const double n = double(course.rows.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < course.rows.size(); ++i) {
        const double x = double(i);
        sx += x;
        sy += course.rows[i];
        sxx += x * x;
        sxy += x * course.rows[i];
    }
    const double denominator = n * sxx - sx * sx;
    if (denominator <= 0.0)
        return 0.0;
    const double a = (n * sxy - sx * sy) / denominator;
    const double b = (sy - a * sx) / n;
    double largest = 0.0;
    for (size_t i = 0; i < course.rows.size(); ++i)
        largest = std::max(largest, std::abs(course.rows[i] - (a * double(i) + b)));
    return largest;
}

struct CentrePoints {
    std::vector<double> x;
    std::vector<double> y;
    double span() const { return x.empty() ? 0.0 : x.back() - x.front(); }
};

// Leptonica's centre points of one line, sorted across, in the page's
// pixels (a shrunk copy's pixel i covers the page's [r i, r (i + 1))).
CentrePoints centrePoints(PTA* pta, int reduction)
{
    CentrePoints points;
    std::vector<std::pair<double, double>> all;
    for (int i = 0; i < ptaGetCount(pta); ++i) {
        l_float32 x = 0, y = 0;
        ptaGetPt(pta, i, &x, &y);
        all.emplace_back((x + 0.5) * reduction, (y + 0.5) * reduction);
    }
    std::sort(all.begin(), all.end());
    for (const auto& [x, y] : all) {
        points.x.push_back(x);
        points.y.push_back(y);
    }
    return points;
}

LineCourse courseOf(const CentrePoints& points)
{
    LineCourse course;
    const double width = points.span() / kStretches;
    course.left = points.x.front() + width / 2;
    course.step = width;
    size_t at = 0;
    for (int k = 0; k < kStretches; ++k) {
        const double end = points.x.front() + width * (k + 1);
        std::vector<double> heights;
        while (at < points.x.size() && (points.x[at] <= end || k == kStretches - 1))
            heights.push_back(points.y[at++]);
        if (heights.empty())
            heights.push_back(course.rows.empty() ? points.y.front() : course.rows.back());
        course.rows.push_back(median(std::move(heights)));
    }
    return course;
}

double meanRow(const LineCourse& course)
{
    double sum = 0.0;
    for (const double row : course.rows)
        sum += row;
    return course.rows.empty() ? 0.0 : sum / double(course.rows.size());
}

// Lines in order down the page whose courses stay apart, each below the
// one before it all the way across.
std::vector<const LineCourse*> orderedLines(const BentLines& found, int width, double middle)
{
    std::vector<const LineCourse*> kept;
    for (const LineCourse& line : found.lines) {
        if (!kept.empty()) {
            const LineCourse& above = *kept.back();
            bool apart = line.rowAt(middle) > above.rowAt(middle) + 1.0;
            for (int x = 0; apart && x <= width; x += kGridSpacing)
                apart = line.rowAt(x) > above.rowAt(x) + 1.0;
            if (!apart)
                continue;
        }
        kept.push_back(&line);
    }
    return kept;
}

// Where the point (x, y) of the straightened page comes from: between the
// two lines around it, in proportion; beyond the first and last line, with
// them.
double sourceRow(const std::vector<double>& levels, const std::vector<double>& rows, double y)
{
    const size_t n = levels.size();
    if (y <= levels.front())
        return rows.front() + (y - levels.front());
    if (y >= levels.back())
        return rows.back() + (y - levels.back());
    const size_t k = size_t(std::upper_bound(levels.begin(), levels.end(), y) - levels.begin());
    const size_t upper = std::min(k, n - 1);
    const size_t lower = upper - 1;
    const double t = (y - levels[lower]) / (levels[upper] - levels[lower]);
    return rows[lower] + t * (rows[upper] - rows[lower]);
}

} // namespace

double LineCourse::rowAt(double x) const
{
    if (rows.empty())
        return 0.0;
    const size_t n = rows.size();
    // Beyond its ends a line runs on as its last stretches run (a page's
    // bend is steepest at its edges, where lines end unevenly).
    if (n >= 3 && x < firstX())
        return rows.front() + (x - firstX()) * (rows[2] - rows[0]) / (2 * step);
    if (n >= 3 && x > lastX())
        return rows.back() + (x - lastX()) * (rows[n - 1] - rows[n - 3]) / (2 * step);
    const double at = std::clamp((x - left) / step, 0.0, double(n - 1));
    const size_t i = std::min(size_t(at), n - 1);
    if (i + 1 >= n)
        return rows.back();
    const double f = at - double(i);
    return rows[i] * (1 - f) + rows[i + 1] * f;
}

BentLines findBentLines(Pix* binary, int reduction)
{
    BentLines found;
    if (!binary || pixGetDepth(binary) != 1)
        return found;
    reduction = reduction >= 2 ? 2 : 1;
    PixPtr copy(reduction == 2 ? pixReduceRankBinary2(binary, 1, nullptr) : pixClone(binary));
    if (!copy)
        return found;
    const std::unique_ptr<PTAA, PtaaFree> centres(dewarpGetTextlineCenters(copy.get(), 0));
    if (!centres)
        return found;
    std::vector<CentrePoints> lines;
    double longest = 0.0;
    for (int i = 0; i < ptaaGetCount(centres.get()); ++i) {
        const std::unique_ptr<PTA, PtaFree> pta(ptaaGetPta(centres.get(), i, L_CLONE));
        if (!pta || ptaGetCount(pta.get()) < kStretches * 2)
            continue;
        lines.push_back(centrePoints(pta.get(), reduction));
        longest = std::max(longest, lines.back().span());
    }
    std::vector<double> bends;
    for (const CentrePoints& points : lines) {
        if (points.span() < kShortestLineShare * longest)
            continue;
        found.lines.push_back(courseOf(points));
        bends.push_back(bendOf(found.lines.back()));
    }
    std::sort(found.lines.begin(), found.lines.end(),
              [](const LineCourse& a, const LineCourse& b) { return meanRow(a) < meanRow(b); });
    found.bend = median(std::move(bends));
    return found;
}

bool needsStraightLines(const BentLines& found, int xHeight)
{
    return found.lines.size() >= 3 &&
           found.bend >= std::max(kLeastBend, kLeastBendInXHeights * xHeight);
}

std::shared_ptr<const VerticalWarp> straighteningWarp(const BentLines& found, int width, int height)
{
    const double middle = width / 2.0;
    const std::vector<const LineCourse*> lines = orderedLines(found, width, middle);
    if (lines.size() < 2 || width <= 0 || height <= 0)
        return nullptr;
    std::vector<double> levels;
    for (const LineCourse* line : lines)
        levels.push_back(line->rowAt(middle));
    const int columns = width / kGridSpacing + 2;
    const int rows = height / kGridSpacing + 2;
    std::vector<float> sourceRows(size_t(columns) * size_t(rows));
    std::vector<double> atColumn(lines.size());
    for (int i = 0; i < columns; ++i) {
        const double x = double(i) * kGridSpacing;
        for (size_t k = 0; k < lines.size(); ++k)
            atColumn[k] = lines[k]->rowAt(x);
        for (int j = 0; j < rows; ++j)
            sourceRows[size_t(j) * size_t(columns) + size_t(i)] =
                float(sourceRow(levels, atColumn, double(j) * kGridSpacing));
    }
    return std::make_shared<const VerticalWarp>(columns, rows, kGridSpacing, std::move(sourceRows));
}

PixPtr applyVerticalWarp(Pix* grey, const VerticalWarp& warp)
{
    const int w = pixGetWidth(grey);
    const int h = pixGetHeight(grey);
    PixPtr result(pixCreate(w, h, 8));
    if (!result)
        return nullptr;
    pixCopyResolution(result.get(), grey);
    const l_uint32* source = pixGetData(grey);
    const int sourceWpl = pixGetWpl(grey);
    l_uint32* target = pixGetData(result.get());
    const int targetWpl = pixGetWpl(result.get());
    const auto sample = [&](int x, int y) {
        if (y < 0 || y >= h)
            return 255.0; // beyond the page: white paper
        return double(GET_DATA_BYTE(source + ptrdiff_t(y) * sourceWpl, x));
    };
    for (int y = 0; y < h; ++y) {
        l_uint32* line = target + ptrdiff_t(y) * targetWpl;
        for (int x = 0; x < w; ++x) {
            const double s = warp.toSource(QPointF(x + 0.5, y + 0.5)).y() - 0.5;
            const int y0 = int(std::floor(s));
            const double f = s - y0;
            const double value = sample(x, y0) * (1 - f) + sample(x, y0 + 1) * f;
            SET_DATA_BYTE(line, x, l_uint32(std::lround(value)));
        }
    }
    return result;
}

} // namespace scrivo
