// The web backend's input: the page's key and mouse events queued as they come and taken in by
// pumpEvents, the keys named as on the desktop, the program's keys (Alt+Enter, F12) kept from the
// game, the browser's shortcuts left to the browser, and a hidden page or a lost focus releasing
// every held key and button and pausing play as a lost focus does on the desktop.
#include <emscripten/html5.h>

#include <cstring>

#include "platform/device_input.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "platform/web/page_calls.h"
#include "platform/web/web_devices.h"
#include "platform/web/web_drivers.h"
#include "platform/window.h"

namespace {

// A pending page event, taken in by pumpEvents.
struct PageEvent {
  enum Type : uint8_t { key, motion, button, focusLoss } type;
  bool down;
  int32_t code;  // virtual key (negative for a held key's repeat), or mouse button key
  int32_t x, y;  // game pixels
};
constexpr int32_t eventCapacity = 256;
PageEvent events[eventCapacity];
int32_t eventHead = 0;
int32_t eventCount = 0;
// The keys and buttons the game was told are down (each up is told once, or on a focus loss).
bool held[keyCount] = {};
bool dragging = false;

void pushEvent(const PageEvent& event) {
  if (eventCount == eventCapacity) return;  // a full queue drops the newest event
  events[(eventHead + eventCount) % eventCapacity] = event;
  eventCount++;
  PageLoop::wake();
}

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
      {"Tab", keyTab},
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
  // The program's keys: Alt+Enter switches full screen (a key press may ask for it), F12 offers
  // the picture as a PNG.
  if (isEnter(event) && event->altKey && !event->ctrlKey && !event->metaKey) {
    if (down && !event->repeat) auraToggleFullScreen();
    return EM_TRUE;
  }
  const int32_t key = virtualKey(event);
  if (key == keyF12) {
    if (down && !event->repeat) auraDownloadPicture();
    return EM_TRUE;
  }
  if (key < 0) return EM_FALSE;
  if (!down) {
    // A release always reaches the game, whatever modifier came down meanwhile.
    if (!held[key]) return EM_FALSE;
    held[key] = false;
    pushEvent(PageEvent{PageEvent::key, false, key, 0, 0});
    return EM_TRUE;
  }
  // Keys with Ctrl, Alt or Meta are the browser's (zoom, reload, find, print ...).
  if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
  held[key] = true;
  // A held key's repeats post key-down messages but do not change the key state.
  pushEvent(PageEvent{PageEvent::key, true, event->repeat ? -key : key, 0, 0});
  return EM_TRUE;
}

void gamePixels(const EmscriptenMouseEvent* event, int32_t* x, int32_t* y) {
  double rect[4];
  auraCanvasRect(rect);
  double width = rect[2] > 0 ? rect[2] : screenWidth;
  double height = rect[3] > 0 ? rect[3] : screenHeight;
  *x = static_cast<int32_t>((event->clientX - rect[0]) * screenWidth / width);
  *y = static_cast<int32_t>((event->clientY - rect[1]) * screenHeight / height);
}

bool overCanvas(int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < screenWidth && y < screenHeight;
}

EM_BOOL onMouse(int eventType, const EmscriptenMouseEvent* event, void*) {
  int32_t x, y;
  gamePixels(event, &x, &y);
  if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    // Outside the canvas the cursor follows only while a button is held there.
    if (!overCanvas(x, y) && !dragging) return EM_FALSE;
    pushEvent(PageEvent{PageEvent::motion, false, 0, x, y});
    return EM_FALSE;
  }
  int32_t key = event->button == 0 ? keyLeftButton : event->button == 2 ? keyRightButton : -1;
  bool down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (down && !overCanvas(x, y)) return EM_FALSE;
  if (key < 0 || (!down && !held[key])) return EM_FALSE;
  held[key] = down;
  dragging = held[keyLeftButton] || held[keyRightButton];
  pushEvent(PageEvent{PageEvent::button, down, key, x, y});
  return down ? EM_TRUE : EM_FALSE;
}

// A hidden page or a page without the focus: everything held goes up, then the focus is lost.
void loseFocus() {
  for (int32_t key = 0; key < keyCount; key++) {
    if (!held[key]) continue;
    held[key] = false;
    pushEvent(PageEvent{PageEvent::key, false, key, 0, 0});
  }
  dragging = false;
  pushEvent(PageEvent{PageEvent::focusLoss, false, 0, 0, 0});
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
  loseFocus();
  return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden) loseFocus();
  return EM_FALSE;
}

}  // namespace

WebInput::WebInput(bool pauseOnFocusLoss) : pauseOnFocusLoss_(pauseOnFocusLoss) {
  eventHead = eventCount = 0;
  std::memset(held, 0, sizeof held);
  dragging = false;
}

void WebInput::attach() {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
  emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, onMouse);
  emscripten_set_blur_callback(window, nullptr, EM_TRUE, onBlur);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
}

void WebInput::detach() {
  emscripten_html5_remove_all_event_listeners();
}

void WebInput::waitForEvents(uint32_t milliseconds) {
  if (PageLoop::running_) PageLoop::running_->idleFor(milliseconds);
}

void WebInput::pumpEvents() {
  // While a recording plays, the game's input comes from it; Escape still quits.
  const bool replaying = playbackActive();
  for (; eventCount > 0; eventCount--, eventHead = (eventHead + 1) % eventCapacity) {
    const PageEvent& event = events[eventHead];
    switch (event.type) {
      case PageEvent::key: {
        int32_t key = event.code < 0 ? -event.code : event.code;
        if (replaying && key != keyEscape) break;
        // Through the bindings, as on the desktop: a key-down message for every press and repeat.
        keyboardKey(key, event.down, event.code < 0);
        break;
      }
      case PageEvent::motion:
        if (!replaying) inputMouseMotion(event.x, event.y);
        break;
      case PageEvent::button:
        if (replaying) break;
        inputKeyEvent(event.code, event.down);
        inputMouseMotion(event.x, event.y);
        break;
      case PageEvent::focusLoss:
        if (pauseOnFocusLoss_ && !replaying && auraPauseWhenHidden())
          postWindowMessage(messageKillFocus, 0);
        break;
    }
  }
  // Fingers and gamepads, in the order the page saw them, through the shared mapping.
  takePageDeviceEvents();
}
