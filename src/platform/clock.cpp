// The millisecond clock: the backend's, or a recording's readings while one is replayed.
#include "platform/clock.h"

#include <chrono>

#include "platform/backend.h"
#include "platform/input.h"

namespace {

// Everything but the virtual time, which the backend keeps.
ClockSnapshot clockState;
const auto processStart = std::chrono::steady_clock::now();
constexpr uint64_t microsPerSecond = 1000000;
constexpr uint64_t refreshRate = 60;

// The assist speed's share, and the readings at which it took effect.
struct ClockPace {
  int32_t percent = 100;
  uint32_t fromRaw = 0;
  uint32_t fromPaced = 0;
};
ClockPace pace;

// The backend clock's reading at the pace of the game; a virtual clock's as it is.
uint32_t pacedReading(ClockDriver* clock) {
  if (!clock) return 0;
  const uint32_t raw = clock->milliseconds();
  if (pace.percent == 100 || hasVirtualClock()) return raw;
  // Unsigned: the difference wraps as the readings do.
  const uint64_t since = static_cast<uint32_t>(raw - pace.fromRaw);
  return pace.fromPaced + static_cast<uint32_t>(since * pace.percent / 100);
}

}  // namespace

void setClockPace(int32_t percent) {
  ClockDriver* clock = clockDriver();
  const uint32_t now = pacedReading(clock);
  pace.percent = percent >= 1 && percent <= 100 ? percent : 100;
  pace.fromRaw = clock ? clock->milliseconds() : 0;
  pace.fromPaced = now;
}

int32_t clockPace() {
  return pace.percent;
}

uint32_t millisecondClock() {
  uint32_t reading = clockState.replayedReading;
  if (!clockState.replaying) {
    ClockDriver* clock = clockDriver();
    reading = pacedReading(clock) + clockState.offset;
  }
  if (const InputSink* sink = inputSink()) sink->clockReading(reading);
  return reading;
}

void replayClock(bool replay, uint32_t reading) {
  clockState.replaying = replay;
  clockState.replayedReading = reading;
  clockState.offset = 0;
}

void continueClockFrom(uint32_t reading) {
  ClockDriver* clock = clockDriver();
  clockState.replaying = false;
  // Unsigned: the difference wraps as the readings do.
  clockState.offset = reading - pacedReading(clock);
}

void idleUntil(uint32_t due) {
  clockState.idleRequested = true;
  clockState.idleDue = due;
}

uint32_t idleMilliseconds() {
  if (!clockState.idleRequested) return 0;
  clockState.idleRequested = false;
  ClockDriver* clock = clockDriver();
  if (clockState.replaying || !clock) return 0;
  // Unsigned difference: a wrap is harmless, and a time already past is no wait at all.
  const uint32_t left = clockState.idleDue - (pacedReading(clock) + clockState.offset);
  if (left > 1000) return 0;
  // The wait in the backend's own milliseconds.
  return static_cast<uint32_t>(uint64_t{left} * 100 / static_cast<uint32_t>(pace.percent));
}

void waitForPlayer() {
  clockState.playerAwaited = true;
}

bool takeWaitForPlayer() {
  const bool awaited = clockState.playerAwaited;
  clockState.playerAwaited = false;
  return awaited;
}

uint32_t wallClockMilliseconds() {
  const auto elapsed = std::chrono::steady_clock::now() - processStart;
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

uint64_t nextRefreshMicros(uint64_t now) {
  uint64_t tick = now * refreshRate / microsPerSecond + 1;
  uint64_t next = tick * microsPerSecond / refreshRate;
  while (next <= now) next = ++tick * microsPerSecond / refreshRate;
  return next;
}

bool hasVirtualClock() {
  ClockDriver* clock = clockDriver();
  uint64_t micros = 0;
  return clock && clock->virtualMicros(&micros);
}

uint64_t virtualClockMicros() {
  ClockDriver* clock = clockDriver();
  uint64_t micros = 0;
  return clock && clock->virtualMicros(&micros) ? micros : 0;
}

void setVirtualClockMicros(uint64_t micros) {
  if (ClockDriver* clock = clockDriver()) clock->setVirtualMicros(micros);
}

void saveClock(ClockSnapshot* snapshot) {
  *snapshot = clockState;
  snapshot->virtualMicros = virtualClockMicros();
}

void restoreClock(const ClockSnapshot& snapshot) {
  clockState = snapshot;
  setVirtualClockMicros(snapshot.virtualMicros);
}
