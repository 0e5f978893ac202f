// A gamepad turned into the game's own inputs: the left stick moves the cursor (dead zone and
// acceleration), the buttons press the actions bound to them, the d-pad and the right stick
// scroll. Buttons and axes are named and numbered as SDL's game controller names them; axis
// values run from -32767 to 32767 (scripts write -1 to 1).
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "input/key_bindings.h"
#include "input/touch_mapping.h"

enum PadButton : int32_t {
  padA,
  padB,
  padX,
  padY,
  padBack,
  padGuide,
  padStart,
  padLeftStick,
  padRightStick,
  padLeftShoulder,
  padRightShoulder,
  padDpadUp,
  padDpadDown,
  padDpadLeft,
  padDpadRight,
  padButtonCount,
};

enum PadAxis : int32_t {
  padLeftX,
  padLeftY,
  padRightX,
  padRightY,
  padLeftTrigger,
  padRightTrigger,
  padAxisCount,
};

constexpr int32_t padAxisLimit = 32767;
constexpr int32_t padScrollThreshold = padAxisLimit / 2;  // the right stick scrolls past half way

// The button or axis of an SDL game controller name ("a", "leftshoulder", "dpup", "leftx");
// false for any other name.
bool padButtonByName(const std::string& name, int32_t* button);
bool padAxisByName(const std::string& name, int32_t* axis);
const char* padButtonName(int32_t button);
const char* padAxisName(int32_t axis);

constexpr int32_t minPadCursorSpeed = 60, maxPadCursorSpeed = 4000;

struct PadSettings {
  int32_t cursorSpeed = 480;                   // cursor pixels a second with the stick fully over
  int32_t deadZone = 24 * padAxisLimit / 100;  // a stick nearer the middle is still
  int32_t actions[padButtonCount];             // the action of each button, actionNone for none
};
PadSettings defaultPadSettings();
// Reads "action" for a button of the [pad] section ("none" unbinds it); false with a reason.
bool bindPadButton(PadSettings* settings, const std::string& button, const std::string& action,
                   std::string* reason);

struct PadState {
  int32_t axes[padAxisCount]{};
  int32_t pressedKey[padButtonCount]{};  // the game key each held button pressed, 0 for none
  bool scrollKeys[4]{};                  // Left, Right, Up, Down held by the right stick
  bool moving = false;                   // the left stick is out of the dead zone
  uint32_t movingSince = 0, lastFrame = 0;
  int64_t fractionX = 0, fractionY = 0;  // sub-pixel motion left over, in 1/65536 pixels
  Point lastCursor{0, 0};                // where the stick left the cursor
  bool haveCursor = false;
};

void padButton(PadState* state, const PadSettings& settings, int32_t button, bool down,
               PointerScreen screen, GameInputs* out);
void padAxis(PadState* state, int32_t axis, int32_t value, GameInputs* out);
// Once per frame: the cursor moves by the left stick for the time since the last frame, from
// where the game has it now.
void padFrame(PadState* state, const PadSettings& settings, uint32_t now, Point cursor,
              GameInputs* out);
// The cursor's speed in pixels a second for a stick at (x, y), 0 within the dead zone; grows
// with the square of the deflection past the dead zone, and from half to whole speed over the
// first half second the stick is held (heldMilliseconds).
int64_t padCursorSpeed(const PadSettings& settings, int32_t x, int32_t y,
                       uint32_t heldMilliseconds);
