// The play clock: playSeconds follows the millisecond clock, one whole second at a time, and skips
// the time play stood still.
#include <cstdint>

#include "platform/clock.h"
#include "play/play.h"
#include "world/world.h"

void tickPlayClock() {
  const uint32_t now = millisecondClock();
  if (playClock.resumePending) {
    playClock.lastSecondTick += now - playClock.frozenSince;
    playClock.resumePending = false;
  }
  // Unsigned difference: a wrap of the clock is harmless. At most one second per call.
  if (now - playClock.lastSecondTick >= 1000u) {
    if (playSeconds < INT32_MAX) playSeconds++;
    playClock.lastSecondTick = now;
  }
}

void resumePlayClock(uint32_t since) {
  playClock.resumePending = true;
  playClock.frozenSince = since;
}
