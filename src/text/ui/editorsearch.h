// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QsciScintilla;

namespace scrivo
{

struct FindOptions {
    bool matchCase = false;
    // Only whole words: the match has no letter, digit or "_" on either side.
    bool wholeWord = false;
};

// Find and replace in the editor, through the editor's own search. A match
// is shown by selecting it (and scrolling to it). Searches go round the end
// of the text; an empty text to find finds nothing.
class EditorSearch
{
public:
    explicit EditorSearch(QsciScintilla* memo) : m_memo(memo) {}

    // Selects the next match after the selection (forward) or the one
    // before it; false, with the selection kept, when there is none.
    bool findNext(const QString& text, FindOptions options, bool forward = true);
    // Replaces the selection when it is a match of text, then selects the
    // next match. Without a selected match only finds the next one. False
    // when no match is left.
    bool replaceNext(const QString& text, const QString& replacement, FindOptions options);
    // Replaces every match as one edit that one undo takes back; the
    // number replaced.
    int replaceAll(const QString& text, const QString& replacement, FindOptions options);

private:
    // The match of text inside [from, to) (searching backwards when from >
    // to): its range in bytes, or false.
    bool searchRange(const QByteArray& text, FindOptions options, long from, long to, long& start,
                     long& end) const;
    bool selectionIsMatch(const QByteArray& text, FindOptions options) const;

    QsciScintilla* m_memo;
};

} // namespace scrivo
