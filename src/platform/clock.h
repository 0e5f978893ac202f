// The millisecond clock: an unsigned 32-bit reading that wraps.
#pragma once

#include <cstdint>

// The backend clock's reading, or the replayed reading while a recording plays; the input sink
// hears every reading.
uint32_t millisecondClock();
// While a recording plays, the clock reads as the recording says (set by playback).
void replayClock(bool replaying, uint32_t reading);
// When a recording's readings have run out: the backend's clock goes on from reading, without a
// jump (replayClock resets it to the backend's own reading).
void continueClockFrom(uint32_t reading);

// A paced scene that has nothing to draw before the clock reads `due` says so; the main loop may
// then wait until that time or the next event. idleMilliseconds gives the time left to wait and
// forgets the request: 0 when there is none, or while a recording's clock is replayed.
void idleUntil(uint32_t due);
uint32_t idleMilliseconds();

// Play is frozen and nothing on the screen is timed: the picture stays as it is until the player
// does something. A backend whose idle frames cost the player's machine (the page) may then run
// the next turn on the next input event instead of at the next slot. takeWaitForPlayer tells
// whether the last turn said so and forgets it.
void waitForPlayer();
bool takeWaitForPlayer();

// Milliseconds since the program started, from the system's steady clock for every backend; a
// run without --seed takes its seed from this reading.
uint32_t wallClockMilliseconds();
