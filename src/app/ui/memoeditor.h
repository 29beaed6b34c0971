// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/core/recognisedpage.h"
#include "text/core/doubtfulwords.h"
#include "text/core/textrecord.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <Qsci/qsciscintilla.h>
#include <functional>
#include <vector>

class QMenu;

namespace scrivo
{

class DoubtfulMarks;
struct DoubtfulWord;
class SpellHighlighter;
class SpellingMenu;
class WordPreview;

// The plain-text editor of the recognised text: no margins, long lines
// wrapped at word ends (setWrapMode(WrapNone) turns that off), no folding; Tab moves the focus; a
// new line keeps the indentation above; dragged text is moved; Alt-drag selects a column; Home goes
// to column 0; End goes to the end of the line's text before the end of the line; Backspace in
// leading white space unindents. Files dropped on it are not text: they are handed on as
// filesDropped. Misspelt words are underlined (spelling()); the engine's doubtful words have a mark
// of their own, and nextDoubtfulWord walks through them with the picture beside the word.
class MemoEditor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit MemoEditor(QWidget* parent = nullptr);
    ~MemoEditor() override;

    // The popup menu; the spelling items are put at its top.
    void setContextMenu(QMenu* menu);

    SpellHighlighter& spelling() { return *m_spelling; }
    DoubtfulMarks& doubtfulMarks() { return *m_doubtful; }
    WordPreview& wordPreview() { return *m_preview; }

    // A run's words have landed (after its text): marks those the engine
    // read with a confidence under threshold. firstLine is the editor line
    // the run's text starts at (a batch adds page after page); picture is
    // the picture the words' boxes are in. Marks of earlier pages stay;
    // replaceText and clearDoubtfulWords remove them. Returns how many words
    // were marked.
    int markDoubtfulWords(const std::vector<RecognisedWord>& words, const QImage& picture,
                          int firstLine = 0, float threshold = kDoubtfulConfidence);
    // Selects the next doubtful word after the selection (after the last, the
    // first) and shows the picture around it beside it; false when none is
    // marked.
    // Marks words that come with their own surroundings (a batch's pages).
    int markDoubtfulWords(const std::vector<DoubtfulWordCrop>& words, int firstLine);
    bool nextDoubtfulWord();
    void clearDoubtfulWords();

    // Replaces the whole text with a run's text, as one edit that Ctrl+Z
    // takes back, and puts the caret on the first line.
    void replaceText(const QString& text);
    // Adds a run's text after the text there (three empty lines between
    // them) as one edit that Ctrl+Z takes back; answers the line the added
    // text starts at.
    int appendText(const QString& text);

    // Which of the text is a run's and which the user's, and what was saved.
    TextRecord& record() { return m_record; }
    const TextRecord& record() const { return m_record; }
    // Before a run replaces the text: true when it may (no unsaved edits, or
    // the user saved or discarded them), false when the user keeps them. The
    // question is the one setReplacingQuestion gave (none: true).
    bool confirmReplacingEdits();
    void setReplacingQuestion(std::function<bool()> question);

signals:
    // Local files dropped on the editor, as the drop named them.
    void filesDropped(const QList<QUrl>& urls);
    // nextDoubtfulWord selected a word; box: its place on the picture.
    void doubtfulWordShown(const QRect& box);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void moveToLineTextEnd(bool extendSelection);
    void moveToLineStart(bool extendSelection);
    void showPreview(const DoubtfulWord& word);
    void hidePreviewOffLine(int line);

    QMenu* m_contextMenu = nullptr;
    SpellHighlighter* m_spelling;
    DoubtfulMarks* m_doubtful;
    WordPreview* m_preview;
    QPointer<SpellingMenu> m_spellingMenu;
    int m_previewLine = -1;
    TextRecord m_record;
    std::function<bool()> m_replacingQuestion;
};

} // namespace scrivo
