// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/recognisedpage.h"
#include "text/core/doubtfulwords.h"

#include <QImage>
#include <QObject>
#include <optional>
#include <vector>

class QsciScintilla;

namespace scrivo
{

// A marked word and the picture its box is in: the whole page the view
// shows, or (a batch's pages) only the word's surroundings, kept packed
// until the word is shown.
struct DoubtfulWord {
    RecognisedWord word;
    QImage picture;
    QByteArray packedPicture;

    bool onWholePage() const { return packedPicture.isEmpty(); }
};

// The engine's doubtful words in an editor: a box of their own (distinct
// from the spelling underline) whose indicator value names the word, so the
// mark moves with the text edited before it. Editing the word itself
// (typing inside or against it, deleting any of it) takes its mark away.
class DoubtfulMarks : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIndicator = 22;

    explicit DoubtfulMarks(QsciScintilla* editor);

    // Marks the words under threshold, words placed by their line and column
    // (UTF-16 units) in the run's text, whose first line is the editor's line
    // firstLine; earlier marks stay (a batch adds page after page). A word
    // whose text is not found at its place is left out. Returns how many
    // were marked. picture: the picture the boxes are in.
    int mark(const std::vector<RecognisedWord>& words, const QImage& picture, int firstLine,
             float threshold);
    // The same for words that come with their own surroundings (all marked).
    int mark(const std::vector<DoubtfulWordCrop>& words, int firstLine);
    void clear();
    // How many marks are in the text now.
    int count() const;

    // Selects the next marked word after the selection (the first one again
    // after the last) and answers it; none when no word is marked.
    std::optional<DoubtfulWord> next();
    // The marked word at an editor position.
    std::optional<DoubtfulWord> wordAt(long position) const;

private:
    void modified(int position, int type, const char* text, int length);
    void clearRunAt(long position);
    long runStartFrom(long position) const;
    long valueAt(long position) const;
    long placeOf(const RecognisedWord& word, int firstLine) const;
    bool markOne(DoubtfulWord word, int firstLine);

    QsciScintilla* m_editor;
    std::vector<DoubtfulWord> m_words;
};

} // namespace scrivo
