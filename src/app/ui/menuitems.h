// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <initializer_list>

class QAction;
class QActionGroup;
class QMenu;
class QObject;
class QWidget;

namespace scrivo
{

// A menu item that tests and stored layouts find by name, with the named
// image as its icon (none when imageName is empty).
QAction* addNamedItem(QMenu* menu, const QString& name, const QString& caption,
                      const QString& imageName = QString());

QMenu* namedMenu(QWidget* parent, const QString& name, const QString& title);

// Radio groups: checking one item unchecks the others.
QActionGroup* radioGroup(QObject* parent, std::initializer_list<QAction*> items);

} // namespace scrivo
