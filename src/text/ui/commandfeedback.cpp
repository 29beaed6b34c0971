// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/ui/commandfeedback.h"

#include <QApplication>
#include <QCursor>

namespace scrivo
{

namespace
{

void desktopBeep()
{
    QApplication::beep();
}

SoundPlayer& currentPlayer()
{
    // This function-local static is created on first use, so it starts as the desktop beep and
    // every later call shares this one slot.
    static SoundPlayer player = desktopBeep;
    return player;
}

} // namespace

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void playDefaultSound()
{
    currentPlayer()();
}

SoundPlayer setDefaultSoundPlayer(SoundPlayer player)
{
    SoundPlayer previous = std::move(currentPlayer());
    // An empty player is replaced by the desktop beep, so playDefaultSound never calls an empty
    // function.
    currentPlayer() = player ? std::move(player) : SoundPlayer(desktopBeep);
    return previous;
}

} // namespace scrivo
