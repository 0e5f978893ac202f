// The millisecond clock: the backend's, or a recording's readings while one is replayed.
#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/input.h"

namespace {

bool replaying = false;
uint32_t replayedReading = 0;

}  // namespace

uint32_t millisecondClock() {
  uint32_t reading = replayedReading;
  if (!replaying) {
    ClockDriver* clock = clockDriver();
    reading = clock ? clock->milliseconds() : 0;
  }
  if (const InputSink* sink = inputSink()) sink->clockReading(reading);
  return reading;
}

void replayClock(bool replay, uint32_t reading) {
  replaying = replay;
  replayedReading = reading;
}
