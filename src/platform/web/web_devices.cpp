// The page's fingers, gamepads and touch bar (web/devices.js) reach the game here: the page calls
// these routines with game pixels and SDL's pad numbering, the events wait in a queue, and
// pumpEvents hands them to the shared mapping in order, like the page's keys and mouse.
#include "platform/web/web_devices.h"

#include <emscripten/emscripten.h>

#include "platform/device_input.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "platform/web/web_drivers.h"

namespace {

struct DeviceEvent {
  enum Kind : uint8_t { touchDown, touchMove, touchUp, padButton, padAxis, padGone, key } kind;
  int32_t index;  // finger id, pad button or axis, key
  int32_t x, y;   // game pixels; x is an axis's value or a button's or key's state
};
constexpr int32_t capacity = 256;
DeviceEvent queue[capacity];
int32_t head = 0, count = 0;

void push(const DeviceEvent& event) {
  if (count == capacity) return;  // a full queue drops the newest event
  queue[(head + count) % capacity] = event;
  count++;
  PageLoop::wake();
}

}  // namespace

extern "C" {

// kind: 0 down, 1 move, 2 up.
EMSCRIPTEN_KEEPALIVE void auraPageTouch(int32_t kind, int32_t id, int32_t x, int32_t y) {
  const DeviceEvent::Kind kinds[3] = {DeviceEvent::touchDown, DeviceEvent::touchMove,
                                      DeviceEvent::touchUp};
  if (kind >= 0 && kind < 3) push(DeviceEvent{kinds[kind], id, x, y});
}

EMSCRIPTEN_KEEPALIVE void auraPagePadButton(int32_t button, int32_t down) {
  push(DeviceEvent{DeviceEvent::padButton, button, down, 0});
}

EMSCRIPTEN_KEEPALIVE void auraPagePadAxis(int32_t axis, int32_t value) {
  push(DeviceEvent{DeviceEvent::padAxis, axis, value, 0});
}

EMSCRIPTEN_KEEPALIVE void auraPagePadGone() {
  push(DeviceEvent{DeviceEvent::padGone, 0, 0, 0});
}

// A key of the touch bar, as the keyboard's key at that place.
EMSCRIPTEN_KEEPALIVE void auraPageKey(int32_t key, int32_t down) {
  push(DeviceEvent{DeviceEvent::key, key, down, 0});
}

// The long press's sign for the page: the fill from 0 to 1000, or -1 while there is none; then
// its place in game pixels.
EMSCRIPTEN_KEEPALIVE int32_t auraPageLongPress() {
  Point at;
  int32_t permille;
  return longPressSign(&at, &permille) ? permille : -1;
}
EMSCRIPTEN_KEEPALIVE int32_t auraPageLongPressX() {
  Point at{0, 0};
  int32_t permille;
  longPressSign(&at, &permille);
  return at.x;
}
EMSCRIPTEN_KEEPALIVE int32_t auraPageLongPressY() {
  Point at{0, 0};
  int32_t permille;
  longPressSign(&at, &permille);
  return at.y;
}

// Where the game has its cursor (the page's tests steer a scripted pad by it).
EMSCRIPTEN_KEEPALIVE int32_t auraPageCursorX() {
  Point cursor;
  getCursorPos(&cursor);
  return cursor.x;
}
EMSCRIPTEN_KEEPALIVE int32_t auraPageCursorY() {
  Point cursor;
  getCursorPos(&cursor);
  return cursor.y;
}
}

void takePageDeviceEvents() {
  // While a recording plays, the game's input comes from it.
  const bool replaying = playbackActive();
  for (; count > 0; count--, head = (head + 1) % capacity) {
    const DeviceEvent& event = queue[head];
    if (replaying && !(event.kind == DeviceEvent::key && event.index == keyEscape)) continue;
    switch (event.kind) {
      case DeviceEvent::touchDown:
        fingerDown(event.index, event.x, event.y);
        break;
      case DeviceEvent::touchMove:
        fingerMove(event.index, event.x, event.y);
        break;
      case DeviceEvent::touchUp:
        fingerMove(event.index, event.x, event.y);
        fingerUp(event.index);
        break;
      case DeviceEvent::padButton:
        padButtonEvent(event.index, event.x != 0);
        break;
      case DeviceEvent::padAxis:
        padAxisEvent(event.index, event.x);
        break;
      case DeviceEvent::padGone:
        padUnplugged();
        break;
      case DeviceEvent::key:
        keyboardKey(event.index, event.x != 0, false);
        break;
    }
  }
}
