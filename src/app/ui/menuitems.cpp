// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/menuitems.h"

#include "common/ui/themeicons.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace scrivo
{

// The menu creates and owns the new action through addAction; when imageName is empty no icon is
// set, so the item shows its caption alone.
QAction* addNamedItem(QMenu* menu, const QString& name, const QString& caption,
                      const QString& imageName)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    if (!imageName.isEmpty())
        item->setIcon(themeIcon(imageName));
    return item;
}

// The new menu is a child of parent and goes with it, but it is not added anywhere; the caller
// puts it into a menu.
QMenu* namedMenu(QWidget* parent, const QString& name, const QString& title)
{
    auto* menu = new QMenu(title, parent);
    menu->setObjectName(name);
    return menu;
}

// Each item is made checkable before it joins the group. The group allows only one checked item,
// but none is checked here, so the caller picks the starting item.
QActionGroup* radioGroup(QObject* parent, std::initializer_list<QAction*> items)
{
    auto* group = new QActionGroup(parent);
    group->setExclusive(true);
    for (QAction* item : items) {
        item->setCheckable(true);
        group->addAction(item);
    }
    return group;
}

} // namespace scrivo
