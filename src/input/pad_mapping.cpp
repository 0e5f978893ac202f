// The gamepad: buttons to actions, the right stick to the arrow keys, the left stick to the
// cursor. Whole-number arithmetic only, so a pad moves the cursor the same on every platform.
#include "input/pad_mapping.h"

namespace {

// Turns pad events into key and cursor changes appended to the caller's GameInputs. Buttons and
// the right stick change keys as their events arrive, and both ask keyStillHeld, so a key held
// from two sources goes down once and up once. The left stick's position is only stored by
// padAxis; padFrame turns it into motion once a frame. What is remembered between calls is in the
// caller's PadState. The names stand in the order of PadButton, since the position is the button's
// number.
const char* const buttonNames[padButtonCount] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
};
const char* const axisNames[padAxisCount] = {"leftx",  "lefty",       "rightx",
                                             "righty", "lefttrigger", "righttrigger"};

// Same order as PadState::scrollKeys and the four calls in padAxis.
constexpr int32_t scrollKeyOf[4] = {keyLeft, keyRight, keyUp, keyDown};
// The longest time one frame moves the cursor for, so a stall does not throw it across.
constexpr uint32_t longestFrame = 50;
constexpr uint32_t rampMilliseconds = 500;
constexpr int64_t unit = 1024;  // fixed point of the speed's factors

// The root rounded down, built from the highest bit: for 10, bit 4 fails (16), bit 2 stays (4) and
// bit 1 stays (9), giving 3. Starting at bit 31 keeps the first square, 2^62, within 64 bits.
int64_t squareRoot(int64_t value) {
  int64_t root = 0;
  for (int64_t bit = int64_t{1} << 31; bit > 0; bit >>= 1)
    if ((root + bit) * (root + bit) <= value) root += bit;
  return root;
}

// The whole pixels of the motion, toward zero so both ways move alike; the rest is kept.
int32_t takeWholePixels(int64_t* fraction) {
  // Division rounds toward zero where a shift would round down: -98304 (-1.5 pixels) gives -1 and
  // leaves -32768.
  const int64_t whole = *fraction / 65536;
  *fraction -= whole * 65536;
  return static_cast<int32_t>(whole);
}

// Whether another button or the right stick still holds the key.
bool keyStillHeld(const PadState& state, int32_t key) {
  for (int32_t held : state.pressedKey)
    if (held == key) return true;
  for (int32_t which = 0; which < 4; which++)
    if (state.scrollKeys[which] && scrollKeyOf[which] == key) return true;
  return false;
}

void setScrollKey(PadState* state, int32_t which, bool down, GameInputs* out) {
  if (state->scrollKeys[which] == down) return;
  // A press while a button holds the key, or a release while one still does, is no change.
  if (down && keyStillHeld(*state, scrollKeyOf[which]))
    return void(state->scrollKeys[which] = true);
  // Cleared before the check on a release, or the stick would find its own flag and the key would
  // never go up.
  state->scrollKeys[which] = down;
  if (down || !keyStillHeld(*state, scrollKeyOf[which])) out->key(scrollKeyOf[which], down);
}

}  // namespace

bool padButtonByName(const std::string& name, int32_t* button) {
  for (int32_t i = 0; i < padButtonCount; i++)
    if (name == buttonNames[i]) return *button = i, true;
  return false;
}

bool padAxisByName(const std::string& name, int32_t* axis) {
  for (int32_t i = 0; i < padAxisCount; i++)
    if (name == axisNames[i]) return *axis = i, true;
  return false;
}

const char* padButtonName(int32_t button) {
  return button >= 0 && button < padButtonCount ? buttonNames[button] : nullptr;
}

const char* padAxisName(int32_t axis) {
  return axis >= 0 && axis < padAxisCount ? axisNames[axis] : nullptr;
}

PadSettings defaultPadSettings() {
  PadSettings settings;
  // The actions have no default of their own, unlike the speed and the dead zone, so they are all
  // filled before some are bound.
  for (int32_t& action : settings.actions) action = actionNone;
  settings.actions[padA] = actionLeftButton;
  settings.actions[padB] = actionRightButton;
  settings.actions[padY] = actionHint;
  settings.actions[padBack] = actionHelp;
  settings.actions[padStart] = actionPause;
  settings.actions[padLeftShoulder] = actionSpellPrevious;
  settings.actions[padRightShoulder] = actionSpellNext;
  settings.actions[padDpadUp] = actionUp;
  settings.actions[padDpadDown] = actionDown;
  settings.actions[padDpadLeft] = actionLeft;
  settings.actions[padDpadRight] = actionRight;
  return settings;
}

bool bindPadButton(PadSettings* settings, const std::string& button, const std::string& action,
                   std::string* reason) {
  int32_t index;
  if (!padButtonByName(button, &index)) {
    if (reason) *reason = "unknown pad button \"" + button + "\"";
    return false;
  }
  const int32_t bound = action == "none" ? actionNone : actionByName(action);
  // actionNone comes from both "none" and an unknown name, so the text decides which it was.
  if (bound == actionNone && action != "none") {
    if (reason) *reason = "unknown action \"" + action + "\" for pad button " + button;
    return false;
  }
  settings->actions[index] = bound;
  return true;
}

