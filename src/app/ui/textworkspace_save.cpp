// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the recognised text and asking before it would be lost.
#include "app/core/settingkeys.h"
#include "app/core/startup.h"
#include "app/ui/commandbutton.h"
#include "app/ui/memoeditor.h"
#include "app/ui/textworkspace.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "common/ui/buttonmenu.h"
#include "text/ui/textcommands.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>

namespace scrivo
{

// Made hidden; the currentChanged connection below then shows it only while onTextPage() is true.
void TextWorkspace::createSaveCommands(QWidget* window)
{
    // The button shows on the TEXT tab only.
    ButtonSave = commandButton(window, QStringLiteral("ButtonSave"),
                               TranslateText(QStringLiteral("Save")), QStringLiteral("save48"));
    ButtonSave->setVisible(false);
    PopupMenuSave = new QMenu(window);
    PopupMenuSave->setObjectName(QStringLiteral("PopupMenuSave"));
    // A click only opens the button's menu. The save itself comes from the menu's items.
    connect(ButtonSave, &QToolButton::clicked, this,
            [this] { ShowButtonMenu(ButtonSave, PopupMenuSave); });
    connect(m_pages, &QTabWidget::currentChanged, this,
            [this] { ButtonSave->setVisible(onTextPage()); });

    const QString text = TranslateText(QStringLiteral("Save as Text File..."));
    const QString pdf = TranslateText(QStringLiteral("Save as PDF File..."));
    const QString word = TranslateText(QStringLiteral("Save as Word Document..."));
    // The button's items go in text, PDF, Word order, because connectSaveCommands wires them by
    // index.
    m_buttonSaveItems = {
        addItem(PopupMenuSave, QStringLiteral("SaveasText1"), text, QStringLiteral("text")),
        addItem(PopupMenuSave, QStringLiteral("SaveasPDF1"), pdf, QStringLiteral("pdf48")),
        addItem(PopupMenuSave, QStringLiteral("SaveasDOC1"), word, QStringLiteral("word48"))};
    // With a null menu these items belong to no menu yet. fileSaveItems() hands them out for the
    // File menu.
    SaveasText2 = addItem(nullptr, QStringLiteral("SaveasText2"), text, QStringLiteral("text"));
    SaveasPDF2 = addItem(nullptr, QStringLiteral("SaveasPDF2"), pdf, QStringLiteral("pdf48"));
    SaveasDOC2 = addItem(nullptr, QStringLiteral("SaveasDOC2"), word, QStringLiteral("word48"));
    // Both lists start out disabled. Only the File menu's three items are switched by
    // setSaveEnabled.
    setSaveEnabled(false);
    // The Save button's items and the File menu's run the same commands.
    connectSaveCommands(m_buttonSaveItems);
    connectSaveCommands(fileSaveItems());
    // Ctrl+S is the text's, whatever was saved last: a key does what the
    // item it shows on says.
    SaveasText2->setShortcut(QKeySequence::Save);
    // The editor asks this before a run replaces its text, so a run can be stopped by a Cancel.
    Memo1->setReplacingQuestion([this] { return confirmReplacingEdits(); });
}

void TextWorkspace::connectSaveCommands(const QList<QAction*>& items)
{
    // items[0], [1] and [2] must be the text, PDF and Word commands. Every command ends in
    // textSaved, which ignores an empty (cancelled) path.
    connect(items[0], &QAction::triggered, this,
            [this] { textSaved(SaveasText1Click(m_window, Memo1, saveSuggestion())); });
    connect(items[1], &QAction::triggered, this, [this] {
        textSaved(SaveasPDF1Click(m_window, Memo1, m_context.titleText, documentTitle(),
                                  saveSuggestion()));
    });
    connect(items[2], &QAction::triggered, this,
            [this] { textSaved(SaveasDOC1Click(m_window, Memo1, saveSuggestion())); });
}

void TextWorkspace::setSaveEnabled(bool enabled)
{
    // Only the File menu's items are switched; the button's items in m_buttonSaveItems keep their
    // state.
    for (QAction* item : fileSaveItems())
        item->setEnabled(enabled);
}

// The dialogs open where the user last opened or saved a file, with the
// source's name.
SaveSuggestion TextWorkspace::saveSuggestion() const
{
    // A remembered folder that is gone falls back to kInitialDir, the folder textSaved records
    // after each save.
    QString folder = m_folders.lastSaveFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = m_context.settingsValue(settings::kInitialDir);
    // completeBaseName drops only the last suffix, so "scan.page.png" proposes "scan.page". An
    // empty source path proposes no name.
    return {folder, QFileInfo(m_hooks.sourcePath()).completeBaseName()};
}

QString TextWorkspace::documentTitle() const
{
    // Unlike the save name, the title keeps the extension: "scan.png" stays "scan.png".
    return QFileInfo(m_hooks.sourcePath()).fileName();
}

void TextWorkspace::textSaved(const QString& path)
{
    // An empty path means the dialog was cancelled, so the record and the folder stay as they
    // were.
    if (path.isEmpty())
        return;
    // The text as it is now counts as saved, so hasUnsavedText is false until the text changes.
    Memo1->record().saved(Memo1->text());
    // The next dialog opens in the folder of the file just written.
    m_context.setSettingsValue(settings::kInitialDir, QFileInfo(path).absolutePath());
}

bool TextWorkspace::hasUnsavedText() const
{
    return Memo1->record().isUnsaved(Memo1->text());
}

bool TextWorkspace::confirmLeavingText()
{
    const QString text = Memo1->text();
    // Once the user agreed to lose this exact text, there is no second question. A text edited
    // since then differs from m_letGoText and is asked about again.
    if (!hasUnsavedText() || m_letGoText == text)
        return true;
    if (!answerSaveChanges())
        return false;
    // The text is remembered only after a yes, so after a Cancel the next close asks again.
    m_letGoText = text;
    return true;
}

bool TextWorkspace::confirmReplacingEdits()
{
    // hasEdits counts only changes made after a run delivered the text. An untouched recognised
    // text is replaced without a question.
    return !Memo1->record().hasEdits(Memo1->text()) || answerSaveChanges();
}

bool TextWorkspace::answerSaveChanges()
{
    // Discard and Cancel answer at once; Save falls through to the text save below.
    switch (askSaveChanges(m_window)) {
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        return false;
    case SaveChangesAnswer::Save:
        break;
    }
    try {
        // The Save answer always writes a text file, whatever format was saved before.
        textSaved(SaveasText1Click(m_window, Memo1, saveSuggestion()));
    } catch (const ScrivoError& error) {
        // The text stays, and so does the window.
        QMessageBox::critical(m_window, TranslateText(QStringLiteral("ERROR")), error.message());
        return false;
    }
    // A cancelled save dialog leaves the text unsaved, so this is false and the text stays.
    return !hasUnsavedText();
}

} // namespace scrivo
