// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace scrivo
{

// One batch run over a queue of page pictures. Each page's text is kept by
// its place in the queue, so pages may be read in any order (or several at
// once) and still come out in queue order.
class BatchRun
{
public:
    explicit BatchRun(QStringList queue = {});

    const QStringList& queue() const { return m_queue; }
    int size() const { return int(m_queue.size()); }
    // Entries handed out so far (started, skipped or cancelled).
    int started() const { return m_next; }
    bool hasNext() const { return m_next < size(); }

    // The queue index of the next page to read; empty when all are out.
    std::optional<int> takeNext();
    // Hands out nothing more: the pages not yet started leave no text.
    void skipRest() { m_next = size(); }
    // The text one page delivered; blank texts leave no trace.
    void setText(int index, const QString& text);

    // The page texts in queue order from entry `from` up to (not including)
    // `to`, three empty lines between non-empty texts and a line break after
    // the last one; empty when none was read.
    QString joinedText(int from = 0, int to = -1) const;

    // Where a place in the text page `index` delivered (line and column as
    // the engine gave them) lies in joinedText(from); none when it was
    // trimmed away or lies before `from`.
    struct Place {
        int line = 0;
        int column = 0;
    };
    std::optional<Place> placeInJoined(int index, Place place, int from = 0) const;

private:
    QStringList m_queue;
    // Each text as kept, and what trimming took from its start: whole lines,
    // then columns of the first line kept.
    struct Text {
        QString text;
        int leadLines = 0;
        int leadColumns = 0;
    };
    std::vector<Text> m_texts;
    int m_next = 0;
};

} // namespace scrivo
