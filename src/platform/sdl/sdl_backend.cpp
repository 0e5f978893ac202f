// The SDL2 backend: a window or desktop full screen showing the 640 x 480 picture scaled by a whole
// factor, key and mouse events turned into input state, flips paced to 60 Hz, and the audio device.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/bitmap_file.h"
#include "platform/input.h"
#include "platform/present.h"
#include "platform/screenshot.h"
#include "platform/script.h"
#include "platform/sound_device.h"
#include "platform/window.h"

namespace {

int32_t virtualKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
      return keyEscape;
    case SDLK_SPACE:
      return keySpace;
    case SDLK_RETURN:
      return keyReturn;
    case SDLK_LEFT:
      return keyLeft;
    case SDLK_UP:
      return keyUp;
    case SDLK_RIGHT:
      return keyRight;
    case SDLK_DOWN:
      return keyDown;
    case SDLK_z:
      return keyZ;
    case SDLK_x:
      return keyX;
    case SDLK_TAB:
      return keyTab;
    case SDLK_DELETE:
      return keyDelete;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return keyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return keyControl;
    case SDLK_LALT:
    case SDLK_RALT:
      return keyAlt;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return keyMinus;
    // The key that shows "+" shifted ("=" on many layouts), and the keypad's.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      return keyPlus;
    case SDLK_KP_ENTER:
      return keyReturn;
    default:
      break;
  }
  if (code >= SDLK_F1 && code <= SDLK_F12) return keyF1 + static_cast<int32_t>(code - SDLK_F1);
  if (code >= SDLK_0 && code <= SDLK_9) return key0 + static_cast<int32_t>(code - SDLK_0);
  if (code >= SDLK_a && code <= SDLK_z) return 'A' + static_cast<int32_t>(code - SDLK_a);
  return -1;
}

