// The millisecond clock: the backend's, or a recording's readings while one is replayed.
#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/script.h"

uint32_t millisecondClock() {
  uint32_t reading = 0;
  if (!scriptClock(&reading)) {
    Backend* backend = currentBackend();
    reading = backend ? backend->clockMs() : 0;
  }
  recordClock(reading);
  return reading;
}
