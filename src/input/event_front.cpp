// The shared rules of every backend's input: the replay's filter, the program's keys, the focus
// loss, held keys let go, drops; then the devices' mappings.
#include "input/event_front.h"

#include "input/device_input.h"
#include "input/playback.h"
#include "input/xinput_mapping.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "platform/window_picture.h"

namespace {

constexpr int32_t xinputSlots = 4;

struct EventFrontState {
  bool held[keyCount] = {};  // keys and buttons the game was told are down
  XInputReading readings[xinputSlots] = {};
};
EventFrontState front;
ReplayControlListener replayControl = nullptr;

// The player's input during a replay: handed to the replay's controls, never to the game.
void controlReplay(const DeviceEvent& event) {
  if (replayControl) replayControl(event);
}

bool isButton(int32_t key) {
  return key == keyLeftButton || key == keyRightButton;
}

void releaseHeld() {
  for (int32_t key = 0; key < keyCount; key++) {
    if (!front.held[key]) continue;
    front.held[key] = false;
    if (isButton(key))
      inputKeyEvent(key, false);
    else
      keyboardKey(key, false, false);
  }
}

bool programKeyTaken(const DeviceEvent& event) {
  const ProgramKey action = programKey(event.index, event.alt);
  if (action == ProgramKey::none) return false;
  DisplayDriver* display = displayDriver();
  if (display && event.down && !event.repeat) {
    if (action == ProgramKey::switchFullScreen)
      display->switchFullScreen();
    else
      display->writeScreenshot();
  }
  return true;
}

void takeXInputReading(const DeviceEvent& event, bool replaying) {
  if (event.index < 0 || event.index >= xinputSlots) return;
  PadChange changes[maxPadChanges];
  const int32_t count = xinputChanges(front.readings[event.index], event.reading, changes);
  front.readings[event.index] = event.reading;
  if (replaying) return;
  for (int32_t i = 0; i < count; i++) {
    if (changes[i].kind == PadChange::button)
      padButtonEvent(changes[i].index, changes[i].value != 0);
    else
      padAxisEvent(changes[i].index, changes[i].value);
  }
}

bool signOfTouch(int32_t* x, int32_t* y, int32_t* permille) {
  return touchLongPress(x, y, permille);
}

}  // namespace

void installEventFront() {
  setDeviceEventFront(takeDeviceEvent);
  setLongPressSignSource(signOfTouch);
}

void takeDeviceEvent(const DeviceEvent& event) {
  // While a recording plays, the game's input comes from it; quitting still works.
  const bool replaying = playbackActive();
  switch (event.kind) {
    case DeviceEvent::key:
      if (programKeyTaken(event)) return;
      if (event.index <= 0 || event.index >= keyCount) return;
      if (replaying && event.index != keyEscape) return controlReplay(event);
      if (!event.repeat) front.held[event.index] = event.down;
      keyboardKey(event.index, event.down, event.repeat);
      return;
    case DeviceEvent::mouseButton:
      if (replaying) return controlReplay(event);
      if (!isButton(event.index)) return;
      front.held[event.index] = event.down;
      pointerButton(event.index, event.down, event.x, event.y);
      return;
    case DeviceEvent::mouseMotion:
      if (replaying) return controlReplay(event);
      inputMouseMotion(event.x, event.y);
      return;
    case DeviceEvent::fingerPressed:
      if (replaying) return controlReplay(event);
      fingerDown(event.index, event.x, event.y);
      return;
    case DeviceEvent::fingerMoved:
      if (replaying) return controlReplay(event);
      fingerMove(event.index, event.x, event.y);
      return;
    case DeviceEvent::fingerLifted:
      if (replaying) return controlReplay(event);
      fingerMove(event.index, event.x, event.y);
      fingerUp(event.index);
      return;
    case DeviceEvent::padButtonChanged:
      if (!replaying) padButtonEvent(event.index, event.down);
      return;
    case DeviceEvent::padAxisMoved:
      if (!replaying) padAxisEvent(event.index, event.x);
      return;
    case DeviceEvent::padGone:
      if (!replaying) padUnplugged();
      return;
    case DeviceEvent::xinputPad:
      takeXInputReading(event, replaying);
      return;
    case DeviceEvent::focusLost:
      releaseHeld();
      pointerLetGo();
      // Play pauses, unless the player chose otherwise or a replay plays.
      if (event.down && backendSettings().pauseOnFocusLoss && !replaying)
        postWindowMessage(messageKillFocus, 0);
      return;
    case DeviceEvent::closeAsked:
      postWindowMessage(messageClose, 0);
      return;
    case DeviceEvent::dropped:
      // A stage pack dropped onto the window: the game plays it at once (not during a replay).
      if (!replaying && event.path) postDroppedFile(event.path);
      return;
    case DeviceEvent::devicesReset:
      resetEventFront();
      return;
  }
}

void setReplayControlListener(ReplayControlListener listener) {
  replayControl = listener;
}

StatePart eventFrontState() {
  return StatePart{&front, sizeof front};
}

void resetEventFront() {
  front = EventFrontState{};
  resetInputDevices();
}
