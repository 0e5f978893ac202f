// The devices' state and the one place their mapped inputs reach the game.
#include "input/device_input.h"

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/window.h"
#include "world/world.h"

namespace {

// Key, touch and pad events are translated, with the device state kept here, into a list of game
// inputs that is then handed to the platform's input calls in order. While play is shown and
// sending by click is on, left-button inputs take a detour through the click mapping, whose
// results go out directly so that they are not mapped twice. Work that depends on time, such as
// touch timing, stick movement and a postponed press, advances in inputDevicesFrame, which has to
// run once a frame.
KeyBindings boundKeys = defaultKeyBindings();
PadSettings boundPad = defaultPadSettings();
KeyboardState keyboard{};
TouchState touch;
PadState pad;
PointerScreen pointerScreen = PointerScreen::field;
bool sendByClick = false;
bool playShown = false;
// Lives across events: between two clicks it records that the game's button is down although the
// player's is up.
ClickSendState clicks;

// The backend's own clock: the devices' timing is never part of a recording (which holds the
// game's inputs), so it does not go through the recorded clock.
uint32_t deviceClock() {
  ClockDriver* clock = clockDriver();
  return clock ? clock->milliseconds() : 0;
}

// A key press goes out twice, as key state and as a posted message; releases and mouse buttons
// change the state only.
void giveAsIs(const GameInputs& inputs) {
  for (int32_t i = 0; i < inputs.count; i++) {
    const GameInput& input = inputs.items[i];
    if (input.kind == GameInput::cursorInput) {
      inputMouseMotion(input.x, input.y);
      continue;
    }
    inputKeyEvent(input.key, input.down);
    if (input.down && input.key != keyLeftButton && input.key != keyRightButton)
      postWindowMessage(messageKeyDown, static_cast<uintptr_t>(input.key));
  }
}

bool clicksSend() {
  return sendByClick && playShown;
}

// Whether the game holds a unit picked to be sent (the one its release would send).
bool unitPicked() {
  // Looked up afresh at each button event, since the game can pick or drop a unit between two
  // clicks.
  for (const Actor& unit : units)
    if (unit.order == orderSelected) return true;
  return false;
}

void clickAt(bool down, Point at) {
  GameInputs mapped;
  clickButton(&clicks, down, at, unitPicked(), &mapped);
  giveAsIs(mapped);
}

// The inputs to the game; with send = click in play the left button's go through the click
// mapping at the cursor the inputs before them left.
void give(const GameInputs& inputs) {
  if (!clicksSend()) return giveAsIs(inputs);
  // Each input is delivered before the next is looked at. For a cursor move to (100, 80) followed
  // by a left press, getCursorPos must already give the new place when the press is mapped.
  for (int32_t i = 0; i < inputs.count; i++) {
    const GameInput& input = inputs.items[i];
    if (input.kind == GameInput::cursorInput || input.key != keyLeftButton) {
      GameInputs one;
      one.items[0] = input;
      one.count = 1;
      giveAsIs(one);
      continue;
    }
    Point cursor;
    getCursorPos(&cursor);
    clickAt(input.down, cursor);
  }
}

}  // namespace

void setSendByClick(bool byClick) {
  sendByClick = byClick;
}

void setPlayShown(bool shown) {
  // Only the change from shown to not shown lets go; repeated calls with the same value do nothing
  // more.
  if (playShown && !shown) pointerLetGo();
  playShown = shown;
}

void pointerButton(int32_t button, bool down, int32_t x, int32_t y) {
  if (button == keyLeftButton && clicksSend()) {
    // The cursor is moved here because the mapping may give nothing at all, as when the first
    // click's release is held back.
    inputMouseMotion(x, y);
    return clickAt(down, Point{x, y});
  }
  inputKeyEvent(button, down);
  inputMouseMotion(x, y);
}

void scriptButton(int32_t button, bool down) {
  // A scripted button carries no place of its own, so the mapping takes the current cursor.
  if (button != keyLeftButton || !clicksSend()) return inputKeyEvent(button, down);
  Point cursor;
  getCursorPos(&cursor);
  clickAt(down, cursor);
}

void pointerLetGo() {
  GameInputs inputs;
  // The list stays empty unless the mapping holds the game's button; the click state is cleared
  // either way.
  clickLetGo(&clicks, &inputs);
  giveAsIs(inputs);
}

void setKeyBindings(const KeyBindings& bindings) {
  boundKeys = bindings;
}

void setPadSettings(const PadSettings& settings) {
  boundPad = settings;
}

const KeyBindings& keyBindings() {
  return boundKeys;
}

const PadSettings& padSettings() {
  return boundPad;
}

