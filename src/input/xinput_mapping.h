// An XInput pad's readings as the pad events of SDL's names, so the Windows backend feeds the same
// mapping as every other: the buttons' bits, the sticks (XInput's y points up, ours down) and
// the triggers (0 to 255) compared reading by reading.
#pragma once

#include <cstdint>

#include "platform/device_events.h"  // XInputReading

struct PadChange {
  enum Kind : uint8_t { button, axis } kind;
  int32_t index;  // PadButton or PadAxis
  int32_t value;  // 1 or 0 for a button; -32767 to 32767 for an axis
};

// The changes from one reading to the next (at most 21); a pad that went away lets go of
// everything it held. Returns the count.
constexpr int32_t maxPadChanges = 21;
int32_t xinputChanges(const XInputReading& before, const XInputReading& now,
                      PadChange changes[maxPadChanges]);
