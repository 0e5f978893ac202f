// The web backend's input: the page's key and mouse events translated into the platform's device
// events as they come (the keys named as on the desktop, points through the picture's mapping,
// the browser's shortcuts left to the browser), queued with the fingers' and pads' events
// in the one queue of web_devices, and posted to the shared front by pumpEvents in the order the
// page saw them; a hidden page or a window without the focus posts the focus loss.
#include <emscripten/html5.h>

#include <cstring>

#include "platform/device_events.h"
#include "platform/keys.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_drivers.h"
#include "platform/window_picture.h"

namespace {

// The keys and buttons the page took from the browser (their releases are the game's too).
bool claimed[keyCount] = {};
bool dragging = false;

// The keys of the game by the page's names: named keys by the key's place on the keyboard (code)
// or the key's meaning (key), letters by the character typed, digits by their place.
int32_t virtualKey(const EmscriptenKeyboardEvent* event) {
  struct Named {
    const char* name;
    int32_t key;
  };
  static const Named named[] = {
      {"Escape", keyEscape},
      {"Enter", keyReturn},
      {"NumpadEnter", keyReturn},
      {" ", keySpace},
      {"Space", keySpace},
      {"ArrowLeft", keyLeft},
      {"ArrowUp", keyUp},
      {"ArrowRight", keyRight},
      {"ArrowDown", keyDown},
      {"PageUp", keyPageUp},
      {"PageDown", keyPageDown},
      {"Home", keyHome},
      {"End", keyEnd},
      {"Delete", keyDelete},
      {"ShiftLeft", keyShift},
      {"ShiftRight", keyShift},
      {"ControlLeft", keyControl},
      {"ControlRight", keyControl},
      {"AltLeft", keyAlt},
      {"AltRight", keyAlt},
      {"Minus", keyMinus},
      {"NumpadSubtract", keyMinus},
      {"-", keyMinus},
      {"Equal", keyPlus},
      {"NumpadAdd", keyPlus},
      {"+", keyPlus},
      {"=", keyPlus},
  };
  for (const Named& entry : named)
    if (std::strcmp(event->code, entry.name) == 0 || std::strcmp(event->key, entry.name) == 0)
      return entry.key;
  const char* key = event->key;
  if (key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    const int number = key[2] == 0 ? key[1] - '0'
                       : key[1] == '1' && key[2] >= '0' && key[2] <= '2' && key[3] == 0
                           ? 10 + (key[2] - '0')
                           : 0;
    if (number >= 1) return keyF1 + number - 1;
  }
  // Letters by their place (a US keyboard's letter there), as on the desktop, so the defaults and
  // bound keys sit in the same place on every layout; the character typed where no place is told.
  const char* code = event->code;
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
    return code[3];
  if (key[0] != 0 && key[1] == 0) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
    if (c >= 'A' && c <= 'Z') return c;
  }
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0)
    return key0 + (code[5] - '0');
  // The keypad's digits are no keys of the game, as on the desktop (with or without Num Lock).
  if (std::strncmp(code, "Numpad", 6) == 0) return -1;
  if (key[0] >= '0' && key[0] <= '9' && key[1] == 0) return key0 + (key[0] - '0');
  return -1;
}

bool isEnter(const EmscriptenKeyboardEvent* event) {
  return std::strcmp(event->code, "Enter") == 0 || std::strcmp(event->code, "NumpadEnter") == 0;
}

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
  const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
  DeviceEvent posted;
  posted.kind = DeviceEvent::key;
  posted.down = down;
  posted.repeat = down && event->repeat;
  // The program's keys (Alt+Enter, F12) go to the front, which hands them to the display.
  if (isEnter(event) && event->altKey && !event->ctrlKey && !event->metaKey) {
    posted.index = keyReturn;
    posted.alt = true;
    queueDeviceEvent(posted);
    return EM_TRUE;
  }
  const int32_t key = virtualKey(event);
  if (key < 0) return EM_FALSE;
  posted.index = key;
  if (key == keyF12) {
    queueDeviceEvent(posted);
    return EM_TRUE;
  }
  if (!down) {
    // A release always reaches the game, whatever modifier came down meanwhile.
    if (!claimed[key]) return EM_FALSE;
    claimed[key] = false;
    queueDeviceEvent(posted);
    return EM_TRUE;
  }
  // Keys with Ctrl, Alt or Meta are the browser's (zoom, reload, find, print ...).
  if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
  claimed[key] = true;
  queueDeviceEvent(posted);
  return EM_TRUE;
}

