// The web backend: the 640 x 480 picture put on the page's canvas through the palette, key and
// mouse events of the page turned into input state, the browser's clock, Web Audio fed by the
// mixer, and the main loop's turns run from animation frames (at most one flip per 1/60 s).
#include "platform/web/web_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/frame_pacing.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "platform/present.h"
#include "platform/sound_device.h"
#include "platform/web/web_devices.h"
#include "platform/window.h"

// The page's side, in src/platform/web/library.js.
extern "C" {
// True in a page (false under Node.js).
int auraInPage();
void auraOpenCanvas();
// Puts an RGBA picture of 640 x 480 on the canvas; flip names the flip shown (for captures).
void auraPutFrame(const uint32_t* rgba, uint32_t flip);
// The canvas's rectangle on the page: left, top, width, height in CSS pixels.
void auraCanvasRect(double* rect);
// Opens the Web Audio output; 0 when the browser has none.
int auraOpenAudio();
void auraCloseAudio();
// Reads what the trace file gained since the last call into the page's trace lines.
void auraCollectTrace();
// Around each animation frame's turns (the page's timings); frameTime is the frame's timestamp.
void auraStepBegin(double frameTime);
void auraStepEnd();
}

namespace {

constexpr int32_t mixFramesMax = 16384;
int16_t mixBuffer[2 * mixFramesMax];

// A pending page event, taken in by pumpEvents.
struct PageEvent {
  enum Type : uint8_t { key, motion, button } type;
  bool down;
  int32_t code;  // virtual key (negative for a held key's repeat), or mouse button key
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

// Runs the main loop's turns from the page's animation frames. Paced: the frames come with their
// own timestamps and paceFrame picks those that flip (every frame on a 60 Hz display, one a slot of
// 1/60 s on a faster one); a picked frame runs turns until one flips, or ends after a few idle
// turns (a screen waiting for its clock). Unpaced (the headless virtual clock): turns for most of
// each frame, then the page draws and answers.
class PageLoop : public LoopDriver {
 public:
  explicit PageLoop(bool paced) : paced_(paced) {}
  void run(LoopTurn turn, LoopEnd end) override {
    turn_ = turn;
    end_ = end;
    running_ = this;
    if (paced_)
      emscripten_request_animation_frame_loop(pacedFrame, nullptr);
    else
      emscripten_set_main_loop(unpacedFrame, 0, EM_FALSE);
  }
  // Called by present: the turn that flips ends a paced frame.
  void flipped() { flipped_ = true; }

  static PageLoop* running_;
  static void (*whenEnded_)();

 private:
  static constexpr int32_t idleTurnsPerFrame = 8;
  static constexpr double unpacedBudgetMs = 12;

  // True while the loop goes on (the browser then asks for the next frame).
  static EM_BOOL pacedFrame(double time, void*) {
    PageLoop* loop = running_;
    if (!loop) return EM_FALSE;
    if (paceFrame(loop->pacing_, time)) loop->step(time);
    return running_ == loop ? EM_TRUE : EM_FALSE;
  }
  static void unpacedFrame() { running_->step(emscripten_get_now()); }

  void step(double frameTime) {
    auraStepBegin(frameTime);
    runTurns();
    auraStepEnd();
  }

  void runTurns() {
    const double start = emscripten_get_now();
    flipped_ = false;
    for (int32_t idle = 0;;) {
      if (!turn_()) {
        finish();
        return;
      }
      if (paced_) {
        if (flipped_) break;
        if (++idle >= idleTurnsPerFrame) break;
      } else if (emscripten_get_now() - start >= unpacedBudgetMs) {
        break;
      }
    }
    std::fflush(nullptr);
    auraCollectTrace();
  }

  void finish() {
    if (!paced_) emscripten_cancel_main_loop();
    end_();
    std::fflush(nullptr);
    auraCollectTrace();
    running_ = nullptr;
    if (whenEnded_) whenEnded_();
  }

