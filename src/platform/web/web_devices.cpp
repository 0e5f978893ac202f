// The one queue of the page's events (its keys and mouse from web_input, its fingers, gamepads
// and touch bar from web/devices.js, which calls these routines with game pixels and SDL's pad
// numbering), posted to the shared front in order by pumpEvents.
#include <emscripten/emscripten.h>

#include "platform/device_events.h"
#include "platform/input.h"
#include "platform/web/web_drivers.h"

namespace {

// The page's events, in the order it saw them, until the next pumpEvents.
constexpr int32_t eventCapacity = 256;
DeviceEvent events[eventCapacity];
int32_t eventHead = 0;
int32_t eventCount = 0;

void queue(DeviceEvent::Kind kind, int32_t index, bool down, int32_t x, int32_t y) {
  DeviceEvent event;
  event.kind = kind;
  event.index = index;
  event.down = down;
  event.x = x;
  event.y = y;
  queueDeviceEvent(event);
}

}  // namespace

extern "C" {

// kind: 0 down, 1 move, 2 up.
EMSCRIPTEN_KEEPALIVE void auraPageTouch(int32_t kind, int32_t id, int32_t x, int32_t y) {
  const DeviceEvent::Kind kinds[3] = {DeviceEvent::fingerPressed, DeviceEvent::fingerMoved,
                                      DeviceEvent::fingerLifted};
  if (kind >= 0 && kind < 3) queue(kinds[kind], id, false, x, y);
}

EMSCRIPTEN_KEEPALIVE void auraPagePadButton(int32_t button, int32_t down) {
  queue(DeviceEvent::padButtonChanged, button, down != 0, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void auraPagePadAxis(int32_t axis, int32_t value) {
  queue(DeviceEvent::padAxisMoved, axis, false, value, 0);
}

EMSCRIPTEN_KEEPALIVE void auraPagePadGone() {
  queue(DeviceEvent::padGone, 0, false, 0, 0);
}

// A key of the touch bar, as the keyboard's key at that place.
EMSCRIPTEN_KEEPALIVE void auraPageKey(int32_t key, int32_t down) {
  queue(DeviceEvent::key, key, down != 0, 0, 0);
}

// The long press's sign for the page: the fill from 0 to 1000, or -1 while there is none; then
// its place in game pixels.
EMSCRIPTEN_KEEPALIVE int32_t auraPageLongPress() {
  int32_t x = 0, y = 0, permille = 0;
  return longPressSign(&x, &y, &permille) ? permille : -1;
}
EMSCRIPTEN_KEEPALIVE int32_t auraPageLongPressX() {
  int32_t x = 0, y = 0, permille = 0;
  longPressSign(&x, &y, &permille);
  return x;
}
EMSCRIPTEN_KEEPALIVE int32_t auraPageLongPressY() {
  int32_t x = 0, y = 0, permille = 0;
  longPressSign(&x, &y, &permille);
  return y;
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

void queueDeviceEvent(const DeviceEvent& event) {
  if (eventCount == eventCapacity) return;  // a full queue drops the newest event
  events[(eventHead + eventCount) % eventCapacity] = event;
  eventCount++;
  PageLoop::wake();
}

void postQueuedDeviceEvents() {
  // Each is taken from the queue before the front sees it.
  while (eventCount > 0) {
    const DeviceEvent event = events[eventHead];
    eventHead = (eventHead + 1) % eventCapacity;
    eventCount--;
    postDeviceEvent(event);
  }
}

void dropQueuedDeviceEvents() {
  eventHead = eventCount = 0;
}
