// The one event type every backend's input driver makes of its system's events. A driver only
// translates (keys by name and place, points into game pixels) and posts; the front that the
// program installs (input/event_front) applies the rules all backends share: the replay's filter,
// the program's keys, the pause on a lost focus, the release of what was held, drops.
#pragma once

#include <cstdint>

// One XInput reading, in XInput's own units and bits (the Windows backend's pads).
struct XInputReading {
  bool connected;
  uint16_t buttons;  // XINPUT_GAMEPAD_* bits
  uint8_t leftTrigger, rightTrigger;
  int16_t thumbLX, thumbLY, thumbRX, thumbRY;
};

struct DeviceEvent {
  enum Kind : uint8_t {
    key,            // a keyboard key at its place: index is the virtual key; down, repeat, alt
    mouseButton,    // index keyLeftButton or keyRightButton; down; x, y the game pixel
    mouseMotion,    // x, y the game pixel
    fingerPressed,  // index the finger's id; x, y in game pixels, possibly beside the picture
    fingerMoved,
    fingerLifted,
    padButtonChanged,  // index a PadButton; down
    padAxisMoved,      // index a PadAxis; x the value, -32767 to 32767
    padGone,           // the pad was unplugged
    xinputPad,         // index the XInput slot; reading
    focusLost,         // down: the system asks for the pause too (the page only while it is away)
    closeAsked,        // the window was asked to close
    dropped,           // a file dropped onto the window: path, valid during the post only
    devicesReset,      // a backend started afresh: fingers, pads and held keys are forgotten
  } kind = key;
  int32_t index = 0;
  bool down = false;
  bool repeat = false;
  bool alt = false;
  int32_t x = 0, y = 0;
  XInputReading reading{};
  const char* path = nullptr;
};

// The front every posted event goes to; null drops them (nothing installed yet).
using DeviceEventFront = void (*)(const DeviceEvent& event);
void setDeviceEventFront(DeviceEventFront front);
void postDeviceEvent(const DeviceEvent& event);

// The long press on a touch screen, for the backend's sign over the picture: where and how far
// (0 to 1000); false while there is none. The input layer installs where it comes from.
using LongPressSignSource = bool (*)(int32_t* x, int32_t* y, int32_t* permille);
void setLongPressSignSource(LongPressSignSource source);
bool longPressSign(int32_t* x, int32_t* y, int32_t* permille);