  bool paced_;
  LoopTurn turn_ = nullptr;
  LoopEnd end_ = nullptr;
  bool flipped_ = false;
  FramePacing pacing_;
};

PageLoop* PageLoop::running_ = nullptr;
void (*PageLoop::whenEnded_)() = nullptr;

}  // namespace

class WebBackend : public DisplayDriver,
                   public InputDriver,
                   public ClockDriver,
                   public SoundDriver {
 public:
  WebBackend() : loop_(true) {}

  bool openWindow(const char*) override {
    auraOpenCanvas();
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, onKey);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, onMouse);
    return true;
  }
  void closeWindow() override { emscripten_html5_remove_all_event_listeners(); }

  // The page shows the picture at its next animation frame; the loop waits for that.
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    picture_.show(pixels, pitch, palette);
    loop_.flipped();
  }

  void pumpEvents() override {
    // While a recording plays, the game's input comes from it; Escape still quits.
    bool replaying = playbackActive();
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
    takePageDeviceEvents();
  }

  uint32_t milliseconds() override {
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now() - start_));
  }
  // A page cannot block; the loop gives the time back between its animation frames.
  void sleep(uint32_t) override {}

  bool openOutput() override {
    if (!auraOpenAudio()) {
      std::fprintf(stderr, "aura-tactics: warning: this browser has no Web Audio\n");
      return false;
    }
    return true;
  }
  void closeOutput() override { auraCloseAudio(); }

  PageLoop loop_;

 private:
  CanvasPicture picture_;
  double start_ = emscripten_get_now();
};

// The headless drivers with every frame put on the canvas too: the run is the headless run.
class CanvasMirror : public DisplayDriver {
 public:
  explicit CanvasMirror(DisplayDriver* inner) : inner_(inner) {}
  bool openWindow(const char* title) override {
    auraOpenCanvas();
    return inner_->openWindow(title);
  }
  void closeWindow() override { inner_->closeWindow(); }
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    inner_->present(pixels, pitch, palette);
    picture_.show(pixels, pitch, palette);
  }

 private:
  DisplayDriver* inner_;
  CanvasPicture picture_;
};

namespace {

std::unique_ptr<WebBackend> web;
std::unique_ptr<CanvasMirror> mirror;
std::unique_ptr<PageLoop> headlessLoop;
std::string audioOutPath;

bool startWeb(const BackendSettings&) {
  inputReset();
  web = std::make_unique<WebBackend>();
  WebBackend* all = web.get();
  installBackend(Backend{"web", all, all, all, all, &all->loop_});
  return true;
}

void stopWeb() {
  installBackend(Backend{});
}

// "headless" in a page: as the native one starts it, then wrapped.
bool startPageHeadless(const BackendSettings& settings) {
  HeadlessOptions options;
  options.screenshotFlips = settings.screenshotFlips;
  options.screenshotDir = settings.screenshotDir;
  options.audioOutPath = audioOutPath = settings.audioOutPath;
  options.captureAudio = !settings.audioOutPath.empty();
  installHeadlessBackend(options);
  Backend backend = currentBackend();
  mirror = std::make_unique<CanvasMirror>(backend.display);
  headlessLoop = std::make_unique<PageLoop>(false);
  backend.display = mirror.get();
  backend.loop = headlessLoop.get();
  installBackend(backend);
  return true;
}

void stopPageHeadless() {
  installBackend(Backend{});
  if (!audioOutPath.empty() && !writeCapturedAudio(audioOutPath))
    std::fprintf(stderr, "aura-tactics: warning: cannot write %s\n", audioOutPath.c_str());
  audioOutPath.clear();
}

}  // namespace

void registerWebBackend() {
  registerBackend("web", startWeb, stopWeb);
  if (auraInPage()) registerBackend("headless", startPageHeadless, stopPageHeadless);
}

bool webLoopRunning() {
  return PageLoop::running_ != nullptr;
}

void whenWebLoopEnds(void (*callback)()) {
  PageLoop::whenEnded_ = callback;
}

// Called by the page's audio node: mixes the next frames and returns where they are.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* auraMixAudio(int32_t frames) {
  if (frames < 0) frames = 0;
  if (frames > mixFramesMax) frames = mixFramesMax;
  mixSound(mixBuffer, frames);
  return mixBuffer;
}
