// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace scrivo
{

// Where the window's recognition stands. The Start button's caption follows
// it, never the other way round.
enum class RunPhase {
    Idle,     // nothing runs: Start OCR starts a run
    Running,  // a run or a batch is under way: the button is STOP
    Stopping, // STOP was clicked: the work ends at its next step
};

// The recognition state shared by the run controller and the batch windows.
// User-interface thread only.
struct RunState {
    RunPhase phase = RunPhase::Idle;
    bool batch = false; // the work under way is a batch's

    bool running() const { return phase != RunPhase::Idle; }
    bool stopping() const { return phase == RunPhase::Stopping; }
};

} // namespace scrivo
