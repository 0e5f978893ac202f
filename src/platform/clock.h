// The millisecond clock: an unsigned 32-bit reading that wraps.
#pragma once

#include <cstdint>

uint32_t millisecondClock();

// A paced scene that has nothing to draw before the clock reads `due` says so; the main loop may
// then sleep until that time or the next event. idleMilliseconds gives the time left to sleep
// and forgets the request: 0 when there is none, or when the clock comes from a recording.
void idleUntil(uint32_t due);
uint32_t idleMilliseconds();
