// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/doubtfulmarks.h"

#include "text/core/doubtfulwords.h"
#include "text/ui/editorbytes.h"

#include <QColor>
#include <Qsci/qsciscintilla.h>
#include <cstdlib>

namespace scrivo
{
namespace
{

// Indicator values carry the word's number; Scintilla keeps 24 bits of it.
constexpr std::size_t kMaxMarks = 0xFFFFFF;

// Characters that continue a word: letters, digits, combining marks, and the straight or
// typographic apostrophe. Typing "'s" against a marked word therefore counts as editing it.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'\'' || c == QChar(0x2019);
}

// Where text is in line: at column when it is there, else its occurrence
// nearest to column; -1 when the line does not hold it.
qsizetype findNear(const QString& line, const QString& text, int column)
{
    // Example: with line "the cat" and text "cat", column 4 matches at once; with column 0 the
    // scan finds 4, the only occurrence. On a tie the earlier occurrence is kept, because only a
    // strictly nearer one replaces best.
    if (QStringView(line).mid(column, text.size()) == text)
        return column;
    qsizetype best = -1;
    for (qsizetype at = line.indexOf(text); at >= 0; at = line.indexOf(text, at + 1)) {
        if (best < 0 || std::abs(at - column) < std::abs(best - column))
            best = at;
    }
    return best;
}

} // namespace

// Sets the indicator's look once (a translucent orange box drawn under the text), then follows
// every document change through SCN_MODIFIED so that edits can drop marks.
DoubtfulMarks::DoubtfulMarks(QsciScintilla* editor) : QObject(editor), m_editor(editor)
{
    m_editor->SendScintilla(QsciScintilla::SCI_INDICSETSTYLE, kIndicator,
                            QsciScintilla::INDIC_STRAIGHTBOX);
    m_editor->SendScintilla(QsciScintilla::SCI_INDICSETFORE, kIndicator, QColor(255, 144, 0));
    m_editor->SendScintilla(QsciScintilla::SCI_INDICSETALPHA, kIndicator, 70);
    m_editor->SendScintilla(QsciScintilla::SCI_INDICSETOUTLINEALPHA, kIndicator, 160);
    m_editor->SendScintilla(QsciScintilla::SCI_INDICSETUNDER, kIndicator, true);
    connect(m_editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char* text, int length, int, int, int, int, int,
                   int) { modified(position, type, text, length); });
}

int DoubtfulMarks::mark(const std::vector<RecognisedWord>& words, const QImage& picture,
                        int firstLine, float threshold)
{
    int marked = 0;
    // doubtfulWordIndexes picks the words under threshold. Each one is stored with the whole
    // picture and no packed bytes, so onWholePage holds for it.
    for (std::size_t index : doubtfulWordIndexes(words, threshold))
        marked += markOne({words[index], picture, {}}, firstLine) ? 1 : 0;
    return marked;
}

int DoubtfulMarks::mark(const std::vector<DoubtfulWordCrop>& words, int firstLine)
{
    int marked = 0;
    for (const DoubtfulWordCrop& crop : words)
        marked += markOne({crop.word, QImage(), crop.picture}, firstLine) ? 1 : 0;
    return marked;
}

bool DoubtfulMarks::markOne(DoubtfulWord word, int firstLine)
{
    // A further mark would need a number the indicator value cannot hold, so it is refused and not
    // counted.
    if (m_words.size() >= kMaxMarks)
        return false;
    const long start = placeOf(word.word, firstLine);
    if (start < 0)
        return false;
    // Scintilla positions are bytes, so the mark's length is the word's UTF-8 size; for example
    // "né" is 3 bytes.
    const long length = word.word.text.toUtf8().size();
    m_words.push_back(std::move(word));
    m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kIndicator);
    // The value is the word's 1-based index in m_words, so 0 always means unmarked; wordAt
    // subtracts 1 to get the index.
    m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORVALUE, long(m_words.size()));
    m_editor->SendScintilla(QsciScintilla::SCI_INDICATORFILLRANGE, start, length);
    return true;
}

long DoubtfulMarks::placeOf(const RecognisedWord& word, int firstLine) const
{
    const long line = long(firstLine) + word.line;
    if (word.line < 0 || word.column < 0 || line >= m_editor->lines())
        return -1;
    const long lineStart = m_editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    const QString text = editorText(*m_editor, lineStart, nextLineStart(*m_editor, line));
    const qsizetype at = findNear(text, word.text, word.column);
    // Empty text is rejected after the search because findNear answers the column for it, and an
    // empty mark would fill no bytes.
    if (at < 0 || word.text.isEmpty())
        return -1;
    // The column and findNear work in UTF-16 units, so the offset is turned into bytes by encoding
    // the text before the word.
    return lineStart + QStringView(text).left(at).toUtf8().size();
}