void setPointerScreen(PointerScreen screen) {
  pointerScreen = screen;
}

void keyboardKey(int32_t physicalKey, bool down, bool repeat) {
  // Keeps the index into physicalDown within its array; key 0 is dropped too.
  if (physicalKey <= 0 || physicalKey >= keyCount) return;
  GameInputs inputs;
  if (repeat) {
    // The held actions' keys repeat their message only.
    KeyboardState unchanged = keyboard;
    // Marking the key and the actions as up in a copy presents the repeat as a first press, while
    // the real held state stays untouched.
    unchanged.physicalDown[physicalKey] = false;
    for (bool& held : unchanged.actionHeld) held = false;
    translateKey(boundKeys, &unchanged, physicalKey, true, &inputs);
    for (int32_t i = 0; i < inputs.count; i++)
      postWindowMessage(messageKeyDown, static_cast<uintptr_t>(inputs.items[i].key));
    return;
  }
  translateKey(boundKeys, &keyboard, physicalKey, down, &inputs);
  give(inputs);
}

void fingerDown(int32_t id, int32_t x, int32_t y) {
  GameInputs inputs;
  touchDown(&touch, id, Point{x, y}, deviceClock(), pointerScreen, &inputs);
  give(inputs);
}

void fingerMove(int32_t id, int32_t x, int32_t y) {
  GameInputs inputs;
  touchMove(&touch, id, Point{x, y}, pointerScreen, &inputs);
  give(inputs);
}

void fingerUp(int32_t id) {
  GameInputs inputs;
  touchUp(&touch, id, pointerScreen, &inputs);
  give(inputs);
}

void padButtonEvent(int32_t button, bool down) {
  GameInputs inputs;
  padButton(&pad, boundPad, button, down, pointerScreen, &inputs);
  give(inputs);
}

void padAxisEvent(int32_t axis, int32_t value) {
  GameInputs inputs;
  padAxis(&pad, axis, value, &inputs);
  give(inputs);
}

void padUnplugged() {
  GameInputs inputs;
  // Buttons and axes go through the ordinary translation, so game keys held by the pad can be let
  // up; one list carries all the results.
  for (int32_t button = 0; button < padButtonCount; button++)
    padButton(&pad, boundPad, button, false, pointerScreen, &inputs);
  for (int32_t axis = 0; axis < padAxisCount; axis++) padAxis(&pad, axis, 0, &inputs);
  give(inputs);
}

void inputDevicesFrame() {
  // Comes before the early return below, because a mouse alone can leave a press waiting. It goes
  // out by giveAsIs, as give would take it for another click.
  if (clicks.stage == ClickSendState::repressing) {
    GameInputs pressed;
    clickFrame(&clicks, &pressed);
    giveAsIs(pressed);
  }
  // Nothing to do for a touch screen and a pad that were never used.
  const bool padStill = !pad.moving && pad.axes[padLeftX] == 0 && pad.axes[padLeftY] == 0;
  // A pad still marked as moving gets its frame even with the left stick centred.
  if (touch.gesture == TouchState::idle && padStill) return;
  const uint32_t now = deviceClock();
  GameInputs inputs;
  touchFrame(&touch, now, pointerScreen, &inputs);
  Point cursor;
  // The touch inputs of this frame are still undelivered, so the pad starts from the cursor as it
  // was before them.
  getCursorPos(&cursor);
  padFrame(&pad, boundPad, now, cursor, &inputs);
  give(inputs);
}

bool touchLongPress(int32_t* x, int32_t* y, int32_t* permille) {
  Point at{0, 0};
  // The place is written even when nothing is shown, and is then (0, 0) unless longPressProgress
  // set it.
  const bool shown = longPressProgress(touch, deviceClock(), pointerScreen, &at, permille);
  *x = at.x;
  *y = at.y;
  return shown;
}

// The parts point at the live variables rather than at copies, so they must be read before the
// next event if one moment is wanted.
void deviceInputState(StatePart parts[deviceInputPartCount]) {
  parts[0] = StatePart{&keyboard, sizeof keyboard};
  parts[1] = StatePart{&touch, sizeof touch};
  parts[2] = StatePart{&pad, sizeof pad};
  parts[3] = StatePart{&pointerScreen, sizeof pointerScreen};
}

// Gives the game no releases, unlike pointerLetGo; playShown is set directly and so bypasses that
// call. Bindings, pad settings, the pointer screen and the send-by-click choice survive.
void resetInputDevices() {
  keyboard = KeyboardState{};
  touch = TouchState{};
  pad = PadState{};
  clicks = ClickSendState{};
  playShown = false;
}
