// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/spellingmenu.h"

#include "common/core/translation.h"
#include "text/ui/spellhighlighter.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <Qsci/qsciscintilla.h>

namespace scrivo
{

// Builds every spelling item once and inserts each before the menu's first existing action, so the
// spelling part leads the menu in creation order: suggestion slots, "(No Suggestions)", Add,
// Ignore, the English submenu, then the separator.
SpellingMenu::SpellingMenu(QsciScintilla* editor, SpellHighlighter& spelling, QMenu* menu)
    : QObject(menu), m_editor(editor), m_spelling(spelling)
{
    // For an empty menu value(0) gives nullptr, and inserting before nullptr appends, so the items
    // then simply fill the menu.
    QAction* first = menu->actions().value(0);
    const auto item = [menu, first](const QString& name, const QString& caption) {
        auto* action = new QAction(caption, menu);
        action->setObjectName(name);
        menu->insertAction(first, action);
        return action;
    };
    // The slots are made once and filled by prepare; a triggered slot replaces the word with its
    // data, not its caption, because the caption has each '&' doubled.
    for (int i = 1; i <= kSuggestions; ++i) {
        QAction* suggestion = item(QStringLiteral("SpellingSuggestion%1").arg(i), QString());
        connect(suggestion, &QAction::triggered, this,
                [this, suggestion] { replaceWord(suggestion->data().toString()); });
        m_suggestions << suggestion;
    }
    m_noSuggestions =
        item(QStringLiteral("NoSuggestions1"), TranslateText(QStringLiteral("(No Suggestions)")));
    // A label only: it can never be triggered.
    m_noSuggestions->setEnabled(false);
    m_add = item(QStringLiteral("AddToDictionary1"),
                 TranslateText(QStringLiteral("Add to Dictionary")));
    // m_word is read when the item is triggered, so it acts on the word of the last prepare.
    connect(m_add, &QAction::triggered, this, [this] { m_spelling.addToDictionary(m_word); });
    m_ignore = item(QStringLiteral("IgnoreAll1"), TranslateText(QStringLiteral("Ignore All")));
    connect(m_ignore, &QAction::triggered, this, [this] { m_spelling.ignoreAll(m_word); });
    createEnglishMenu(menu, first);
    m_separator = menu->insertSeparator(first);
    // Everything starts hidden until prepare finds a word; this must come after createEnglishMenu
    // and insertSeparator, since setVisible uses m_englishItem and m_separator.
    setVisible(false);
}

// Three checkable choices in one exclusive action group; each holds a function that turns the
// current setting into the new one, and the capture-free lambdas passed below convert to such
// function pointers.
void SpellingMenu::createEnglishMenu(QMenu* menu, QAction* before)
{
    auto* english = new QMenu(TranslateText(QStringLiteral("English Spelling")), menu);
    english->setObjectName(QStringLiteral("EnglishSpelling1"));
    m_englishItem = menu->insertMenu(before, english);
    auto* group = new QActionGroup(english);
    const auto choice = [&](const QString& name, const QString& caption,
                            EnglishSpelling (*spelling)(EnglishSpelling)) {
        auto* item = english->addAction(caption);
        item->setObjectName(name);
        item->setCheckable(true);
        group->addAction(item);
        // The function pointer is copied into the slot; the reference captures of the choice
        // lambda are used only while createEnglishMenu runs.
        connect(item, &QAction::triggered, this, [this, spelling] {
            m_spelling.setEnglishSpelling(spelling(m_spelling.englishSpelling()));
        });
        return item;
    };
    // Both variants keep the variant that leads (the locale's).
    m_bothEnglish =
        choice(QStringLiteral("EnglishBoth1"),
               TranslateText(QStringLiteral("American and British")), [](EnglishSpelling now) {
                   // For example {British, false} becomes {British, true}, keeping British as the
                   // lead.
                   return EnglishSpelling{now.lead, true};
               });
    m_americanEnglish = choice(QStringLiteral("EnglishAmerican1"),
                               TranslateText(QStringLiteral("American")), [](EnglishSpelling) {
                                   return EnglishSpelling{EnglishVariant::American, false};
                               });
    m_britishEnglish = choice(QStringLiteral("EnglishBritish1"),
                              TranslateText(QStringLiteral("British")), [](EnglishSpelling) {
                                  return EnglishSpelling{EnglishVariant::British, false};
                              });
}

void SpellingMenu::showEnglishChoice()
{
    const EnglishSpelling english = m_spelling.englishSpelling();
    // Overrides what setVisible set: the submenu shows whenever checking is on and English is
    // checked, even with no misspelt word under the pointer.
    m_englishItem->setVisible(m_spelling.isEnabled() && m_spelling.checksEnglish());
    // The separator is kept whenever anything of the spelling part is shown above it.
    m_separator->setVisible(!m_word.isEmpty() || m_englishItem->isVisible());
    m_bothEnglish->setChecked(english.bothVariants);
    // At most one choice is checked: "both" alone when bothVariants is set, otherwise the one
    // matching the lead.
    m_americanEnglish->setChecked(!english.bothVariants &&
                                  english.lead == EnglishVariant::American);
    m_britishEnglish->setChecked(!english.bothVariants && english.lead == EnglishVariant::British);
}

void SpellingMenu::prepare(long position)
{
    // When checking is off, m_start and m_end keep their earlier values, but no item that uses
    // them is shown.
    m_word =
        m_spelling.isEnabled() ? m_spelling.misspeltWordAt(position, &m_start, &m_end) : QString();
    setVisible(!m_word.isEmpty());
    // Must follow setVisible, which it partly corrects for the submenu and separator.
    showEnglishChoice();
    if (m_word.isEmpty())
        return;
    const QStringList suggestions = m_spelling.suggestions(m_word);
    for (int i = 0; i < kSuggestions; ++i) {
        QAction* item = m_suggestions[i];
        // With three suggestions, slots 0 to 2 show and slots 3 to 7 are hidden; value(i) gives an
        // empty string past the end.
        item->setVisible(i < suggestions.size());
        const QString text = suggestions.value(i);
        item->setData(text);
        // A suggestion holding "&" must not turn into a shortcut letter.
        item->setText(QString(text).replace(u'&', QStringLiteral("&&")));
    }
    m_noSuggestions->setVisible(suggestions.isEmpty());
}

void SpellingMenu::setVisible(bool visible)
{
    for (QAction* item : std::as_const(m_suggestions))
        item->setVisible(visible);
    for (QAction* item : {m_noSuggestions, m_add, m_ignore, m_separator})
        item->setVisible(visible);
    m_englishItem->setVisible(visible && m_spelling.checksEnglish());
}

void SpellingMenu::replaceWord(const QString& replacement)
{
    // Empty data comes only from an unfilled slot; a read-only editor is left unchanged.
    if (replacement.isEmpty() || m_editor->isReadOnly())
        return;
    const QByteArray bytes = replacement.toUtf8();
    m_editor->SendScintilla(QsciScintilla::SCI_SETTARGETRANGE, m_start, m_end);
    // Scintilla's target replacement takes a length in bytes, so the UTF-8 size is passed, not the
    // QString length; the range is the one found by the last prepare.
    m_editor->SendScintilla(QsciScintilla::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

} // namespace scrivo
