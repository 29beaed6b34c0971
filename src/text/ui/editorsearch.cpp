// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/editorsearch.h"

#include <Qsci/qsciscintilla.h>

namespace scrivo
{
namespace
{

// Scintilla search flags: neither option gives 0, a plain case-insensitive substring search; the
// two options combine by OR.
int searchFlags(FindOptions options)
{
    return (options.matchCase ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
           (options.wholeWord ? QsciScintillaBase::SCFIND_WHOLEWORD : 0);
}

} // namespace

// Works through Scintilla's target. Flags and range are set first because SCI_SEARCHINTARGET reads
// both. A match moves the target onto the matched bytes, which are then read back, and replaceAll
// relies on the target being left there.
bool EditorSearch::searchRange(const QByteArray& text, FindOptions options, long from, long to,
                               long& start, long& end) const
{
    m_memo->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, searchFlags(options));
    m_memo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, from, to);
    const long found =
        m_memo->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                              static_cast<unsigned long>(text.size()), text.constData());
    if (found < 0)
        return false;
    start = m_memo->SendScintilla(QsciScintillaBase::SCI_GETTARGETSTART);
    end = m_memo->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
    return true;
}

bool EditorSearch::findNext(const QString& text, FindOptions options, bool forward)
{
    // Scintilla positions are bytes, so the text is searched as UTF-8.
    const QByteArray needle = text.toUtf8();
    if (needle.isEmpty())
        return false;
    const long length = m_memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Forward starts at the selection's end, so the selected match itself is passed over. Example:
    // in "abab" with 2 to 4 selected, the range 4 to 4 finds nothing and the wrap over 0 to 4
    // finds 0 to 2.
    const long selStart = m_memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long selEnd = m_memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    long start = 0;
    long end = 0;
    // Backward ranges run from their end to their start. Going round takes
    // the whole text, so a match around the caret is found too.
    const bool found = forward ? searchRange(needle, options, selEnd, length, start, end) ||
                                     searchRange(needle, options, 0, length, start, end)
                               : searchRange(needle, options, selStart, 0, start, end) ||
                                     searchRange(needle, options, length, 0, start, end);
    if (found)
        m_memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
    return found;
}

bool EditorSearch::selectionIsMatch(const QByteArray& text, FindOptions options) const
{
    // The match must equal the selection exactly: with "abc" selected and text "ab", the match 0
    // to 2 falls short of the selection's end, so it does not count.
    const long selStart = m_memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long selEnd = m_memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    long start = 0;
    long end = 0;
    // Whole-word matching looks at the characters around the selection, so
    // the search runs over the selection itself within the whole text.
    return selStart != selEnd && searchRange(text, options, selStart, selEnd, start, end) &&
           start == selStart && end == selEnd;
}

bool EditorSearch::replaceNext(const QString& text, const QString& replacement, FindOptions options)
{
    const QByteArray needle = text.toUtf8();
    // A read-only editor gets no replacement, and replaceNext does not even search in one.
    if (needle.isEmpty() || m_memo->isReadOnly())
        return false;
    if (selectionIsMatch(needle, options)) {
        const QByteArray with = replacement.toUtf8();
        // The target is taken from the selection so that SCI_REPLACETARGET writes over the
        // selected match. The caret then moves to the replacement's end, so findNext searches from
        // there.
        m_memo->SendScintilla(QsciScintillaBase::SCI_TARGETFROMSELECTION);
        m_memo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                              static_cast<unsigned long>(with.size()), with.constData());
        const long after = m_memo->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
        m_memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, after, after);
    }
    return findNext(text, options, true);
}

int EditorSearch::replaceAll(const QString& text, const QString& replacement, FindOptions options)
{
    const QByteArray needle = text.toUtf8();
    if (needle.isEmpty() || m_memo->isReadOnly())
        return 0;
    const QByteArray with = replacement.toUtf8();
    int count = 0;
    // Starts at 0 whatever the selection, and passes through the text once without going round.
    long from = 0;
    long start = 0;
    long end = 0;
    m_memo->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    // The length is read again on every pass because replacements change it. Example: replacing
    // "a" with "aa" in "aa" replaces at 0 (from becomes 2, text "aaa"), then at 2 (from becomes 4,
    // text "aaaa"), then finds nothing; count is 2.
    while (searchRange(needle, options, from,
                       m_memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH), start, end)) {
        // SCI_REPLACETARGET writes over the match that searchRange left as the target, and the
        // target end then lies at the replacement's end.
        m_memo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                              static_cast<unsigned long>(with.size()), with.constData());
        // Past the replacement, so a replacement that holds the text is not
        // searched again.
        from = m_memo->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
        ++count;
    }
    m_memo->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    return count;
}

} // namespace scrivo
