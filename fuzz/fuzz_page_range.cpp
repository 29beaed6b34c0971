// SPDX-License-Identifier: GPL-3.0-or-later
// A batch row's page range as the user types it ("1-3, 7").
#include "batch/core/pagerange.h"
#include "support/fuzzsupport.h"

#include <QStringList>
#include <algorithm>

using namespace scrivo;

namespace
{

// Every page a valid text names, read plainly: each item one number or two
// joined by a hyphen (or an en dash).
bool namedPlainly(const QString& text, int page)
{
    for (QString item : text.split(u',')) {
        item.replace(QChar(0x2013), u'-');
        const QStringList ends = item.split(u'-');
        const int first = ends.first().trimmed().toInt();
        const int last = ends.last().trimmed().toInt();
        if (page >= first && page <= last)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const int pageCount = input.byte() * 4 + input.below(4);
    const QString text = QString::fromUtf8(input.rest());
    const PageSelection selection = parsePageRange(text, pageCount);

    if (!selection.valid()) {
        FUZZ_CHECK(selection.pages.empty(), text);
        return 0;
    }
    FUZZ_CHECK(std::is_sorted(selection.pages.begin(), selection.pages.end()) &&
                   std::adjacent_find(selection.pages.begin(), selection.pages.end()) ==
                       selection.pages.end(),
               text);
    for (int page : selection.pages)
        FUZZ_CHECK(page >= 1 && page <= pageCount, text);
    if (text.trimmed().isEmpty()) {
        FUZZ_CHECK(int(selection.pages.size()) == pageCount, text);
        return 0;
    }
    FUZZ_CHECK(!selection.pages.empty(), text);
    for (int page = 1; page <= pageCount; ++page) {
        const bool chosen =
            std::binary_search(selection.pages.begin(), selection.pages.end(), page);
        FUZZ_CHECK(chosen == namedPlainly(text, page), text);
    }
    return 0;
}
