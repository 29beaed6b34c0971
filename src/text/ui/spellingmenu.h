// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QsciScintilla;

namespace scrivo
{

class SpellHighlighter;

// The spelling part of the editor's popup menu, at its top: up to eight
// suggestions for the underlined word under the pointer, "Add to
// Dictionary" and "Ignore All", hidden when the pointer is on no such word;
// and, while English is checked, the "English Spelling" submenu: American
// and British, American, or British.
class SpellingMenu : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSuggestions = 8;

    SpellingMenu(QsciScintilla* editor, SpellHighlighter& spelling, QMenu* menu);

    // Fills the items for the word at an editor position.
    void prepare(long position);

private:
    void replaceWord(const QString& replacement);
    void setVisible(bool visible);
    void createEnglishMenu(QMenu* menu, QAction* before);
    void showEnglishChoice();

    QsciScintilla* m_editor;
    SpellHighlighter& m_spelling;
    QList<QAction*> m_suggestions;
    QAction* m_noSuggestions;
    QAction* m_add;
    QAction* m_ignore;
    QAction* m_separator;
    QAction* m_englishItem = nullptr;
    QAction* m_bothEnglish = nullptr;
    QAction* m_americanEnglish = nullptr;
    QAction* m_britishEnglish = nullptr;
    QString m_word;
    long m_start = 0;
    long m_end = 0;
};

} // namespace scrivo
