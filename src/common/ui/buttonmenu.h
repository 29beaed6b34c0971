// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class QAbstractButton;
class QMenu;
class QObject;
class QWidget;

namespace scrivo
{

// Pixels given at 96 dpi, scaled to the widget's logical resolution with
// rounding to nearest (one multiply-divide).
int ScaleDimension(const QWidget* widget, int pixels96);

// Shrinks the button's font, one point at a time from maxPoints down to no
// less than minPoints, until its caption fits the button's width less a
// margin. A button without caption or without room is left alone.
void FitButtonCaptionToWidth(QAbstractButton* button, int maxPoints, int minPoints);

// Shrinks the button's font, one point at a time down to no less than
// minPoints, until everything the button shows (picture, caption, menu
// arrow) fits its fixed width, so that a long translation stays whole; the
// style elides the caption only when even minPoints is too large.
void FitButtonContentToWidth(QAbstractButton* button, int minPoints);

// Remembers which button's menu closed when, so that the click which closed
// a menu (and lands on its own button) does not open it again at once.
class ButtonMenuGuard
{
public:
    static constexpr qint64 kReclickMs = 100;

    // False when the same button and menu closed less than 100 ms ago; the
    // guard then forgets them, so the next click opens the menu.
    bool mayOpen(const QObject* button, const QObject* menu, qint64 nowMs);
    void closed(const QObject* button, const QObject* menu, qint64 nowMs);

private:
    const QObject* m_button = nullptr;
    const QObject* m_menu = nullptr;
    qint64 m_closedAt = 0;
};

// Shows the menu with its top-left corner at the button's bottom-left corner
// and returns when it closes, unless the guard says this click closed it.
void ShowButtonMenu(QAbstractButton* button, QMenu* menu);

} // namespace scrivo
