// The millisecond clock, read from the current backend.
#include "platform/clock.h"

#include "platform/backend.h"

uint32_t millisecondClock() {
  Backend* backend = currentBackend();
  return backend ? backend->clockMs() : 0;
}
