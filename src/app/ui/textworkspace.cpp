// SPDX-License-Identifier: GPL-3.0-or-later
// The recognised text's editor with its find bar, popup menu, Edit menu and
// spelling. The save commands are in textworkspace_save.cpp.
#include "app/ui/textworkspace.h"

#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/memoeditor.h"
#include "common/ui/themeicons.h"
#include "common/core/translation.h"
#include "text/core/personalwords.h"
#include "text/core/spellinglanguages.h"
#include "text/ui/doubtfulmarks.h"
#include "text/ui/editorcommands.h"
#include "text/ui/findbar.h"
#include "text/ui/memotext.h"
#include "text/ui/spellhighlighter.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace scrivo
{
namespace
{

QString doubtfulWordStatus(const RecognisedWord& word)
{
    if (word.confidence < kDoubtfulConfidence)
        return FormatText(TranslateText(QStringLiteral(
                              "Doubtful word (shaded orange): the engine read it with %s %% "
                              "confidence. F8: the next one.")),
                          {QString::number(qRound(word.confidence))});
    return TranslateText(QStringLiteral("Doubtful word (shaded orange): its letters and marks "
                                        "rarely make a word. F8: the next one."));
}

} // namespace

TextWorkspace::TextWorkspace(AppContext& context, SaveFolderMemory& folders, QTabWidget* pages,
                             QWidget* page, QWidget* window, Hooks hooks)
    : QObject(window), m_context(context), m_folders(folders), m_pages(pages), m_page(page),
      m_window(window), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("TextWorkspace"));
    createEditor(page);
    createEditMenu(window);
    createPopupMenu(window);
    createSaveCommands(window);
    createSpelling();
}

QAction* TextWorkspace::addItem(QMenu* menu, const QString& name, const QString& caption,
                                const QString& imageName)
{
    auto* item = new QAction(caption, menu ? static_cast<QObject*>(menu) : this);
    item->setObjectName(name);
    if (!imageName.isEmpty())
        item->setIcon(themeIcon(imageName));
    if (menu)
        menu->addAction(item);
    return item;
}

