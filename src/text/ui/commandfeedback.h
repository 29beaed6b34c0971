// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace scrivo
{

// Shows the working-in-background pointer (Qt's busy cursor) for the
// lifetime of the object, also when the work ends with an exception.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The desktop's default sound, which the text commands play when they have
// written a file and when Search finds nothing to search for.
void playDefaultSound();

// Replaces what playDefaultSound does (an empty function restores the
// desktop's beep) and returns the previous player. Tests count the sounds.
using SoundPlayer = std::function<void()>;
SoundPlayer setDefaultSoundPlayer(SoundPlayer player);

} // namespace scrivo