void DoubtfulMarks::clear()
{
    m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kIndicator);
    // The indicator is cleared over the whole text before the list is emptied; otherwise old
    // values would name the words marked next.
    m_editor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, 0, m_editor->length());
    m_words.clear();
}

long DoubtfulMarks::valueAt(long position) const
{
    return m_editor->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, kIndicator, position);
}

// Counts runs by jumping from the end of one run to the start of the next. The guard against marks
// exceeding length stops a walk that does not advance.
int DoubtfulMarks::count() const
{
    int marks = 0;
    const long length = m_editor->length();
    for (long position = runStartFrom(0); position >= 0;) {
        ++marks;
        position = runStartFrom(
            m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kIndicator, position));
        if (marks > length)
            break;
    }
    return marks;
}

// The start of the first mark at or after position; -1 when none.
long DoubtfulMarks::runStartFrom(long position) const
{
    // From an unmarked position, SCI_INDICATOREND gives where the unmarked stretch ends, which is
    // the next mark's start; reaching the text's end means no mark follows.
    const long length = m_editor->length();
    if (position >= length)
        return -1;
    if (valueAt(position))
        return position;
    const long next =
        m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kIndicator, position);
    return next > position && next < length ? next : -1;
}

void DoubtfulMarks::clearRunAt(long position)
{
    // The whole run around position is cleared, not just one byte, so the word loses its entire
    // mark in one step.
    if (position < 0 || !valueAt(position))
        return;
    const long start =
        m_editor->SendScintilla(QsciScintilla::SCI_INDICATORSTART, kIndicator, position);
    const long end = m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kIndicator, position);
    m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kIndicator);
    m_editor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, start, end - start);
}

void DoubtfulMarks::modified(int position, int type, const char* text, int length)
{
    // This runs before the bytes go, while their marks can still be found. A run that starts
    // before position but covers it is also caught, because runStartFrom answers position itself
    // when that byte is marked.
    if (type & QsciScintilla::SC_MOD_BEFOREDELETE) {
        // Any part of a word deleted: the word is being edited.
        for (long at = runStartFrom(position); at >= 0 && at < position + length;) {
            const long end =
                m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kIndicator, at);
            clearRunAt(at);
            at = runStartFrom(end);
        }
        return;
    }
    if (!(type & QsciScintilla::SC_MOD_INSERTTEXT) || !text || length <= 0)
        return;
    // The neighbouring values are read first, and the inserted range is then cleared in case it
    // took on the mark around it.
    const long before = position > 0 ? valueAt(position - 1) : 0;
    const long after = valueAt(position + length);
    m_editor->SendScintilla(QsciScintilla::SCI_SETINDICATORCURRENT, kIndicator);
    m_editor->SendScintilla(QsciScintilla::SCI_INDICATORCLEARRANGE, position, length);
    const QString inserted = QString::fromUtf8(text, length);
    // When the same value lies on both sides, the text was typed inside one word, which always
    // ends that mark. At a word's edge the mark ends only for a word character: typing "x" right
    // after a marked "cat" clears it, while typing a space leaves it.
    const bool inside = before && before == after;
    if (before && (inside || isWordChar(inserted.front())))
        clearRunAt(position - 1);
    if (after && (inside || isWordChar(inserted.back())))
        clearRunAt(position + length);
}

std::optional<DoubtfulWord> DoubtfulMarks::wordAt(long position) const
{
    // Values outside 1 to m_words.size() are treated as no word.
    const long value = position >= 0 ? valueAt(position) : 0;
    if (value <= 0 || std::size_t(value) > m_words.size())
        return std::nullopt;
    DoubtfulWord word = m_words[std::size_t(value) - 1];
    // A packed crop is decoded as PNG on each call; the stored word keeps only its bytes.
    if (!word.onWholePage())
        word.picture = QImage::fromData(word.packedPicture, "PNG");
    return word;
}

std::optional<DoubtfulWord> DoubtfulMarks::next()
{
    const long selectionStart = m_editor->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long caret = m_editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // Example: with the caret at a mark's start and nothing selected, that mark is chosen again.
    // With the caret inside the mark, or the mark selected, the search starts past the mark's end.
    long from = selectionStart;
    // The word selected last time, or the one the caret is in, is done.
    if (valueAt(selectionStart) &&
        (caret != selectionStart ||
         m_editor->SendScintilla(QsciScintilla::SCI_INDICATORSTART, kIndicator, caret) < caret))
        from = m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kIndicator, selectionStart);
    long start = runStartFrom(from);
    if (start < 0)
        start = runStartFrom(0);
    if (start < 0)
        return std::nullopt;
    const long end = m_editor->SendScintilla(QsciScintilla::SCI_INDICATOREND, kIndicator, start);
    m_editor->SendScintilla(QsciScintilla::SCI_SETSEL, start, end);
    m_editor->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
    return wordAt(start);
}

} // namespace scrivo
