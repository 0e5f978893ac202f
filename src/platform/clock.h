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

// The assist speed: a real clock's readings go at that share of their pace (in percent, 100 by
// default) from the moment it is set, so the game's time runs as much slower as its frames. A
// virtual clock, which only moves with the frames, is left as it is: the game sees the same.
void setClockPace(int32_t percent);
int32_t clockPace();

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

// A virtual clock (the headless backend's), in microseconds: each turn of the main loop that
// pumps events moves it on by loopTurnMicros, each flip to the next refresh of a 60 Hz display
// after it. A backend with a real clock has none: virtualClockMicros gives 0 and false, and the
// set does nothing.
constexpr uint64_t loopTurnMicros = 1000;
uint64_t nextRefreshMicros(uint64_t nowMicros);
bool hasVirtualClock();
uint64_t virtualClockMicros();
void setVirtualClockMicros(uint64_t micros);

// The clock's whole state for a snapshot: a replayed reading, the offset after a recording's
// readings, the idle and wait requests, and the virtual clock's time where there is one.
struct ClockSnapshot {
  bool replaying = false;
  uint32_t replayedReading = 0;
  uint32_t offset = 0;
  bool idleRequested = false;
  uint32_t idleDue = 0;
  bool playerAwaited = false;
  uint64_t virtualMicros = 0;
};
void saveClock(ClockSnapshot* snapshot);
void restoreClock(const ClockSnapshot& snapshot);