void padButton(PadState* state, const PadSettings& settings, int32_t button, bool down,
               PointerScreen screen, GameInputs* out) {
  if (button < 0 || button >= padButtonCount) return;
  if (down) {
    const int32_t action = settings.actions[button];
    // A second press without a release is ignored, keeping the key that the first one stored.
    if (action == actionNone || state->pressedKey[button] != 0) return;
    int32_t key = gameActions[action].gameKey;
    if (action == actionLeftButton && screen == PointerScreen::menu) key = keySpace;
    // Asked before the key is stored below, or the button would count itself as another holder.
    const bool heldElsewhere = keyStillHeld(*state, key);
    state->pressedKey[button] = key;
    if (!heldElsewhere) out->key(key, true);
    return;
  }
  // The release uses the key stored at the press, so it matches even if the screen or the bindings
  // changed in between.
  const int32_t key = state->pressedKey[button];
  if (key == 0) return;
  state->pressedKey[button] = 0;
  if (!keyStillHeld(*state, key)) out->key(key, false);
}

void padAxis(PadState* state, int32_t axis, int32_t value, GameInputs* out) {
  if (axis < 0 || axis >= padAxisCount) return;
  if (value < -padAxisLimit) value = -padAxisLimit;
  if (value > padAxisLimit) value = padAxisLimit;
  state->axes[axis] = value;
  if (axis != padRightX && axis != padRightY) return;
  const int32_t x = state->axes[padRightX], y = state->axes[padRightY];
  // Both axes are checked again at either one's event; setScrollKey stays silent where nothing
  // changed. The threshold is 16383, so 16384 scrolls and 16383 does not.
  setScrollKey(state, 0, x < -padScrollThreshold, out);
  setScrollKey(state, 1, x > padScrollThreshold, out);
  setScrollKey(state, 2, y < -padScrollThreshold, out);
  setScrollKey(state, 3, y > padScrollThreshold, out);
}

// With the default settings and the stick fully right, the speed is 240 at first, 360 after 250 ms
// and 480 from 500 ms on. At x = 20316, half way past the dead zone of 7864, the curve is 512 *
// 512 / 1024 = 256, a quarter, so the full ramp gives 120.
int64_t padCursorSpeed(const PadSettings& settings, int32_t x, int32_t y,
                       uint32_t heldMilliseconds) {
  const int64_t length = squareRoot(int64_t{x} * x + int64_t{y} * y);
  const int64_t deadZone = settings.deadZone < 0 ? 0 : settings.deadZone;
  // Also keeps the division below from a zero divisor, and gives speed 0 for length 0, which
  // padFrame relies on before it divides by the length.
  if (length <= deadZone || deadZone >= padAxisLimit) return 0;
  int64_t past = (length - deadZone) * unit / (padAxisLimit - deadZone);
  // A diagonal can be longer than one axis's limit, up to 46339, and is held to full speed.
  if (past > unit) past = unit;
  const int64_t curve = past * past / unit;
  const int64_t ramp = heldMilliseconds >= rampMilliseconds
                           ? unit
                           : unit / 2 + int64_t{heldMilliseconds} * (unit / 2) / rampMilliseconds;
  const int64_t speed = settings.cursorSpeed < 0 ? 0 : settings.cursorSpeed;
  return speed * curve * ramp / (unit * unit);
}

void padFrame(PadState* state, const PadSettings& settings, uint32_t now, Point cursor,
              GameInputs* out) {
  // Unsigned subtraction stays right when the millisecond counter wraps around.
  uint32_t elapsed = now - state->lastFrame;
  if (elapsed > longestFrame) elapsed = longestFrame;
  state->lastFrame = now;
  const int32_t x = state->axes[padLeftX], y = state->axes[padLeftY];
  const int64_t length = squareRoot(int64_t{x} * x + int64_t{y} * y);
  const int64_t speed =
      padCursorSpeed(settings, x, y, state->moving ? now - state->movingSince : 0);
  if (speed == 0) {
    state->moving = false;
    return;
  }
  if (!state->moving) {
    // The first frame of a push starts the ramp; it moves from the next frame on.
    state->moving = true;
    state->movingSince = now;
    elapsed = 0;
  }
  // The cursor moved by other means (the mouse, the game): the left-over fraction goes.
  if (!state->haveCursor || cursor.x != state->lastCursor.x || cursor.y != state->lastCursor.y)
    state->fractionX = state->fractionY = 0;
  // x / length is the direction. At speed 480, fully right for 16 ms, this adds 503316: 7 whole
  // pixels, with 44564 left for the next frame.
  state->fractionX += speed * x * elapsed * 65536 / (length * 1000);
  state->fractionY += speed * y * elapsed * 65536 / (length * 1000);
  const Point moved{cursor.x + takeWholePixels(&state->fractionX),
                    cursor.y + takeWholePixels(&state->fractionY)};
  // Kept as asked for, so if the cursor is elsewhere at the next frame the fractions are dropped.
  state->lastCursor = moved;
  state->haveCursor = true;
  // Slow motion may give no whole pixel for some frames; the fractions still add up.
  if (moved.x != cursor.x || moved.y != cursor.y) out->cursor(moved.x, moved.y);
}
