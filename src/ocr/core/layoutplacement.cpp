// SPDX-License-Identifier: GPL-3.0-or-later
#include "ocr/core/layoutplacement.h"

#include "ocr/core/layoutdocument.h"

#include <QByteArrayList>
#include <QRectF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>

namespace scrivo
{
namespace
{

// A coordinate as a whole pixel; numbers no page has (the text is only
// parsed, not trusted) end at the edge of what an int holds.
int pixel(double value)
{
    constexpr double kFar = 1e9;
    return std::isfinite(value) ? int(std::clamp(value, -kFar, kFar)) : 0;
}

struct Mapper {
    const LayoutPlacement& placement;
    QSize picture; // the picture the boxes are kept in; empty: unbounded
    double scale = 1.0;

    explicit Mapper(const LayoutPlacement& p) : placement(p), picture(p.pictureSize)
    {
        scale = std::sqrt(std::abs(p.toPicture.determinant()));
    }

    struct Edges {
        int left, top, right, bottom;
        int width() const { return right - left; }
        int height() const { return bottom - top; }
    };

    // Edges in pixels: x0, y0, x1, y1.
    Edges box(double x0, double y0, double x1, double y1) const
    {
        const QRectF mapped = placement.toPicture.mapRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
        int left = pixel(std::floor(mapped.left() + 1e-6));
        int top = pixel(std::floor(mapped.top() + 1e-6));
        int right = pixel(std::ceil(mapped.right() - 1e-6));
        int bottom = pixel(std::ceil(mapped.bottom() - 1e-6));
        if (!picture.isEmpty()) {
            left = std::clamp(left, 0, picture.width());
            right = std::clamp(right, left, picture.width());
            top = std::clamp(top, 0, picture.height());
            bottom = std::clamp(bottom, top, picture.height());
        }
        return {left, top, right, bottom};
    }

    QByteArray length(double value) const { return QByteArray::number(value * scale, 'f', 2); }
};

QByteArray number(int value)
{
    return QByteArray::number(value);
}

using Replace = std::function<QByteArray(const QRegularExpressionMatch&)>;

QByteArray replaceAll(const QByteArray& text, const QRegularExpression& pattern,
                      const Replace& replacement)
{
    const QString source = QString::fromUtf8(text);
    QString result;
    result.reserve(source.size());
    qsizetype at = 0;
    for (auto it = pattern.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(source).mid(at, match.capturedStart() - at);
        result += QString::fromUtf8(replacement(match));
        at = match.capturedEnd();
    }
    result += QStringView(source).mid(at);
    return result.toUtf8();
}

double numberAt(const QRegularExpressionMatch& match, int group)
{
    return match.captured(group).toDouble();
}

// hOCR keeps a box and the line's measures in each element's title.
QByteArray placeHocrTitle(const QString& title, const Mapper& mapper)
{
    static const QRegularExpression property(QStringLiteral(
        R"(\b(?:bbox (\d+) (\d+) (\d+) (\d+)|(x_size|x_descenders|x_ascenders) ([0-9.]+)|)"
        R"(baseline (-?[0-9.]+) (-?[0-9.]+)|scan_res (\d+) (\d+)))"));
    return replaceAll(
        title.toUtf8(), property, [&mapper](const QRegularExpressionMatch& m) -> QByteArray {
            if (m.capturedLength(1) > 0) {
                const auto box =
                    mapper.box(numberAt(m, 1), numberAt(m, 2), numberAt(m, 3), numberAt(m, 4));
                return "bbox " + number(box.left) + ' ' + number(box.top) + ' ' +
                       number(box.right) + ' ' + number(box.bottom);
            }
            if (m.capturedLength(5) > 0)
                return m.captured(5).toUtf8() + ' ' + mapper.length(numberAt(m, 6));
            if (m.capturedLength(7) > 0)
                return "baseline " + m.captured(7).toUtf8() + ' ' +
                       QByteArray::number(pixel(std::round(numberAt(m, 8) * mapper.scale)));
            const int ppi = mapper.placement.ppi;
            return ppi > 0 ? "scan_res " + number(ppi) + ' ' + number(ppi) : m.captured(0).toUtf8();
        });
}

// Only the titles: a word's own text never changes.
QByteArray placeHocr(const QByteArray& text, const Mapper& mapper)
{
    static const QRegularExpression title(QStringLiteral(R"(\btitle=(['"])(.*?)\1)"));
    return replaceAll(text, title, [&mapper](const QRegularExpressionMatch& m) -> QByteArray {
        const QByteArray quote = m.captured(1).toUtf8();
        return "title=" + quote + placeHocrTitle(m.captured(2), mapper) + quote;
    });
}

QByteArray attribute(const QString& tag, const char* name)
{
    static const QString form = QStringLiteral(R"re(\b%1="(-?[0-9.]+)")re");
    const QRegularExpression pattern(form.arg(QLatin1String(name)));
    const QRegularExpressionMatch match = pattern.match(tag);
    return match.hasMatch() ? match.captured(1).toUtf8() : QByteArray();
}

QString withAttribute(QString tag, const char* name, int value)
{
    const QRegularExpression pattern(
        QStringLiteral(R"(\b%1="-?[0-9.]+")").arg(QLatin1String(name)));
    return tag.replace(pattern, QStringLiteral("%1=\"%2\"").arg(QLatin1String(name)).arg(value));
}

// ALTO gives each element its place as HPOS, VPOS, WIDTH and HEIGHT (a space
// between words has no height), the page its size.
QByteArray placeAlto(const QByteArray& text, const Mapper& mapper)
{
    static const QRegularExpression element(QStringLiteral(R"(<(Page|[A-Za-z]+)\b[^<>]*>)"));
    return replaceAll(text, element, [&mapper](const QRegularExpressionMatch& m) -> QByteArray {
        QString tag = m.captured(0);
        const QSize picture = mapper.placement.pictureSize;
        if (m.captured(1) == QLatin1String("Page")) {
            if (!picture.isEmpty()) {
                tag = withAttribute(tag, "WIDTH", picture.width());
                tag = withAttribute(tag, "HEIGHT", picture.height());
            }
            return tag.toUtf8();
        }
        const QByteArray x = attribute(tag, "HPOS");
        const QByteArray y = attribute(tag, "VPOS");
        if (x.isEmpty() || y.isEmpty())
            return tag.toUtf8();
        const double left = x.toDouble();
        const double top = y.toDouble();
        const double width = attribute(tag, "WIDTH").toDouble();
        const double height = attribute(tag, "HEIGHT").toDouble();
        const auto box = mapper.box(left, top, left + width, top + height);
        tag = withAttribute(tag, "HPOS", box.left);
        tag = withAttribute(tag, "VPOS", box.top);
        tag = withAttribute(tag, "WIDTH", box.width());
        return withAttribute(tag, "HEIGHT", box.height()).toUtf8();
    });
}

} // namespace

QByteArray placeLayoutPage(LayoutFormat format, const QByteArray& pageText,
                           const LayoutPlacement& placement)
{
    if (!placement.movesBoxes() && placement.ppi <= 0)
        return pageText;
    const Mapper mapper(placement);
    return format == LayoutFormat::Hocr ? placeHocr(pageText, mapper) : placeAlto(pageText, mapper);
}

} // namespace scrivo
