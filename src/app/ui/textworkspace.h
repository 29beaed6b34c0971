// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/ui/savedialogs.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class QWidget;

namespace scrivo
{

struct AppContext;
class FindBar;
class MemoEditor;

// The text workspace: the editor `Memo1` on the TEXT tab with its find bar
// and popup menu, the Edit menu, spelling ("Check Spelling" and the notices
// of missing dictionaries), and the save commands of the text (the Save
// button with its menu, the File menu's items, Ctrl+S on "Save as Text
// File...") with the questions before unsaved text would be lost. A child
// of the main window. Save commands of other formats (searchable PDF, hOCR, ALTO) are
// the window's; it inserts them into these menus.
class TextWorkspace : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString&)> showStatus;
        // The picture or PDF file the work comes from (empty for a pasted or
        // scanned picture): it names what the text is saved as.
        std::function<QString()> sourcePath;
    };

    // The editor goes into page, a tab of pages; the Save button (for the
    // window's top row) and the menus belong to window, whose save folder
    // folders keeps.
    TextWorkspace(AppContext& context, SaveFolderMemory& folders, QTabWidget* pages, QWidget* page,
                  QWidget* window, Hooks hooks);

    MemoEditor* editor() const { return Memo1; }
    QToolButton* saveButton() const { return ButtonSave; }
    // The Edit menu for the menu bar.
    QMenu* editMenu() const { return m_editMenu; }
    // "Check Spelling" for the Settings menu.
    QAction* checkSpellingItem() const { return CheckSpelling1; }
    // The save items of the File menu and of the Save button's menu: text,
    // PDF, Word document, in that order.
    QList<QAction*> fileSaveItems() const { return {SaveasText2, SaveasPDF2, SaveasDOC2}; }
    const QList<QAction*>& buttonSaveItems() const { return m_buttonSaveItems; }
    QMenu* saveMenu() const { return PopupMenuSave; }
    // The editor's popup menu; items appended go at its end.
    QMenu* popupMenu() const { return PopupMenu1; }
    void setSaveEnabled(bool enabled);

    // Replaces the editor's whole text, caret on the first line.
    void setText(const QString& text);
    // Whether the editor holds text that differs from what was last saved or
    // exported (a recognised text never saved counts); blank text does not.
    bool hasUnsavedText() const;
    // Before the editor's text would be lost (closing, restarting): asks
    // "Save changes?" when there is unsaved text. True when the work may go
    // (saved or discarded), false when the user kept it (Cancel, or the save
    // did not happen). The answer holds for the text as it is: the restart
    // that closes the window after it does not ask again, while a text
    // edited after it is asked about.
    bool confirmLeavingText();
    // Before a run or batch replaces the editor's text: asks "Save changes?"
    // only when the user changed the text since a run delivered it (or typed
    // into an empty editor) and did not save it. True when the run may
    // start.
    bool confirmReplacingEdits();
    // What the save dialogs propose: the folder of the last save (before
    // any, the one last opened from) and the source's name.
    SaveSuggestion saveSuggestion() const;
    // The Title of exported PDFs: the source file's name.
    QString documentTitle() const;

private:
    void createEditor(QWidget* page);
    void createEditMenu(QWidget* window);
    void createPopupMenu(QWidget* window);
    void createSaveCommands(QWidget* window);
    void createSpelling();
    // An item of this part, at the end of menu unless that is null.
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption,
                     const QString& imageName = {});
    bool onTextPage() const;
    bool textPageShown() const;
    void refreshEditItems();
    void enableEditItems();
    void showFindBar(bool replacing);
    void showNextDoubtfulWord();
    void tellMissingDictionaries(const QStringList& packages);
    void connectSaveCommands(const QList<QAction*>& items);
    // A save command's end: path written (empty: cancelled).
    void textSaved(const QString& path);
    // "Save changes?" answered: true when the text may go.
    bool answerSaveChanges();

    AppContext& m_context;
    SaveFolderMemory& m_folders;
    QTabWidget* m_pages;
    QWidget* m_page;
    QWidget* m_window;
    Hooks m_hooks;
    MemoEditor* Memo1 = nullptr;
    FindBar* m_findBar = nullptr;
    QMenu* m_editMenu = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* Replace1 = nullptr;
    QAction* NextDoubtfulWord1 = nullptr;
    QAction* CheckSpelling1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QToolButton* ButtonSave = nullptr;
    QMenu* PopupMenuSave = nullptr;
    QList<QAction*> m_buttonSaveItems;
    QAction* SaveasText2 = nullptr;
    QAction* SaveasPDF2 = nullptr;
    QAction* SaveasDOC2 = nullptr;
    // The text the user last agreed to lose (the window may close with it).
    std::optional<QString> m_letGoText;
    // Dictionary packages the status bar has already recommended.
    QStringList m_toldDictionaryPackages;
};

} // namespace scrivo
