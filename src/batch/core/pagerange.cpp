// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/pagerange.h"

#include "common/core/translation.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace scrivo
{
namespace
{

// More digits than any page count has: refused before they can overflow.
constexpr int kMaxDigits = 9;

// An inclusive span of 1-based pages; "7" is {7, 7}.
struct Span {
    int first = 0;
    int last = 0;
};

QString notARange(const QString& item)
{
    return FormatText(
        TranslateText(QStringLiteral("\"%s\" is not a page range. Write pages like this: 1-3, 7")),
        {item});
}

std::optional<int> pageNumber(const QString& text)
{
    const QString digits = text.trimmed();
    // Empty text refuses items like "3-" and the empty one in "1,,3". Nine digits at most fit in
    // an int, so toInt cannot overflow.
    if (digits.isEmpty() || digits.size() > kMaxDigits)
        return std::nullopt;
    // Only ASCII digits count; signs and other digit forms are refused.
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return digits.toInt();
}

// One item: "7" or "2-5"; the error is set when it is refused.
std::optional<Span> parseItem(const QString& item, int pageCount, QString* error)
{
    QString text = item.trimmed();
    text.replace(QChar(0x2013), u'-');
    // "2-5" splits into two ends and "7" into one. "1-2-3" gives three, so first stays empty and
    // the item is refused. "-5" fails on its empty first end.
    const QStringList ends = text.split(u'-');
    std::optional<int> first = ends.size() <= 2 ? pageNumber(ends.first()) : std::nullopt;
    // A single number is both ends of its span.
    std::optional<int> last = ends.size() == 2 ? pageNumber(ends.last()) : first;
    if (!first || !last) {
        *error = notARange(item.trimmed());
        return std::nullopt;
    }
    // Only the first failing check sets the message. The error is empty on entry, because each
    // earlier item that failed returned at once.
    if (*first == 0 || *last == 0)
        *error = TranslateText(QStringLiteral("Page numbers start at 1."));
    else if (*last < *first)
        *error = FormatText(TranslateText(QStringLiteral("The range %s runs backwards.")),
                            {item.trimmed()});
    else if (*last > pageCount)
        *error = FormatText(TranslateText(QStringLiteral("Page %s is beyond the last page (%s).")),
                            {QString::number(*last), QString::number(pageCount)});
    if (!error->isEmpty())
        return std::nullopt;
    return Span{*first, *last};
}

} // namespace

PageSelection parsePageRange(const QString& text, int pageCount)
{
    PageSelection selection;
    // A negative count acts as 0. Blank text then selects no pages and still has no error.
    pageCount = std::max(pageCount, 0);
    if (text.trimmed().isEmpty()) {
        for (int page = 1; page <= pageCount; ++page)
            selection.pages.push_back(page);
        return selection;
    }
    // Indexed by page number, with slot 0 unused. Overlapping items mark the same slot, so each
    // page comes out once.
    std::vector<bool> chosen(size_t(pageCount) + 1, false);
    for (const QString& item : text.split(u',')) {
        const std::optional<Span> span = parseItem(item, pageCount, &selection.error);
        // One bad item refuses the whole text, and the pages come back empty.
        if (!span)
            return {{}, selection.error};
        std::fill(chosen.begin() + span->first, chosen.begin() + span->last + 1, true);
    }
    // Reading the marks in order gives document order: "5-6, 1-3, 2" over 7 pages gives 1, 2, 3,
    // 5, 6.
    for (int page = 1; page <= pageCount; ++page)
        if (chosen[size_t(page)])
            selection.pages.push_back(page);
    return selection;
}

} // namespace scrivo
