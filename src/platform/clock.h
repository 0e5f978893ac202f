// The millisecond clock: an unsigned 32-bit reading that wraps.
#pragma once

#include <cstdint>

// The backend clock's reading, or the replayed reading while a recording plays; the input sink
// hears every reading.
uint32_t millisecondClock();
// While a recording plays, the clock reads as the recording says (set by playback).
void replayClock(bool replaying, uint32_t reading);
