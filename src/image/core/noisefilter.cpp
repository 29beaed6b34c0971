// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/core/bytevector.h"
#include "image/core/filters.h"
#include "image/core/rgbimage.h"

#include <algorithm>
#include <vector>

namespace scrivo
{

namespace
{

quint8 valueAt(std::vector<quint8>& values, std::size_t index)
{
    std::nth_element(values.begin(), values.begin() + qsizetype(index), values.end());
    return values[index];
}

// The median of one window clipped to the picture, channel by channel, with
// the upper middle value for an even count. Keeps its lists between calls.
class WindowMedian
{
public:
    QRgb at(const QImage& source, int x, int y, int radius);

private:
    std::vector<quint8> m_red, m_green, m_blue;
};

QRgb WindowMedian::at(const QImage& source, int x, int y, int radius)
{
    m_red.clear();
    m_green.clear();
    m_blue.clear();
    const int left = std::max(x - radius, 0), right = std::min(x + radius, source.width() - 1);
    const int top = std::max(y - radius, 0), bottom = std::min(y + radius, source.height() - 1);
    for (int wy = top; wy <= bottom; ++wy) {
        const QRgb* row = rgbRow(source, wy);
        for (int wx = left; wx <= right; ++wx) {
            m_red.push_back(quint8(qRed(row[wx])));
            m_green.push_back(quint8(qGreen(row[wx])));
            m_blue.push_back(quint8(qBlue(row[wx])));
        }
    }
    const std::size_t middle = m_red.size() / 2;
    return kOpaque | QRgb(valueAt(m_red, middle)) << 16 | QRgb(valueAt(m_green, middle)) << 8 |
           valueAt(m_blue, middle);
}

// The 3 × 3 median of the inner pixels, sixteen channel values at a time.
using namespace bytevector;
constexpr int kPixel = 4;

template <typename T> T middleOf(T a, T b, T c)
{
    return upper(lower(a, b), lower(upper(a, b), c));
}

struct SortedColumns {
    std::vector<quint8> low, middle, high;
};

// Sorts the vertical triple at byte i of the three rows.
template <typename T> void sortColumn(const quint8* const rows[3], SortedColumns& columns, int i)
{
    const T a = load<T>(rows[0] + i), b = load<T>(rows[1] + i), c = load<T>(rows[2] + i);
    const T ab = lower(a, b), ba = upper(a, b);
    const T top = upper(ab, c);
    store(columns.low.data() + i, lower(ab, c));
    store(columns.middle.data() + i, lower(ba, top));
    store(columns.high.data() + i, upper(ba, top));
}

// With the three columns of a window sorted, its median is the median of the
// largest low, the middle middle and the smallest high.
template <typename T> void combineColumns(const SortedColumns& columns, quint8* out, int i)
{
    const auto at = [i](const std::vector<quint8>& values, int offset) {
        return load<T>(values.data() + i + offset);
    };
    const T low =
        upper(upper(at(columns.low, -kPixel), at(columns.low, 0)), at(columns.low, kPixel));
    const T high =
        lower(lower(at(columns.high, -kPixel), at(columns.high, 0)), at(columns.high, kPixel));
    const T middle =
        middleOf(at(columns.middle, -kPixel), at(columns.middle, 0), at(columns.middle, kPixel));
    store(out + i, middleOf(low, middle, high));
}

// Pixels 1 .. W − 2 of an inner row; bytes counts the whole row.
void medianInnerRow(const quint8* const rows[3], quint8* out, int bytes, SortedColumns& columns)
{
    forEachByte(0, bytes, [&]<typename T>(int i) { sortColumn<T>(rows, columns, i); });
    forEachByte(kPixel, bytes - kPixel,
                [&]<typename T>(int i) { combineColumns<T>(columns, out, i); });
}

void median3x3(const QImage& source, QImage& result)
{
    const int width = source.width(), height = source.height();
    WindowMedian window;
    const auto clipped = [&](int x, int y) { rgbRow(result, y)[x] = window.at(source, x, y, 1); };
    if (width < 3 || height < 3) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                clipped(x, y);
        return;
    }

    const int bytes = width * kPixel;
    SortedColumns columns{std::vector<quint8>(bytes), std::vector<quint8>(bytes),
                          std::vector<quint8>(bytes)};
    for (int y = 1; y + 1 < height; ++y) {
        const quint8* const rows[3] = {source.constScanLine(y - 1), source.constScanLine(y),
                                       source.constScanLine(y + 1)};
        medianInnerRow(rows, reinterpret_cast<quint8*>(rgbRow(result, y)), bytes, columns);
        clipped(0, y);
        clipped(width - 1, y);
    }
    for (int x = 0; x < width; ++x) {
        clipped(x, 0);
        clipped(x, height - 1);
    }
}

} // namespace

QImage ReduceImageNoise(const QImage& image, int radius)
{
    const QImage source = toOpaqueRgb32(image);
    if (source.isNull() || radius <= 0)
        return source;
    // A window wider than the picture holds the same pixels as one just as
    // wide; bounding the radius keeps the coordinates in range.
    radius = std::min(radius, std::max(source.width(), source.height()));
    QImage result = makeRgb32Image(source.width(), source.height());
    if (radius == 1) {
        median3x3(source, result);
        return result;
    }
    WindowMedian window;
    for (int y = 0; y < source.height(); ++y) {
        QRgb* out = rgbRow(result, y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = window.at(source, x, y, radius);
    }
    return result;
}

} // namespace scrivo
