// The web backend: the 640 x 480 picture put on the page's canvas through the palette, key and
// mouse events of the page turned into input state, the browser's clock, flips paced by animation
// frames (at most one per 1/60 s), and Web Audio fed by the mixer.
#include "platform/web/web_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/present.h"
#include "platform/script.h"
#include "platform/sound_device.h"
#include "platform/window.h"

// The page's side, in src/platform/web/library.js.
extern "C" {
void auraOpenCanvas();
// Puts an RGBA picture of 640 x 480 on the canvas; flip names the flip shown (for captures).
void auraPutFrame(const uint32_t* rgba, uint32_t flip);
// Waits for the next animation frame of a new 1/60 s slot (the page runs meanwhile).
void auraNextFrame();
// Lets the page run until its next animation frame, whatever its slot.
void auraYield();
// The canvas's rectangle on the page: left, top, width, height in CSS pixels.
void auraCanvasRect(double* rect);
// Opens the Web Audio output; 0 when the browser has none.
int auraOpenAudio();
void auraCloseAudio();
// Reads what the trace file gained since the last call into the page's trace lines.
void auraCollectTrace();
}

namespace {

constexpr int32_t mixFramesMax = 16384;
int16_t mixBuffer[2 * mixFramesMax];

// A pending page event, taken in by pumpEvents.
struct PageEvent {
  enum Type : uint8_t { key, motion, button } type;
  bool down;
  int32_t code;  // virtual key, or mouse button key
  int32_t x, y;  // game pixels
};
constexpr int32_t eventCapacity = 256;
PageEvent events[eventCapacity];
int32_t eventHead = 0;
int32_t eventCount = 0;

void pushEvent(const PageEvent& event) {
  if (eventCount == eventCapacity) return;  // a full queue drops the newest event
  events[(eventHead + eventCount) % eventCapacity] = event;
  eventCount++;
}

// Named keys, then letters by the character typed, digits by the key's place on the keyboard.
int32_t virtualKey(const EmscriptenKeyboardEvent* event) {
  struct Named {
    const char* name;
    int32_t key;
  };
  static const Named named[] = {
      {"Escape", keyEscape}, {"Enter", keyReturn},     {"NumpadEnter", keyReturn},
      {" ", keySpace},       {"Space", keySpace},      {"ArrowLeft", keyLeft},
      {"ArrowUp", keyUp},    {"ArrowRight", keyRight}, {"ArrowDown", keyDown},
  };
  for (const Named& entry : named)
    if (std::strcmp(event->key, entry.name) == 0 || std::strcmp(event->code, entry.name) == 0)
      return entry.key;
  const char* key = event->key;
  if (key[0] != 0 && key[1] == 0) {
    char c = key[0];
    if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
    if (c >= 'A' && c <= 'Z') return c;
  }
  const char* code = event->code;
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == 0)
    return key0 + (code[5] - '0');
  if (std::strncmp(code, "Numpad", 6) == 0 && code[6] >= '0' && code[6] <= '9' && code[7] == 0)
    return key0 + (code[6] - '0');
  if (key[0] >= '0' && key[0] <= '9' && key[1] == 0) return key0 + (key[0] - '0');
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == 0)
    return code[3];
  return -1;
}

EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*) {
  int32_t key = virtualKey(event);
  if (key < 0) return EM_FALSE;  // the browser keeps its own keys
  bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
  // A held key's repeats post key-down messages but do not change the key state.
  pushEvent(PageEvent{PageEvent::key, down, event->repeat ? -key : key, 0, 0});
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

bool dragging = false;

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
  if (key < 0) return EM_FALSE;
  dragging = down || (event->buttons & 3) != 0;
  pushEvent(PageEvent{PageEvent::button, down, key, x, y});
  return down ? EM_TRUE : EM_FALSE;
}

// Builds ABGR words: the canvas's bytes are red, green, blue, alpha in memory order.
void buildCanvasLookup(const PaletteEntry* palette, uint32_t lookup[256]) {
  for (int i = 0; i < 256; i++)
    lookup[i] = 0xff000000u | (uint32_t(palette[i].blue) << 16) |
                (uint32_t(palette[i].green) << 8) | palette[i].red;
}

// Turns the presented picture into canvas pixels, building the lookup again when the palette
// changed.
class CanvasPicture {
 public:
  CanvasPicture() { buildCanvasLookup(palette_, lookup_); }
  void show(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) {
    if (std::memcmp(palette, palette_, sizeof palette_) != 0) {
      std::memcpy(palette_, palette, sizeof palette_);
      buildCanvasLookup(palette_, lookup_);
    }
    convertFrame(pixels, pitch, lookup_, rgba_, screenWidth * 4);
    auraPutFrame(rgba_, static_cast<uint32_t>(flipCount()));
  }

