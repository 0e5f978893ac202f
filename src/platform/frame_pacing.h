// The one pacer of every backend's flips, at most one per 1/60 s: a display with frames of its
// own (the page's animation frames) picks the frames that flip; a display that does not wait for
// the refresh (GDI, SDL without vsync) sleeps to the next slot.
#pragma once

#include <cstdint>

// One slot of 1/60 s, in milliseconds.
constexpr double pacingPeriod = 1000.0 / 60;

// The assist speed: the slots last 100 / percent times as long (percent 100 by default; 50 gives
// 30 flips a second). The display's own frames keep their tolerances.
void setPacingShare(int32_t percent);
double slotPeriod();

// The boundary of the next slot on the frames' clock, set by the first frame.
struct FramePacing {
  bool started = false;
  double nextSlot = 0;
};

// True when the frame stamped `time` (milliseconds) is to flip. A frame counts for the next slot
// when it comes no earlier than a quarter period before the slot's boundary, so the jitter of a
// 60 Hz display's frames around the boundary loses no slot, while the frame between two slots of
// a 120 Hz display (half a period early) never counts. Each flip moves the boundary one period
// on, so in the long run there are never more flips than slots (60 a second on 60, 120 or 144 Hz);
// a frame more than a quarter period late (after a stall, or the frames drifting against the
// clock) sets the boundary one period after itself instead, so no burst of flips follows.
bool paceFrame(FramePacing& pacing, double time);

// The milliseconds to sleep before the flip stamped `time` presents (0: at once), for a display
// that sleeps. The slot after a flip is one period after the previous slot, so a late wake-up is
// not carried on to the next flip; a flip within a millisecond of its slot, one past it, or one
// after a pause longer than a period presents at once and starts the cadence from itself.
double slotWait(FramePacing& pacing, double time);
