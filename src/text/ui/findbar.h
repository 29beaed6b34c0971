// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/ui/editorsearch.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

namespace scrivo
{

// The non-modal find and replace bar under the editor (objectName
// "FindBar"): the text to find (`EditFind`), "Match Case" (`CheckMatchCase`),
// "Whole Word" (`CheckWholeWord`), "Find Next" (`ButtonFindNext`), and in
// replace mode a second row with the replacement (`EditReplace`), "Replace"
// (`ButtonReplace`) and "Replace All" (`ButtonReplaceAll`). Enter finds the
// next match, Shift+Enter the one before; Escape closes the bar and gives
// the editor the focus back. `LabelFindResult` says when nothing was found
// and how many were replaced.
class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(QsciScintilla* memo, QWidget* parent = nullptr);

    // Shows the bar with the editor's one-line selection as the text to
    // find, and puts the focus on it.
    void showFind();
    void showReplace();

    void findNext(bool forward = true);
    void replaceNext();
    void replaceAll();
    void closeBar();
    // What the bar says about the last search ("Not found", "Replaced: 3").
    QString resultText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createFindRow();
    QWidget* createReplaceRow();
    void open(bool replacing);
    FindOptions options() const;
    void tell(const QString& text);

    QsciScintilla* m_memo;
    EditorSearch m_search;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QWidget* m_replaceRow = nullptr;
    QLabel* m_result = nullptr;
};

} // namespace scrivo
