// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/layoutplacement.h"

#include "ocr/core/layoutdocument.h"

#include <QRectF>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace scrivo
{
namespace
{

// A coordinate as a whole pixel; numbers no page has (the text is only
// parsed, not trusted) end at the edge of what an int holds.
int pixel(double value)
{
    // For example, 1e12 becomes 1000000000, and NaN or infinity becomes 0.
    constexpr double kFar = 1e9;
    return std::isfinite(value) ? int(std::clamp(value, -kFar, kFar)) : 0;
}

// Right and bottom are edges, not last pixels, so width() is right minus left: 40 minus 10 gives
// 30.
struct Edges {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Carries the placement and its transform's length scale. It holds a reference, so it must not
// outlive the placement it was made from.
class Mapper
{
public:
    explicit Mapper(const LayoutPlacement& placement)
        : m_placement(placement), m_scale(std::sqrt(std::abs(placement.toPicture.determinant())))
    {
    }

    const LayoutPlacement& placement() const { return m_placement; }
    double scale() const { return m_scale; }

    // Edges in pixels: x0, y0, x1, y1.
    Edges box(double x0, double y0, double x1, double y1) const
    {
        const QRectF box(QPointF(x0, y0), QPointF(x1, y1));
        const QRectF mapped =
            m_placement.mapBox ? m_placement.mapBox(box) : m_placement.toPicture.mapRect(box);
        // The 1e-6 slack keeps rounding noise from widening a box by a pixel: a left of 9.9999999
        // floors to 10, not 9, and a right of 40.0000001 ceils to 40, not 41.
        int left = pixel(std::floor(mapped.left() + 1e-6));
        int top = pixel(std::floor(mapped.top() + 1e-6));
        int right = pixel(std::ceil(mapped.right() - 1e-6));
        int bottom = pixel(std::ceil(mapped.bottom() - 1e-6));
        const QSize picture = m_placement.pictureSize;
        // With a known picture size, the edges are held inside it and right and bottom cannot fall
        // before left and top, so widths and heights are not negative.
        if (!picture.isEmpty()) {
            left = std::clamp(left, 0, picture.width());
            right = std::clamp(right, left, picture.width());
            top = std::clamp(top, 0, picture.height());
            bottom = std::clamp(bottom, top, picture.height());
        }
        return {left, top, right, bottom};
    }

private:
    const LayoutPlacement& m_placement;
    double m_scale;
};

// Empty or non-numeric text gives none.
std::optional<double> numberOf(QByteArrayView text)
{
    bool ok = false;
    const double value = QByteArray(text.data(), text.size()).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// One property of an hOCR title ("bbox 1 2 3 4", "x_size 40"), moved.
QByteArray placeProperty(QByteArrayView property, const Mapper& mapper)
{
    // Splits on single spaces, skipping empty pieces; the first piece is the name and every other
    // piece must be a number, or the property comes back unchanged.
    const QByteArrayView trimmed = property.trimmed();
    QList<QByteArrayView> parts;
    for (qsizetype at = 0; at < trimmed.size();) {
        const qsizetype space = trimmed.indexOf(' ', at);
        const qsizetype end = space < 0 ? trimmed.size() : space;
        if (end > at)
            parts.append(trimmed.sliced(at, end - at));
        at = end + 1;
    }
    if (parts.isEmpty())
        return property.toByteArray();
    std::vector<double> numbers;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const auto value = numberOf(parts.at(i));
        if (!value)
            return property.toByteArray();
        numbers.push_back(*value);
    }
    const QByteArrayView name = parts.first();
    // The blank after the previous property's semicolon stays.
    const QByteArray lead = property.first(trimmed.data() - property.data()).toByteArray();
    // A bbox is mapped as a box: "bbox 10 20 40 30" under a doubling becomes "bbox 20 40 80 60".
    if (name == "bbox" && numbers.size() == 4) {
        const Edges box = mapper.box(numbers[0], numbers[1], numbers[2], numbers[3]);
        return lead + "bbox " + QByteArray::number(box.left) + ' ' + QByteArray::number(box.top) +
               ' ' + QByteArray::number(box.right) + ' ' + QByteArray::number(box.bottom);
    }
    // Font measures scale by the length factor, with two decimals: "x_size 40" at scale 2 becomes
    // "x_size 80.00".
    if ((name == "x_size" || name == "x_descenders" || name == "x_ascenders") &&
        numbers.size() == 1)
        return lead + name.toByteArray() + ' ' +
               QByteArray::number(numbers[0] * mapper.scale(), 'f', 2);
    // The slope is kept as written and the offset is scaled and rounded: "baseline 0.01 -8" at
    // scale 2 becomes "baseline 0.01 -16".
    if (name == "baseline" && numbers.size() == 2)
        return lead + "baseline " + parts.at(1).toByteArray() + ' ' +
               QByteArray::number(pixel(std::round(numbers[1] * mapper.scale())));
    const int ppi = mapper.placement().ppi;
    // The scan resolution becomes the placement's ppi, and only when that ppi is known.
    if (name == "scan_res" && numbers.size() == 2 && ppi > 0)
        return lead + "scan_res " + QByteArray::number(ppi) + ' ' + QByteArray::number(ppi);
    return property.toByteArray();
}

// hOCR keeps a box and the line's measures in each element's title; a
// word's own text never changes.
QByteArray placeHocr(const QByteArray& text, const Mapper& mapper)
{
    // Copies the text through, rewriting each quoted title attribute property by property;
    // everything outside titles passes unchanged.
    QByteArray result;
    result.reserve(text.size() + text.size() / 8);
    qsizetype at = 0;
    for (;;) {
        const qsizetype title = text.indexOf("title=", at);
        // Stops when no title= is left or no character follows it to serve as a quote.
        if (title < 0 || title + 6 >= text.size())
            break;
        // An attribute of its own, after a blank: not the end of another
        // name.
        if (title == 0 || !std::isspace(static_cast<unsigned char>(text.at(title - 1)))) {
            // Copies up to and including the t, so the next search starts past this match.
            result += QByteArrayView(text).sliced(at, title + 1 - at);
            at = title + 1;
            continue;
        }
        const char quote = text.at(title + 6);
        const qsizetype open = title + 7;
        const qsizetype close = (quote == '\'' || quote == '"') ? text.indexOf(quote, open) : -1;
        // An unquoted or unclosed value is copied as is, and the search resumes after it.
        if (close < 0) {
            result += QByteArrayView(text).sliced(at, open - at);
            at = open;
            continue;
        }
        result += QByteArrayView(text).sliced(at, open - at);
        const QByteArrayView properties = QByteArrayView(text).sliced(open, close - open);
        qsizetype from = 0;
        for (;;) {
            const qsizetype semicolon = properties.indexOf(';', from);
            const qsizetype end = semicolon < 0 ? properties.size() : semicolon;
            // Each semicolon-separated property is placed on its own, with the semicolons kept
            // where they were.
            result += placeProperty(properties.sliced(from, end - from), mapper);
            if (semicolon < 0)
                break;
            result += ';';
            from = semicolon + 1;
        }
        at = close;
    }
    result += QByteArrayView(text).sliced(at);
    return result;
}

// Where an attribute's value lies inside a tag; empty when it is not there.
QByteArrayView valueOf(QByteArrayView tag, QByteArrayView name, qsizetype* start = nullptr)
{
    // A match counts only when whitespace precedes the name and =" follows it, so HPOS is not
    // found inside a longer name or a value; an unclosed value gives empty.
    for (qsizetype at = tag.indexOf(name); at >= 0; at = tag.indexOf(name, at + 1)) {
        const qsizetype open = at + name.size();
        const bool whole =
            at > 0 && (tag.at(at - 1) == ' ' || tag.at(at - 1) == '\t' || tag.at(at - 1) == '\n');
        if (!whole || open + 1 >= tag.size() || tag.at(open) != '=' || tag.at(open + 1) != '"')
            continue;
        const qsizetype close = tag.indexOf('"', open + 2);
        if (close < 0)
            return {};
        if (start)
            *start = open + 2;
        return tag.sliced(open + 2, close - open - 2);
    }
    return {};
}

// The tag with each named attribute's value replaced (those present).
QByteArray withValues(QByteArrayView tag, const std::vector<std::pair<QByteArrayView, int>>& values)
{
    struct Span {
        qsizetype start;
        qsizetype length;
        int value;
    };
    // Sorting by position lets one left-to-right pass splice in the new numbers; a span that
    // overlaps an earlier one is skipped, and absent attributes are not added.
    std::vector<Span> spans;
    for (const auto& [name, value] : values) {
        qsizetype start = 0;
        const QByteArrayView old = valueOf(tag, name, &start);
        if (!old.isNull())
            spans.push_back({start, old.size(), value});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    QByteArray result;
    qsizetype at = 0;
    for (const Span& span : spans) {
        if (span.start < at)
            continue;
        result += tag.sliced(at, span.start - at);
        result += QByteArray::number(span.value);
        at = span.start + span.length;
    }
    result += tag.sliced(at);
    return result;
}

// ALTO gives each element its place as HPOS, VPOS, WIDTH and HEIGHT (a space
// between words has no height), the page its size.
QByteArray placeAltoTag(QByteArrayView tag, const Mapper& mapper)
{
    const QSize picture = mapper.placement().pictureSize;
    // The name must end at position 5, so a longer tag name that begins with Page is treated as an
    // ordinary element.
    if (tag.startsWith("<Page") && tag.size() > 5 && (tag.at(5) == ' ' || tag.at(5) == '>')) {
        if (picture.isEmpty())
            return tag.toByteArray();
        // The page takes the picture's size; when no size is known the tag stays as written.
        return withValues(tag, {{"WIDTH", picture.width()}, {"HEIGHT", picture.height()}});
    }
    const auto x = numberOf(valueOf(tag, "HPOS"));
    const auto y = numberOf(valueOf(tag, "VPOS"));
    // An element without both positions is left unchanged.
    if (!x || !y)
        return tag.toByteArray();
    const double width = numberOf(valueOf(tag, "WIDTH")).value_or(0.0);
    const double height = numberOf(valueOf(tag, "HEIGHT")).value_or(0.0);
    // For example, HPOS 10, VPOS 20, WIDTH 30 and HEIGHT 5 under a doubling map to edges 20, 40,
    // 80, 50, written back as HPOS 20, VPOS 40, WIDTH 60, HEIGHT 10; a missing size counts as 0.
    const Edges box = mapper.box(*x, *y, *x + width, *y + height);
    return withValues(
        tag,
        {{"HPOS", box.left}, {"VPOS", box.top}, {"WIDTH", box.width()}, {"HEIGHT", box.height()}});
}

QByteArray placeAlto(const QByteArray& text, const Mapper& mapper)
{
    // Passes each tag from < to > through placeAltoTag and copies the text between tags; a < with
    // no > after it ends the scan, and the rest is copied unchanged.
    QByteArray result;
    result.reserve(text.size() + text.size() / 8);
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = text.indexOf('<', at);
        const qsizetype close = open < 0 ? -1 : text.indexOf('>', open);
        if (close < 0)
            break;
        result += QByteArrayView(text).sliced(at, open - at);
        result += placeAltoTag(QByteArrayView(text).sliced(open, close + 1 - open), mapper);
        at = close + 1;
    }
    result += QByteArrayView(text).sliced(at);
    return result;
}

} // namespace

QByteArray placeLayoutPage(LayoutFormat format, const QByteArray& pageText,
                           const LayoutPlacement& placement)
{
    // With neither a box mapping nor a resolution to set, the page comes back unchanged.
    if (!placement.movesBoxes() && placement.ppi <= 0)
        return pageText;
    const Mapper mapper(placement);
    return format == LayoutFormat::Hocr ? placeHocr(pageText, mapper) : placeAlto(pageText, mapper);
}

} // namespace scrivo
