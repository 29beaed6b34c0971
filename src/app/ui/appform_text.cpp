// SPDX-License-Identifier: GPL-3.0-or-later
// The text output commands: saving the recognised text and asking before it
// would be lost. The editor's context menu runs text/ui's editor commands
// directly (appform_menus.cpp).
#include "app/core/settingkeys.h"
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "common/core/error.h"
#include "common/core/translation.h"
#include "text/ui/editorcommands.h"
#include "text/ui/memotext.h"
#include "text/ui/textcommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>

namespace scrivo
{

void TAppForm::connectSaveCommands(const QList<QAction*>& popupItems,
                                   const QList<QAction*>& fileItems)
{
    // The Save button's items and the File menu's run the same commands.
    for (const QList<QAction*>& items : {popupItems, fileItems}) {
        connect(items[0], &QAction::triggered, this,
                [this] { textSaved(SaveasText1Click(this, Memo1, saveSuggestion())); });
        connect(items[1], &QAction::triggered, this, [this] {
            textSaved(SaveasPDF1Click(this, Memo1, m_context->titleText, documentTitle(),
                                      saveSuggestion()));
        });
        connect(items[2], &QAction::triggered, this,
                [this] { textSaved(SaveasDOC1Click(this, Memo1, saveSuggestion())); });
    }
}

// The dialogs open where the user last opened or saved a file, with the
// source's name.
// The folder of the last save; before any, the folder last opened from.
SaveSuggestion TAppForm::saveSuggestion() const
{
    QString folder = lastSaveFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = m_context->settingsValue(settings::kInitialDir);
    return {folder, QFileInfo(m_sourcePath).completeBaseName()};
}

QString TAppForm::documentTitle() const
{
    return QFileInfo(m_sourcePath).fileName();
}

void TAppForm::textSaved(const QString& path)
{
    if (path.isEmpty())
        return;
    m_savedText = Memo1->text();
    m_context->setSettingsValue(settings::kInitialDir, QFileInfo(path).absolutePath());
}

bool TAppForm::hasUnsavedText() const
{
    const QString text = Memo1->text();
    return !text.trimmed().isEmpty() && text != m_savedText;
}

bool TAppForm::confirmLeavingText()
{
    if (!hasUnsavedText())
        return true;
    switch (askSaveChanges(this)) {
    case SaveChangesAnswer::Discard:
        return true;
    case SaveChangesAnswer::Cancel:
        return false;
    case SaveChangesAnswer::Save:
        break;
    }
    try {
        textSaved(SaveasText1Click(this, Memo1, saveSuggestion()));
    } catch (const ScrivoError& error) {
        // The text stays, and so does the window.
        QMessageBox::critical(this, TranslateText(QStringLiteral("ERROR")), error.message());
        return false;
    }
    return !hasUnsavedText();
}

void TAppForm::closeEvent(QCloseEvent* event)
{
    if (!confirmLeavingText()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TAppForm::connectSearchCommand(QAction* search)
{
    connect(search, &QAction::triggered, this, [this] { Search1Click(Memo1); });
}

void TAppForm::setMemoText(const QString& text)
{
    rememberLineBreak(Memo1, text);
    Memo1->replaceText(text);
}

} // namespace scrivo
