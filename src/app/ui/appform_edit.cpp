// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu and the keyboard habits of the window: undo and redo, the
// find and replace bar under the editor, and the shortcuts the menus show.
#include "app/ui/appform.h"
#include "app/ui/memoeditor.h"
#include "app/ui/pagecontrol.h"
#include "common/core/translation.h"
#include "text/ui/findbar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace scrivo
{

void TAppForm::createEditMenu()
{
    auto* menu = new QMenu(TranslateText(QStringLiteral("Edit")), this);
    menu->setObjectName(QStringLiteral("Edit1"));
    menuBar()->addMenu(menu);
    // The editor takes these keys itself while it has the focus; the items
    // serve the rest of the TEXT tab and show the keys.
    Undo1 = addItem(menu, QStringLiteral("Undo1"), TranslateText(QStringLiteral("Undo")));
    Undo1->setShortcut(QKeySequence::Undo);
    connect(Undo1, &QAction::triggered, this, [this] {
        if (PageControl1->currentIndex() == 1)
            Memo1->undo();
    });
    Redo1 = addItem(menu, QStringLiteral("Redo1"), TranslateText(QStringLiteral("Redo")));
    Redo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    connect(Redo1, &QAction::triggered, this, [this] {
        if (PageControl1->currentIndex() == 1)
            Memo1->redo();
    });
    menu->addSeparator();
    Find1 = addItem(menu, QStringLiteral("Find1"), TranslateText(QStringLiteral("Find...")));
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(Find1, &QAction::triggered, this, [this] { showFindBar(false); });
    Replace1 =
        addItem(menu, QStringLiteral("Replace1"), TranslateText(QStringLiteral("Replace...")));
    Replace1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(Replace1, &QAction::triggered, this, [this] { showFindBar(true); });
    menu->addSeparator();
    addDoubtfulWordItem(menu);
    connect(menu, &QMenu::aboutToShow, this, &TAppForm::refreshEditItems);
    connect(menu, &QMenu::aboutToHide, this, &TAppForm::enableEditItems);
    createFindBar();
}

void TAppForm::createFindBar()
{
    m_findBar = new FindBar(Memo1, TabSheet2);
    if (auto* layout = qobject_cast<QVBoxLayout*>(TabSheet2->layout()))
        layout->addWidget(m_findBar);
}

// Undo and Redo head the editor's popup menu.
void TAppForm::addUndoItems(QMenu* popup)
{
    QAction* first = popup->actions().value(0);
    popup->insertActions(first, {Undo1, Redo1});
    popup->insertSeparator(first);
    connect(popup, &QMenu::aboutToShow, this, &TAppForm::refreshEditItems);
    connect(popup, &QMenu::aboutToHide, this, &TAppForm::enableEditItems);
}

// While a menu is open its items say what can be done; closed, every item
// stays enabled so that its key works once there is something to do.
void TAppForm::refreshEditItems()
{
    const bool textShown = PageControl1->isTabVisible(1);
    const bool onText = PageControl1->currentIndex() == 1;
    Undo1->setEnabled(onText && Memo1->isUndoAvailable());
    Redo1->setEnabled(onText && Memo1->isRedoAvailable());
    Find1->setEnabled(textShown);
    Replace1->setEnabled(textShown);
}

void TAppForm::enableEditItems()
{
    for (QAction* item : {Undo1, Redo1, Find1, Replace1})
        item->setEnabled(true);
}

// The text is searched where it is shown: on the TEXT tab, once a run has
// shown it.
void TAppForm::showFindBar(bool replacing)
{
    if (!PageControl1->isTabVisible(1))
        return;
    if (PageControl1->currentIndex() != 1) {
        PageControl1->setCurrentIndex(1);
        PageControl1Change();
    }
    if (replacing)
        m_findBar->showReplace();
    else
        m_findBar->showFind();
}

// Ctrl+S saves again in the format saved last, so the key moves to the File
// menu's item of that format (text at first).
void TAppForm::setUpSaveShortcut()
{
    QList<QAction*> fileItems = {SaveasText2, SaveasPDF2, SaveasDOC2};
    if (auto* searchable = findChild<QAction*>(QStringLiteral("SaveasSearchablePDF2")))
        fileItems << searchable;
    const QList<QList<QAction*>> sameCommand = {
        {SaveasText2, findChild<QAction*>(QStringLiteral("SaveasText1"))},
        {SaveasPDF2, findChild<QAction*>(QStringLiteral("SaveasPDF1"))},
        {SaveasDOC2, findChild<QAction*>(QStringLiteral("SaveasDOC1"))},
        {fileItems.value(3), findChild<QAction*>(QStringLiteral("SaveasSearchablePDF1")),
         findChild<QAction*>(QStringLiteral("SaveasSearchablePDF3"))}};
    for (const QList<QAction*>& items : sameCommand) {
        QAction* fileItem = items.first();
        for (QAction* item : items) {
            if (fileItem && item)
                connect(item, &QAction::triggered, this,
                        [this, fileItem, fileItems] { moveSaveShortcut(fileItem, fileItems); });
        }
    }
    SaveasText2->setShortcut(QKeySequence::Save);
}

void TAppForm::moveSaveShortcut(QAction* fileItem, const QList<QAction*>& fileItems)
{
    for (QAction* item : fileItems)
        item->setShortcut(item == fileItem ? QKeySequence(QKeySequence::Save) : QKeySequence());
}

// Keys the window's key preview handles (Paste Image's Ctrl+V) are shown in
// the caption only: a shortcut would fire besides the preview.
void TAppForm::showKeyInCaption(QAction* item, const QKeySequence& key)
{
    item->setText(item->text() + u'\t' + key.toString(QKeySequence::NativeText));
}

} // namespace scrivo
