// idlewait.h - how a wait loop spends the time between its passes: blocked
// in the platform until input comes or the earliest moment at which
// something of its own, an animation or a window timer is due.
#pragma once
#include <cstdint>

#include "platform/platform.h"

// No limit of the wait's own: input, the animations and the window timers
// wake it.
constexpr uint32_t IdleNoLimit = PlatNoDeadline;
// A wait that watches a sound's end (a voice in auto mode or at a button
// time-out, a movie's sound) looks again this often while it plays: the
// end of a sound is not known ahead.
constexpr uint32_t SoundEndPollMs = 5;

// The 30 ms window timer has work: one of its steps has (a sound has
// ended, music or a CD loops, a movie runs; WindowTimerHasWork) or a key or
// button is held.  The window registers it with the platform
// (PlatSetTimerWork), so that every blocked wait, IdleFor's and those of
// the platform's own loops (dialogs, message boxes), sleeps past the timer
// while it has nothing to do.
bool WindowTimerWanted();
// Ms from now until `tick`, 0 once it has come (ticks compare by their
// difference, so a wrapped clock is no special case).
uint32_t MsUntil(uint32_t tick);
// Ms until `elapsed` ms reach `need`; 0 once they have.
uint32_t MsLeft(int64_t need, uint32_t elapsed);
// The pass of a wait loop found no message.  In a window: blocks until
// input comes, `ms` pass, an animation has a cell to change or a window
// timer is due (the 30 ms window timer only while WindowTimerWanted; else it
// fires when the wait wakes).  Headless
// it sleeps `headless_ms` on the virtual clock (the loop's own sleep; the
// empty pump has moved the clock already), so that runs stay as they were.
// A loop that does not advance the animations (menus, the lookback viewer,
// a movie) passes animates false: a cell that is due would otherwise wake it
// at once, pass after pass.  Free memory that a clear of sprites left for
// later (csp, csp2) is returned first, when its time has come.
void IdleFor(uint32_t ms, uint32_t headless_ms = 0, bool animates = true);
// PumpMessageOrSleep whose sleep, in a window, is IdleFor(ms, 0, animates).
bool PumpMessageOrIdle(uint32_t ms, bool animates = true);