 private:
  PaletteEntry palette_[256] = {};
  uint32_t lookup_[256] = {};
  uint32_t rgba_[screenWidth * screenHeight] = {};
};

// Idle loop turns (no flip) before the page gets its turn: a screen waiting for its clock.
constexpr int32_t idleTurnsBeforeYield = 8;

}  // namespace

class WebBackend : public Backend {
 public:
  const char* name() const override { return "web"; }

  bool openDisplay(const char*) override {
    auraOpenCanvas();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, onMouse);
    start_ = emscripten_get_now();
    return true;
  }

  void closeDisplay() override { emscripten_html5_remove_all_event_listeners(); }

  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    picture_.show(pixels, pitch, palette);
    idleTurns_ = 0;
    std::fflush(nullptr);
    auraCollectTrace();
    auraNextFrame();
  }

  void pumpEvents() override {
    if (++idleTurns_ > idleTurnsBeforeYield) {
      idleTurns_ = 0;
      std::fflush(nullptr);
      auraCollectTrace();
      auraNextFrame();
    }
    // While a recording plays, the game's input comes from it; Escape still quits.
    bool replaying = scriptActive();
    for (; eventCount > 0; eventCount--, eventHead = (eventHead + 1) % eventCapacity) {
      const PageEvent& event = events[eventHead];
      switch (event.type) {
        case PageEvent::key: {
          int32_t key = event.code < 0 ? -event.code : event.code;
          if (replaying && key != keyEscape) break;
          if (event.code > 0) inputKeyEvent(key, event.down);
          if (event.down) postWindowMessage(messageKeyDown, static_cast<uintptr_t>(key));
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
      }
    }
  }

  uint32_t clockMs() override { return static_cast<uint32_t>(emscripten_get_now() - start_); }

  bool openAudio() override {
    if (!auraOpenAudio()) {
      std::fprintf(stderr, "aura-tactics: warning: this browser has no Web Audio\n");
      return false;
    }
    return true;
  }
  void closeAudio() override { auraCloseAudio(); }

 private:
  CanvasPicture picture_;
  double start_ = 0;
  int32_t idleTurns_ = 0;
};

// The headless backend with its frames put on the canvas: the run is the headless run, the page
// gets its turn about once an animation frame.
class CanvasMirror : public Backend {
 public:
  explicit CanvasMirror(Backend* inner) : inner_(inner) {}
  const char* name() const override { return inner_->name(); }
  bool openDisplay(const char* title) override {
    auraOpenCanvas();
    lastYield_ = emscripten_get_now();
    return inner_->openDisplay(title);
  }
  void closeDisplay() override { inner_->closeDisplay(); }
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    inner_->present(pixels, pitch, palette);
    picture_.show(pixels, pitch, palette);
    yieldWhenDue();
  }
  void pumpEvents() override {
    inner_->pumpEvents();
    yieldWhenDue();
  }
  uint32_t clockMs() override { return inner_->clockMs(); }
  bool openAudio() override { return inner_->openAudio(); }
  void closeAudio() override { inner_->closeAudio(); }

 private:
  // Runs frames for most of an animation frame, then lets the page draw and answer.
  void yieldWhenDue() {
    if (emscripten_get_now() - lastYield_ < 12) return;
    std::fflush(nullptr);
    auraCollectTrace();
    auraYield();
    lastYield_ = emscripten_get_now();
  }

  Backend* inner_;
  CanvasPicture picture_;
  double lastYield_ = 0;
};

namespace {
std::unique_ptr<WebBackend> web;
std::unique_ptr<CanvasMirror> mirror;
}  // namespace

Backend* installWebBackend() {
  web = std::make_unique<WebBackend>();
  installBackend(web.get());
  return web.get();
}

Backend* mirrorOnCanvas() {
  Backend* inner = currentBackend();
  if (!inner) return nullptr;
  mirror = std::make_unique<CanvasMirror>(inner);
  installBackend(mirror.get());
  return mirror.get();
}

// Called by the page's audio node: mixes the next frames and returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* auraMixAudio(int32_t frames) {
  if (frames < 0) frames = 0;
  if (frames > mixFramesMax) frames = mixFramesMax;
  mixSound(mixBuffer, frames);
  return mixBuffer;
}
