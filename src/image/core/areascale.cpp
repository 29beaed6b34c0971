// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/areascale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace scrivo
{
namespace
{

// Each band of this many source rows is copied and converted to premultiplied ARGB32 on its own,
// which bounds the wider temporary picture.
constexpr int kBandRows = 128;

// Where one source pixel falls on the target axis: it covers `first` by
// `weight0` and, when it straddles a border, `first + 1` by `weight1`
// (both in target pixels, so the weights of each target pixel sum to 1).
struct Split {
    int first = 0;
    float weight0 = 0;
    float weight1 = 0;
};

// Source pixel i spans [i·step, (i+1)·step) on the target axis, with step = target/source ≤ 1 as
// shrinkOntoWhite calls it, so a pixel crosses at most one border. Example: source 3, target 2,
// step 0.667. Pixel 0 gives first 0 and weight0 0.667. Pixel 1 spans 0.667..1.333, giving first 0,
// weight0 0.333 and weight1 0.333. Pixel 2 gives first 1 and weight0 0.667. Each target pixel sums
// to 1.
std::vector<Split> splitsFor(int sourceLength, int targetLength)
{
    std::vector<Split> splits(static_cast<std::size_t>(sourceLength));
    const double step = double(targetLength) / sourceLength;
    for (int i = 0; i < sourceLength; ++i) {
        const double begin = i * step;
        const double end = (i + 1) * step;
        Split& split = splits[std::size_t(i)];
        // The min keeps floating-point rounding at the far end from producing index targetLength.
        split.first = std::min(int(std::floor(begin)), targetLength - 1);
        const double border = split.first + 1.0;
        // The second test drops any share that would fall past the last target pixel.
        if (end > border && split.first + 1 < targetLength) {
            split.weight0 = float(border - begin);
            split.weight1 = float(end - border);
        } else {
            split.weight0 = float(end - begin);
        }
    }
    return splits;
}

// One source row averaged across into target columns, laid on white.
void reduceRow(const QRgb* pixels, const std::vector<Split>& columns, std::vector<float>& row)
{
    std::fill(row.begin(), row.end(), 0.0f);
    for (std::size_t x = 0; x < columns.size(); ++x) {
        const QRgb p = pixels[x];
        // With premultiplied colour, c + (255 − alpha) is the pixel composed over white, so a
        // fully transparent pixel becomes 255, 255, 255.
        const int white = 255 - qAlpha(p); // premultiplied colour over white
        const float r = float(qRed(p) + white), g = float(qGreen(p) + white),
                    b = float(qBlue(p) + white);
        const Split& s = columns[x];
        // The row holds three floats (r, g, b) per target column, so a straddling pixel also
        // writes the next column's three slots at at[3..5].
        float* at = &row[std::size_t(s.first) * 3];
        at[0] += r * s.weight0;
        at[1] += g * s.weight0;
        at[2] += b * s.weight0;
        if (s.weight1 > 0) {
            at[3] += r * s.weight1;
            at[4] += g * s.weight1;
            at[5] += b * s.weight1;
        }
    }
}

void addScaled(std::vector<float>& into, const std::vector<float>& row, float weight)
{
    for (std::size_t i = 0; i < into.size(); ++i)
        into[i] += row[i] * weight;
}

void storeRow(const std::vector<float>& sums, QImage& target, int y)
{
    auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
    // Sums are rounded to nearest and clamped, since float weights can carry them slightly past
    // 255.
    const auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
    for (int x = 0; x < target.width(); ++x) {
        const float* at = &sums[std::size_t(x) * 3];
        line[x] = qRgb(channel(at[0]), channel(at[1]), channel(at[2]));
    }
}

} // namespace

QImage shrinkOntoWhite(const QImage& source, QSize target)
{
    // An empty target gives a null result here, and a null source leaves the new, unfilled
    // target-sized image.
    QImage result(target, QImage::Format_RGB32);
    if (result.isNull() || source.isNull())
        return result;
    // The splits need step ≤ 1 on both axes, so enlarging on either side goes to Qt's smooth
    // scaling instead.
    if (target.width() > source.width() || target.height() > source.height())
        return source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    const std::vector<Split> columns = splitsFor(source.width(), target.width());
    const std::vector<Split> rows = splitsFor(source.height(), target.height());
    const std::size_t rowFloats = std::size_t(target.width()) * 3;
    // current accumulates target row currentRow, and next accumulates the row below, which
    // receives the weight1 share of source rows that straddle the border.
    std::vector<float> row(rowFloats), current(rowFloats), next(rowFloats);
    int currentRow = 0;
    for (int top = 0; top < source.height(); top += kBandRows) {
        const int count = std::min(kBandRows, source.height() - top);
        const QImage band = source.copy(0, top, source.width(), count)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < count; ++i) {
            const Split& split = rows[std::size_t(top + i)];
            // Source rows come in order, so split.first never decreases. Once it passes
            // currentRow, that row is complete. It is stored, then next becomes current and is
            // cleared. With step ≤ 1 this loop runs at most once per source row.
            while (split.first > currentRow) {
                storeRow(current, result, currentRow++);
                current.swap(next);
                std::fill(next.begin(), next.end(), 0.0f);
            }
            reduceRow(reinterpret_cast<const QRgb*>(band.constScanLine(i)), columns, row);
            addScaled(current, row, split.weight0);
            if (split.weight1 > 0)
                addScaled(next, row, split.weight1);
        }
    }
    // The last target row never sees a later source row that would trigger its store, so it is
    // written after the loop.
    storeRow(current, result, currentRow);
    return result;
}

QImage pictureForView(const QImage& picture, QSize size)
{
    // A picture already at the requested size is returned as it is.
    if (picture.isNull() || size.isEmpty() || picture.size() == size)
        return picture;
    const bool shrinking = size.width() <= picture.width() && size.height() <= picture.height();
    // Only opaque pictures are averaged onto white. Pictures with alpha go through Qt scaling so
    // their transparency survives.
    if (shrinking && !picture.hasAlphaChannel())
        return shrinkOntoWhite(picture, size);
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace scrivo