void audioCallback(void*, Uint8* stream, int length) {
  mixSound(reinterpret_cast<int16_t*>(stream), length / 4);
}

}  // namespace

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(const SdlOptions& options) : options_(options) {
    buildColourLookup(lastPalette_, lookup_);
  }
  ~SdlBackend() override {
    closeAudio();
    closeDisplay();
    SDL_Quit();
  }

  bool start() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      std::fprintf(stderr, "aura-tactics: cannot start the display: %s\n", SDL_GetError());
      return false;
    }
    // SDL falls back to drivers that show nothing; a player without a display should be told.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!SDL_getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      std::fprintf(stderr, "aura-tactics: no display found (is DISPLAY set?); use --headless\n");
      SDL_Quit();
      return false;
    }
    return true;
  }

  const char* name() const override { return "sdl"; }

  bool openDisplay(const char* title) override {
    Uint32 flags = options_.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    int width = screenWidth * (options_.fullScreen ? 1 : options_.scale);
    int height = screenHeight * (options_.fullScreen ? 1 : options_.scale);
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!window_) {
      std::fprintf(stderr, "aura-tactics: cannot open the window: %s\n", SDL_GetError());
      return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      std::fprintf(stderr, "aura-tactics: cannot draw into the window: %s\n", SDL_GetError());
      return false;
    }
    SDL_RenderSetLogicalSize(renderer_, screenWidth, screenHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screenWidth, screenHeight);
    if (!texture_) {
      std::fprintf(stderr, "aura-tactics: cannot create the screen texture: %s\n", SDL_GetError());
      return false;
    }
    setIcon();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
  }

  void closeDisplay() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    if (!texture_) return;
    for (int32_t y = 0; y < screenHeight; y++)
      std::memcpy(shown_ + y * screenWidth, pixels + static_cast<size_t>(y) * pitch, screenWidth);
    if (std::memcmp(palette, lastPalette_, sizeof lastPalette_) != 0) {
      std::memcpy(lastPalette_, palette, sizeof lastPalette_);
      buildColourLookup(palette, lookup_);
    }
    void* target;
    int targetPitch;
    if (SDL_LockTexture(texture_, nullptr, &target, &targetPitch) == 0) {
      convertFrame(pixels, pitch, lookup_, static_cast<uint32_t*>(target), targetPitch);
      SDL_UnlockTexture(texture_);
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    waitForRefresh();
  }

  void pumpEvents() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
  }

  uint32_t clockMs() override { return SDL_GetTicks(); }

  bool openAudio() override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      std::fprintf(stderr, "aura-tactics: warning: %s\n", SDL_GetError());
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = outputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioCallback;
    SDL_AudioSpec have{};
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) {
      std::fprintf(stderr, "aura-tactics: warning: cannot open the audio device: %s\n",
                   SDL_GetError());
      return false;
    }
    SDL_PauseAudioDevice(audio_, 0);
    return true;
  }

  void closeAudio() override {
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
  void lockAudio() override {
    if (audio_) SDL_LockAudioDevice(audio_);
  }
  void unlockAudio() override {
    if (audio_) SDL_UnlockAudioDevice(audio_);
  }

  void warpCursor(int32_t x, int32_t y) override {
    if (!window_ || !renderer_) return;
    int windowX, windowY;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                              &windowX, &windowY);
    SDL_WarpMouseInWindow(window_, windowX, windowY);
    ignoreMotionUntil_ = SDL_GetTicks() + 50;
  }

  void setCursorVisible(bool visible) override {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }

  void setCursorConfinement(const Rect* rect) override {
    confined_ = rect != nullptr;
    if (rect) confinement_ = *rect;
    applyConfinement();
  }

 private:
  // The confinement holds while the window has the focus, so the player can use the desktop.
  void applyConfinement() {
    if (!window_ || !renderer_) return;
    const Rect* rect = confined_ && focused_ ? &confinement_ : nullptr;
    if (!rect) {
      SDL_SetWindowMouseRect(window_, nullptr);
      return;
    }
    int left, top, right, bottom;
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(rect->left),
                              static_cast<float>(rect->top), &left, &top);
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(rect->right),
                              static_cast<float>(rect->bottom), &right, &bottom);
    SDL_Rect area{left, top, right - left, bottom - top};
    SDL_SetWindowMouseRect(window_, &area);
  }

  void handle(const SDL_Event& event) {
    // While a recording plays, the game's input comes from it; quitting still works.
    bool replaying = scriptActive();
    switch (event.type) {
      case SDL_QUIT:
        postWindowMessage(messageClose, 0);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
            event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          focused_ = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          applyConfinement();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Alt+Enter and F12 belong to the backend; the game never sees them.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
          if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
            toggleFullScreen();
            break;
          }
          if (event.key.keysym.sym == SDLK_F12) {
            screenshot();
            break;
          }
        }
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)) break;
        int32_t key = virtualKey(event.key.keysym.sym);
        if (replaying && key != keyEscape) break;
        if (key < 0) break;
        bool down = event.type == SDL_KEYDOWN;
        if (!(down && event.key.repeat)) inputKeyEvent(key, down);
        if (down) postWindowMessage(messageKeyDown, static_cast<uintptr_t>(key));
        break;
      }
      case SDL_MOUSEMOTION:
        if (replaying) break;
        // Motion events are in game pixels (the renderer's logical size); a warp is reported
        // until the server's own motion event for it has arrived.
        if (SDL_TICKS_PASSED(SDL_GetTicks(), ignoreMotionUntil_))
          inputMouseMotion(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (replaying) break;
        int32_t key = event.button.button == SDL_BUTTON_LEFT    ? keyLeftButton
                      : event.button.button == SDL_BUTTON_RIGHT ? keyRightButton
                                                                : -1;
        if (key >= 0) inputKeyEvent(key, event.type == SDL_MOUSEBUTTONDOWN);
        inputMouseMotion(event.button.x, event.button.y);
        break;
      }
      default:
        break;
    }
  }

  // The window icon: "icon.bmp" of the content, index 254 transparent.
  void setIcon() {
    DecodedBitmap icon;
    std::string reason;
    if (!readBitmapFile("icon.bmp", &icon, &reason)) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    for (int32_t y = 0; y < icon.height; y++) {
      uint32_t* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int32_t x = 0; x < icon.width; x++) {
        uint8_t index = icon.indices[static_cast<size_t>(y) * icon.width + x];
        const PaletteEntry& e = icon.palette[index];
        row[x] = index == 254
                     ? 0
                     : 0xff000000u | (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
      }
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }

  void toggleFullScreen() {
    if (!window_) return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full) {
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, screenWidth * options_.scale, screenHeight * options_.scale);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    applyConfinement();
  }

  void screenshot() {
    std::string dir = options_.screenshotDir;
    mkdir(dir.c_str(), 0777);
    for (int number = 1; number < 100000; number++) {
      char name[32];
      std::snprintf(name, sizeof name, "/shot-%05d.png", number);
      std::string path = dir + name;
      struct stat existing;
      if (stat(path.c_str(), &existing) == 0) continue;
      if (writeFramePng(path, shown_, lastPalette_)) {
        std::fprintf(stderr, "aura-tactics: screenshot %s\n", path.c_str());
      } else {
        std::fprintf(stderr, "aura-tactics: warning: cannot write the screenshot %s\n",
                     path.c_str());
      }
      return;
    }
  }

  // Flips wait for the display. Where vsync is not honoured (software renderer, Xvfb) the
  // present returns at once: then wait for the next 60 Hz tick. A present that already waited
  // for the refresh needs no more.
  void waitForRefresh() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / 60;
    const Uint64 tolerance = frequency / 1000;
    Uint64 now = SDL_GetPerformanceCounter();
    Uint64 target = lastPresent_ + period;
    if (lastPresent_ == 0 || now + tolerance >= target || target - now > period) {
      lastPresent_ = now;
      return;
    }
    while (now < target) {
      Uint64 left = target - now;
      if (left * 1000 / frequency >= 2) SDL_Delay(static_cast<Uint32>(left * 1000 / frequency - 1));
      now = SDL_GetPerformanceCounter();
    }
    lastPresent_ = target;
  }

  SdlOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  PaletteEntry lastPalette_[256] = {};
  uint32_t lookup_[256] = {};
  Uint64 lastPresent_ = 0;
  Uint32 ignoreMotionUntil_ = 0;
  bool confined_ = false;
  bool focused_ = true;
  Rect confinement_{0, 0, 0, 0};
  uint8_t shown_[screenWidth * screenHeight] = {};
};

namespace {
std::unique_ptr<SdlBackend> sdl;
}

Backend* installSdlBackend(const SdlOptions& options) {
  sdl = std::make_unique<SdlBackend>(options);
  if (!sdl->start()) {
    sdl.reset();
    return nullptr;
  }
  installBackend(sdl.get());
  return sdl.get();
}
