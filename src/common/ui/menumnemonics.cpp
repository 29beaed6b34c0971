// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/menumnemonics.h"

#include "common/core/menumnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace scrivo
{
namespace
{

// A dynamic property that marks a menu already hooked, so each menu gets only one connection.
const char* const kKept = "scrivoMnemonicsKept";

void keepMnemonics(QMenu* menu)
{
    // This guard matters because keepMenuMnemonics may run again and submenus are reached again on
    // every show.
    if (menu->property(kKept).toBool())
        return;
    menu->setProperty(kKept, true);
    // Captions are recomputed on each show; submenus are hooked through their actions even if they
    // are not children of the window. The menu is the connection's context, so the hook ends when
    // the menu is destroyed.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        giveMnemonics(menu->actions());
        for (QAction* item : menu->actions())
            if (QMenu* submenu = item->menu())
                keepMnemonics(submenu);
    });
}

} // namespace

void giveMnemonics(const QList<QAction*>& items)
{
    // shown and captions run in parallel; separators, hidden items and empty captions take no
    // part.
    QList<QAction*> shown;
    QStringList captions;
    for (QAction* item : items) {
        if (item->isSeparator() || !item->isVisible() || item->text().isEmpty())
            continue;
        shown.append(item);
        captions.append(item->text());
    }
    const QStringList marked = withMnemonics(captions);
    // marked is read at the same indexes as shown, and only captions that changed are written
    // back.
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown.at(i)->text() != marked.at(i))
            shown.at(i)->setText(marked.at(i));
}

void keepMenuMnemonics(QWidget* window)
{
    // Menu bar entries get their mnemonics once, now; later changes to the bar are not picked up.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        giveMnemonics(bar->actions());
    // findChildren searches the whole tree under the window, so nested menus are hooked too.
    for (QMenu* menu : window->findChildren<QMenu*>())
        keepMnemonics(menu);
}

} // namespace scrivo