void TextWorkspace::createEditor(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = new MemoEditor(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    layout->addWidget(Memo1);
    m_findBar = new FindBar(Memo1, page);
    layout->addWidget(m_findBar);
}

bool TextWorkspace::onTextPage() const
{
    return m_pages->currentWidget() == m_page;
}

bool TextWorkspace::textPageShown() const
{
    return m_pages->isTabVisible(m_pages->indexOf(m_page));
}

void TextWorkspace::createEditMenu(QWidget* window)
{
    m_editMenu = new QMenu(TranslateText(QStringLiteral("Edit")), window);
    m_editMenu->setObjectName(QStringLiteral("Edit1"));
    // The editor takes these keys itself while it has the focus; the items
    // serve the rest of the TEXT tab and show the keys.
    Undo1 = addItem(m_editMenu, QStringLiteral("Undo1"), TranslateText(QStringLiteral("Undo")));
    Undo1->setShortcut(QKeySequence::Undo);
    connect(Undo1, &QAction::triggered, this, [this] {
        if (onTextPage())
            Memo1->undo();
    });
    Redo1 = addItem(m_editMenu, QStringLiteral("Redo1"), TranslateText(QStringLiteral("Redo")));
    Redo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(Redo1, &QAction::triggered, this, [this] {
        if (onTextPage())
            Memo1->redo();
    });
    m_editMenu->addSeparator();
    Find1 = addItem(m_editMenu, QStringLiteral("Find1"), TranslateText(QStringLiteral("Find...")));
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(Find1, &QAction::triggered, this, [this] { showFindBar(false); });
    Replace1 = addItem(m_editMenu, QStringLiteral("Replace1"),
                       TranslateText(QStringLiteral("Replace...")));
    Replace1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(Replace1, &QAction::triggered, this, [this] { showFindBar(true); });
    m_editMenu->addSeparator();
    // One item for the Edit menu and the editor's popup menu, so F8 has a
    // single owner.
    NextDoubtfulWord1 = addItem(m_editMenu, QStringLiteral("NextDoubtfulWord1"),
                                TranslateText(QStringLiteral("Next Doubtful Word")));
    NextDoubtfulWord1->setShortcut(QKeySequence(Qt::Key_F8));
    connect(NextDoubtfulWord1, &QAction::triggered, this, &TextWorkspace::showNextDoubtfulWord);
    connect(m_editMenu, &QMenu::aboutToShow, this, &TextWorkspace::refreshEditItems);
    connect(m_editMenu, &QMenu::aboutToHide, this, &TextWorkspace::enableEditItems);
}

void TextWorkspace::createPopupMenu(QWidget* window)
{
    PopupMenu1 = new QMenu(window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Undo and Redo head the editor's popup menu.
    PopupMenu1->addActions({Undo1, Redo1});
    PopupMenu1->addSeparator();
    connect(addItem(PopupMenu1, QStringLiteral("Search1"), TranslateText(QStringLiteral("Search"))),
            &QAction::triggered, this, [this] { Search1Click(Memo1); });
    PopupMenu1->addSeparator();
    const auto command = [this](const QString& name, const QString& caption,
                                void (*run)(QsciScintilla*)) {
        connect(addItem(PopupMenu1, name, caption), &QAction::triggered, Memo1,
                [memo = Memo1, run] { run(memo); });
    };
    command(QStringLiteral("Cut1"), TranslateText(QStringLiteral("Cut")), &Cut1Click);
    command(QStringLiteral("Copy1"), TranslateText(QStringLiteral("Copy")), &Copy1Click);
    command(QStringLiteral("Paste1"), TranslateText(QStringLiteral("Paste")), &Paste1Click);
    command(QStringLiteral("Delete1"), TranslateText(QStringLiteral("Delete")), &Delete1Click);
    PopupMenu1->addSeparator();
    command(QStringLiteral("SelectAll1"), TranslateText(QStringLiteral("Select All")),
            &SelectAll1Click);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(NextDoubtfulWord1);
    PopupMenu1->addSeparator();
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TextWorkspace::refreshEditItems);
    connect(PopupMenu1, &QMenu::aboutToHide, this, &TextWorkspace::enableEditItems);
    Memo1->setContextMenu(PopupMenu1);
}

// While a menu is open its items say what can be done; closed, every item
// stays enabled so that its key works once there is something to do.
void TextWorkspace::refreshEditItems()
{
    Undo1->setEnabled(onTextPage() && Memo1->isUndoAvailable());
    Redo1->setEnabled(onTextPage() && Memo1->isRedoAvailable());
    Find1->setEnabled(textPageShown());
    Replace1->setEnabled(textPageShown());
}

void TextWorkspace::enableEditItems()
{
    for (QAction* item : {Undo1, Redo1, Find1, Replace1})
        item->setEnabled(true);
}

// The text is searched where it is shown: on the TEXT tab, once a run has
// shown it.
void TextWorkspace::showFindBar(bool replacing)
{
    if (!textPageShown())
        return;
    m_pages->setCurrentWidget(m_page);
    if (replacing)
        m_findBar->showReplace();
    else
        m_findBar->showFind();
}

// Two kinds of marks share the editor: the status bar says which kind F8
// walks through, and what the other kind is when only that one is there.
void TextWorkspace::showNextDoubtfulWord()
{
    if (Memo1->nextDoubtfulWord()) {
        const long start = Memo1->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        if (const auto word = Memo1->doubtfulMarks().wordAt(start))
            m_hooks.showStatus(doubtfulWordStatus(word->word));
        return;
    }
    QString status = TranslateText(QStringLiteral("No doubtful words are marked."));
    if (Memo1->spelling().hasUnderlines())
        status += u' ' + TranslateText(QStringLiteral(
                             "The red wavy underlines are spelling: words the dictionary does "
                             "not know. Right-click one for suggestions."));
    m_hooks.showStatus(status);
}

// Dictionaries come from the data folder's "dictionaries" folder first, so a
// portable copy can carry its own; the personal word list lives beside the
// settings. The dictionaries follow the recognition language; English takes
// American and British forms, the system's variant leading.
void TextWorkspace::createSpelling()
{
    SpellHighlighter& spelling = Memo1->spelling();
    spelling.configure(dictionaryFolders(m_context.dataFolder),
                       personalWordsPath(m_context.dataFolder));
    spelling.setEnglishSpelling(englishSpellingForLocale(QLocale::system().name()));
    connect(&spelling, &SpellHighlighter::dictionaryMissing, this,
            &TextWorkspace::tellMissingDictionaries);
    CheckSpelling1 = addItem(nullptr, QStringLiteral("CheckSpelling1"),
                             TranslateText(QStringLiteral("Check Spelling")));
    CheckSpelling1->setCheckable(true);
    CheckSpelling1->setChecked(
        settings::isNotOff(m_context.settingsValue(settings::kCheckSpelling)));
    spelling.setEnabled(CheckSpelling1->isChecked());
    connect(CheckSpelling1, &QAction::triggered, this, [this](bool checked) {
        Memo1->spelling().setEnabled(checked);
        m_context.setSettingsValue(settings::kCheckSpelling, settings::onOff(checked));
    });
}

void TextWorkspace::tellMissingDictionaries(const QStringList& packages)
{
    QStringList untold;
    for (const QString& package : packages) {
        if (!m_toldDictionaryPackages.contains(package))
            untold << package;
    }
    if (untold.isEmpty())
        return;
    m_toldDictionaryPackages << untold;
    m_hooks.showStatus(FormatText(
        TranslateText(QStringLiteral("No spelling dictionary for this language: install %s")),
        {untold.join(QStringLiteral(", "))}));
}

void TextWorkspace::setText(const QString& text)
{
    rememberLineBreak(Memo1, text);
    Memo1->replaceText(text);
}

} // namespace scrivo
