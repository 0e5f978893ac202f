// XInput's readings to the pad's named buttons and axes.
#include "input/xinput_mapping.h"

#include "input/pad_mapping.h"

namespace {

// Ties one bit of a reading's button mask to the button index reported for it. xinputChanges walks
// the table from top to bottom, so button changes come out in table order and ahead of the axis
// changes.
struct ButtonBit {
  uint16_t bit;
  int32_t button;
};

// XINPUT_GAMEPAD_DPAD_UP (0x0001) ... XINPUT_GAMEPAD_Y (0x8000).
constexpr ButtonBit buttonBits[] = {
    {0x0001, padDpadUp},
    {0x0002, padDpadDown},
    {0x0004, padDpadLeft},
    {0x0008, padDpadRight},
    {0x0010, padStart},
    {0x0020, padBack},
    {0x0040, padLeftStick},
    {0x0080, padRightStick},
    {0x0100, padLeftShoulder},
    {0x0200, padRightShoulder},
    {0x1000, padA},
    {0x2000, padB},
    {0x4000, padX},
    {0x8000, padY},
};

// Clamps to the symmetric range: a 16-bit stick can read -32768, which becomes -32767.
int32_t axisValue(int32_t value) {
  return value < -padAxisLimit ? -padAxisLimit : value > padAxisLimit ? padAxisLimit : value;
}

// The axes of a reading, SDL's way: y down, triggers 0 to 32767; all 0 when not connected.
void axesOf(const XInputReading& reading, int32_t axes[padAxisCount]) {
  for (int32_t axis = 0; axis < padAxisCount; axis++) axes[axis] = 0;
  if (!reading.connected) return;
  axes[padLeftX] = axisValue(reading.thumbLX);
  // Widened before the sign flips, so -32768 becomes 32768 and is then clamped to 32767.
  axes[padLeftY] = axisValue(-int32_t{reading.thumbLY});
  axes[padRightX] = axisValue(reading.thumbRX);
  axes[padRightY] = axisValue(-int32_t{reading.thumbRY});
  // Multiplies before dividing to keep the precision: 255 gives the full padAxisLimit and 128
  // gives 16447.
  axes[padLeftTrigger] = reading.leftTrigger * padAxisLimit / 255;
  axes[padRightTrigger] = reading.rightTrigger * padAxisLimit / 255;
}

}  // namespace

int32_t xinputChanges(const XInputReading& before, const XInputReading& now,
                      PadChange changes[maxPadChanges]) {
  int32_t count = 0;
  // A disconnected reading counts as holding nothing, so its stale bits are ignored and a
  // disconnect yields a release for each held button.
  const uint16_t heldBefore = before.connected ? before.buttons : 0;
  const uint16_t heldNow = now.connected ? now.buttons : 0;
  for (const ButtonBit& entry : buttonBits) {
    const bool was = (heldBefore & entry.bit) != 0, is = (heldNow & entry.bit) != 0;
    if (was != is) changes[count++] = PadChange{PadChange::button, entry.button, is ? 1 : 0};
  }
  // The converted values are compared, not the raw ones: a stick going from -32768 to -32767
  // reports no change.
  int32_t axesBefore[padAxisCount], axesNow[padAxisCount];
  axesOf(before, axesBefore);
  axesOf(now, axesNow);
  for (int32_t axis = 0; axis < padAxisCount; axis++)
    if (axesBefore[axis] != axesNow[axis])
      changes[count++] = PadChange{PadChange::axis, axis, axesNow[axis]};
  return count;
}
