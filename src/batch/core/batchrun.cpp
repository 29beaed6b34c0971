// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/core/batchrun.h"

#include "common/core/textfile.h"

#include <algorithm>

namespace scrivo
{

// Each queue entry gets an empty text slot up front, so setText can fill any entry in any order.
BatchRun::BatchRun(QStringList queue) : m_queue(std::move(queue)), m_texts(m_queue.size()) {}

std::optional<int> BatchRun::takeNext()
{
    if (!hasNext())
        return std::nullopt;
    // Hands out the current index, then moves past it: a fresh run of three gives 0, 1, 2, then
    // nothing.
    return m_next++;
}

void BatchRun::setText(int index, const QString& text)
{
    if (index < 0 || index >= size())
        return;
    Text& kept = m_texts[std::size_t(index)];
    kept.text = trimControl(text);
    qsizetype start = 0;
    // Counts the leading characters at code 32 or below in the delivered text. The loop runs only
    // when the kept text is non-empty, so a blank text keeps a lead of 0 lines and 0 columns.
    while (!kept.text.isEmpty() && text.at(start).unicode() <= 32)
        ++start;
    const QStringView lead = QStringView(text).left(start);
    kept.leadLines = int(lead.count(u'\n'));
    // Columns are the characters after the last LF of the lead: for the lead "\n\n  ", leadLines
    // is 2, lastIndexOf gives 1 and leadColumns is 4 - 2 = 2.
    kept.leadColumns = int(lead.size() - (lead.lastIndexOf(u'\n') + 1));
}

QString BatchRun::joinedText(int from, int to) const
{
    // The editor's own line break: LF.
    static const QString kBreak = QStringLiteral("\n");
    // A negative `to` means the end, and a larger one is cut to the size. A negative `from` starts
    // at 0.
    const int end = to < 0 ? size() : std::min(to, size());
    QString joined;
    for (std::size_t index = std::size_t(std::max(0, from)); index < std::size_t(end); ++index) {
        const QString& text = m_texts[index].text;
        if (text.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += kBreak + kBreak + kBreak;
        joined += text + kBreak;
    }
    return joined;
}

std::optional<BatchRun::Place> BatchRun::placeInJoined(int index, Place place, int from) const
{
    if (index < from || index >= size())
        return std::nullopt;
    const Text& page = m_texts[std::size_t(index)];
    const int line = place.line - page.leadLines;
    if (page.text.isEmpty() || line < 0 || line > page.text.count(u'\n'))
        return std::nullopt;
    // Each earlier text takes its lines and the three empty ones after it.
    int first = 0;
    for (int earlier = std::max(0, from); earlier < index; ++earlier) {
        const QString& text = m_texts[std::size_t(earlier)].text;
        if (!text.isEmpty())
            first += int(text.count(u'\n')) + 4;
    }
    // Only the first kept line lost columns to trimming. A column inside that lost lead is clamped
    // to 0 below.
    const int column = line == 0 ? place.column - page.leadColumns : place.column;
    return Place{first + line, std::max(0, column)};
}

} // namespace scrivo
