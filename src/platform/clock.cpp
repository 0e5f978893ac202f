// The millisecond clock: the backend's, or a recording's readings while one is replayed.
#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/script.h"

namespace {
bool idleRequested = false;
uint32_t idleDue = 0;
}  // namespace

uint32_t millisecondClock() {
  uint32_t reading = 0;
  if (!scriptClock(&reading)) {
    Backend* backend = currentBackend();
    reading = backend ? backend->clockMs() : 0;
  }
  recordClock(reading);
  return reading;
}

void idleUntil(uint32_t due) {
  idleRequested = true;
  idleDue = due;
}

uint32_t idleMilliseconds() {
  if (!idleRequested) return 0;
  idleRequested = false;
  uint32_t reading = 0;
  Backend* backend = currentBackend();
  if (scriptClock(&reading) || !backend) return 0;
  // Unsigned difference: a wrap is harmless, and a time already past is no wait at all.
  const uint32_t left = idleDue - backend->clockMs();
  return left <= 1000 ? left : 0;
}
