// The millisecond clock: the backend's, or a recording's readings while one is replayed.
#include "platform/clock.h"

#include <chrono>

#include "platform/backend.h"
#include "platform/input.h"

namespace {

bool replaying = false;
uint32_t replayedReading = 0;
uint32_t offset = 0;  // added to the backend's reading after a recording's readings ran out
bool idleRequested = false;
uint32_t idleDue = 0;
bool playerAwaited = false;
const auto processStart = std::chrono::steady_clock::now();

}  // namespace

uint32_t millisecondClock() {
  uint32_t reading = replayedReading;
  if (!replaying) {
    ClockDriver* clock = clockDriver();
    reading = (clock ? clock->milliseconds() : 0) + offset;
  }
  if (const InputSink* sink = inputSink()) sink->clockReading(reading);
  return reading;
}

void replayClock(bool replay, uint32_t reading) {
  replaying = replay;
  replayedReading = reading;
  offset = 0;
}

void continueClockFrom(uint32_t reading) {
  ClockDriver* clock = clockDriver();
  replaying = false;
  // Unsigned: the difference wraps as the readings do.
  offset = reading - (clock ? clock->milliseconds() : 0);
}

void idleUntil(uint32_t due) {
  idleRequested = true;
  idleDue = due;
}

uint32_t idleMilliseconds() {
  if (!idleRequested) return 0;
  idleRequested = false;
  ClockDriver* clock = clockDriver();
  if (replaying || !clock) return 0;
  // Unsigned difference: a wrap is harmless, and a time already past is no wait at all.
  const uint32_t left = idleDue - (clock->milliseconds() + offset);
  return left <= 1000 ? left : 0;
}

void waitForPlayer() {
  playerAwaited = true;
}

bool takeWaitForPlayer() {
  const bool awaited = playerAwaited;
  playerAwaited = false;
  return awaited;
}

uint32_t wallClockMilliseconds() {
  const auto elapsed = std::chrono::steady_clock::now() - processStart;
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