// The page's point in the canvas's own pixels (the 640 x 480 picture), where the canvas's box
// lies on the page; outside the canvas the point goes on past its edges.
void canvasPoint(const EmscriptenMouseEvent* event, double* x, double* y) {
  double rect[4];
  auraCanvasRect(rect);
  const double width = rect[2] > 0 ? rect[2] : screenWidth;
  const double height = rect[3] > 0 ? rect[3] : screenHeight;
  *x = (event->clientX - rect[0]) * screenWidth / width;
  *y = (event->clientY - rect[1]) * screenHeight / height;
}

EM_BOOL onMouse(int eventType, const EmscriptenMouseEvent* event, void*) {
  double x, y;
  canvasPoint(event, &x, &y);
  const bool overCanvas = x >= 0 && y >= 0 && x < screenWidth && y < screenHeight;
  // The canvas holds the picture alone: the same mapping as a desktop window's.
  const Point point = gamePointAt(fitPicture(screenWidth, screenHeight), x, y);
  DeviceEvent posted;
  posted.x = point.x;
  posted.y = point.y;
  if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    // Outside the canvas the cursor follows only while a button is held there.
    if (!overCanvas && !dragging) return EM_FALSE;
    posted.kind = DeviceEvent::mouseMotion;
    queueDeviceEvent(posted);
    return EM_FALSE;
  }
  const int32_t key = event->button == 0 ? keyLeftButton : event->button == 2 ? keyRightButton : -1;
  const bool down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (down && !overCanvas) return EM_FALSE;
  if (key < 0 || (!down && !claimed[key])) return EM_FALSE;
  claimed[key] = down;
  dragging = claimed[keyLeftButton] || claimed[keyRightButton];
  posted.kind = DeviceEvent::mouseButton;
  posted.index = key;
  posted.down = down;
  queueDeviceEvent(posted);
  return down ? EM_TRUE : EM_FALSE;
}

// A hidden page or a page without the focus: the front lets go of everything held, and pauses
// play when the page asks for it.
void loseFocus() {
  std::memset(claimed, 0, sizeof claimed);
  dragging = false;
  DeviceEvent posted;
  posted.kind = DeviceEvent::focusLost;
  posted.down = auraPauseWhenHidden() != 0;
  queueDeviceEvent(posted);
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
  loseFocus();
  return EM_FALSE;
}

// The canvas lost the focus to the page's own controls: what was held is let go (its releases
// will not come to the canvas), and play goes on.
EM_BOOL onCanvasBlur(int, const EmscriptenFocusEvent*, void*) {
  std::memset(claimed, 0, sizeof claimed);
  dragging = false;
  DeviceEvent posted;
  posted.kind = DeviceEvent::focusLost;
  posted.down = false;
  queueDeviceEvent(posted);
  return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden) loseFocus();
  return EM_FALSE;
}

}  // namespace

WebInput::WebInput() {
  dropQueuedDeviceEvents();
  std::memset(claimed, 0, sizeof claimed);
  dragging = false;
}

void WebInput::attach() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  // Keys only while the canvas has the focus: Tab, Enter and Space stay the page's elsewhere.
  emscripten_set_keydown_callback("#canvas", nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback("#canvas", nullptr, EM_TRUE, onKey);
  emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, onMouse);
  // The window's own blur only (not in the capture phase, where every element's blur is seen):
  // a click beside the canvas is no reason to pause.
  emscripten_set_blur_callback(window, nullptr, EM_FALSE, onBlur);
  emscripten_set_blur_callback("#canvas", nullptr, EM_FALSE, onCanvasBlur);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
}

void WebInput::detach() {
  emscripten_html5_remove_all_event_listeners();
}

void WebInput::waitForEvents(uint32_t milliseconds) {
  if (PageLoop::running_) PageLoop::running_->idleFor(milliseconds);
}

void WebInput::pumpEvents() {
  postQueuedDeviceEvents();
}
