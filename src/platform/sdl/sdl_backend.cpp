// The SDL2 backend: a window or desktop full screen showing the 640 x 480 picture at the largest
// whole scale that fits, centred on black; key and mouse events turned into input state; flips
// paced to 60 Hz by sleeping; an idle loop that waits for events; and the audio device.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/backend.h"
#include "platform/bitmap_file.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "platform/present.h"
#include "platform/screenshot.h"
#include "platform/sdl/x11_errors.h"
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
    case SDLK_KP_ENTER:
      return keyReturn;
    case SDLK_LEFT:
      return keyLeft;
    case SDLK_UP:
      return keyUp;
    case SDLK_RIGHT:
      return keyRight;
    case SDLK_DOWN:
      return keyDown;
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
    default:
      break;
  }
  if (code >= SDLK_F1 && code <= SDLK_F12) return keyF1 + static_cast<int32_t>(code - SDLK_F1);
  if (code >= SDLK_0 && code <= SDLK_9) return key0 + static_cast<int32_t>(code - SDLK_0);
  if (code >= SDLK_a && code <= SDLK_z) return keyA + static_cast<int32_t>(code - SDLK_a);
  return -1;
}

void audioCallback(void*, Uint8* stream, int length) {
  mixSound(reinterpret_cast<int16_t*>(stream), length / 4);
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &both)) return SDL_Rect{0, 0, 0, 0};
  return both;
}

}  // namespace

class SdlBackend : public DisplayDriver,
                   public InputDriver,
                   public ClockDriver,
                   public SoundDriver {
 public:
  explicit SdlBackend(const BackendSettings& settings) : settings_(settings) {
    buildColourLookup(lastPalette_, lookup_);
  }
  ~SdlBackend() override {
    closeOutput();
    closeWindow();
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

  bool openWindow(const char* title) override {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
      usable = SDL_Rect{0, 0, screenWidth, screenHeight};
    const int32_t fits = std::max(1, std::min(usable.w / screenWidth, usable.h / screenHeight));
    scale_ = settings_.scale == 0 ? fits : settings_.scale;
    if (settings_.fullScreen) {
      scale_ = std::min(scale_, fits);
    } else if (settings_.scale == 0) {
      std::fprintf(stderr,
                   "aura-tactics: window scale %d (%d x %d), the largest that fits the screen's "
                   "%d x %d\n",
                   scale_, screenWidth * scale_, screenHeight * scale_, usable.w, usable.h);
    } else if (scale_ > fits) {
      std::fprintf(stderr,
                   "aura-tactics: window scale %d (%d x %d) does not fit the screen's %d x %d; "
                   "using scale %d\n",
                   scale_, screenWidth * scale_, screenHeight * scale_, usable.w, usable.h, fits);
      scale_ = fits;
    }
    fullScreen_ = settings_.fullScreen;
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | (settings_.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    const int width = screenWidth * scale_;
    const int height = screenHeight * scale_;
    window_ =
        SDL_CreateWindow(title, usable.x + std::max(0, (usable.w - width) / 2),
                         usable.y + std::max(0, (usable.h - height) / 2), width, height, flags);
    if (!window_) {
      std::fprintf(stderr, "aura-tactics: cannot open the window: %s\n", SDL_GetError());
      return false;
    }
    watchXErrors(window_);
    SDL_SetWindowMinimumSize(window_, screenWidth, screenHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    // Where drawing is done by the processor anyway (a software renderer or software OpenGL, as
    // under Xvfb), scaling the picture straight into the window's surface costs far less.
    if (!renderer_ || drawnInSoftware(renderer_)) {
      if (renderer_) SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      // The system's own window surface, not one that SDL draws through OpenGL again.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      if (SDL_Surface* surface = SDL_GetWindowSurface(window_);
          surface && surface->format->BytesPerPixel == 4) {
        setIcon();
        placePicture();
        return true;
      }
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
      std::fprintf(stderr, "aura-tactics: cannot draw into the window: %s\n", SDL_GetError());
      return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screenWidth, screenHeight);
    if (!texture_) {
      std::fprintf(stderr, "aura-tactics: cannot create the screen texture: %s\n", SDL_GetError());
      return false;
    }
    setIcon();
    placePicture();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
  }

  void closeWindow() override {
    if (window_) SDL_SetWindowMouseRect(window_, nullptr);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override {
    if (!window_) return;
    // A frame the window already shows is not drawn again (the title changes its picture only
    // every few frames); the flip still waits for its refresh.
    bool same = !redraw_ && std::memcmp(palette, lastPalette_, sizeof lastPalette_) == 0;
    for (int32_t y = 0; y < screenHeight && same; y++)
      same = std::memcmp(shown_ + y * screenWidth, pixels + static_cast<size_t>(y) * pitch,
                         screenWidth) == 0;
    if (same) {
      waitForRefresh();
      return;
    }
    redraw_ = false;
    for (int32_t y = 0; y < screenHeight; y++)
      std::memcpy(shown_ + y * screenWidth, pixels + static_cast<size_t>(y) * pitch, screenWidth);
    if (std::memcmp(palette, lastPalette_, sizeof lastPalette_) != 0) {
      std::memcpy(lastPalette_, palette, sizeof lastPalette_);
      buildColourLookup(palette, lookup_);
      surfaceFormat_ = 0;  // the surface's colours are made again
    }
    if (!renderer_) {
      presentToSurface(pixels, pitch);
      waitForRefresh();
      return;
    }
    if (!texture_) return;
    void* target;
    int targetPitch;
    if (SDL_LockTexture(texture_, nullptr, &target, &targetPitch) == 0) {
      convertFrame(pixels, pitch, lookup_, static_cast<uint32_t*>(target), targetPitch);
      SDL_UnlockTexture(texture_);
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture_);
    SDL_RenderPresent(renderer_);
    waitForRefresh();
  }

  void pumpEvents() override {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
  }

  void waitForEvents(uint32_t milliseconds) override {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
  }

  uint32_t milliseconds() override { return SDL_GetTicks(); }
  void sleep(uint32_t milliseconds) override { SDL_Delay(milliseconds); }

  bool openOutput() override {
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

  void closeOutput() override {
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
  void lockOutput() override {
    if (audio_) SDL_LockAudioDevice(audio_);
  }
  void unlockOutput() override {
    if (audio_) SDL_UnlockAudioDevice(audio_);
  }

  void warpCursor(int32_t x, int32_t y) override {
    if (!window_) return;
    SDL_WarpMouseInWindow(window_, windowX(x * 2 + 1, 2), windowY(y * 2 + 1, 2));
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

  // The choice stays known after the window has closed, for the settings saved at the end.
  bool showsFullScreen() const override { return fullScreen_; }

 private:
  // Where the picture lies in the window's pixels: the largest whole scale that fits, centred;
  // a window smaller than the picture shows it shrunk to fit.
  void placePicture() {
    int width = 0, height = 0;
    if (renderer_) {
      if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      width = surface->w;
      height = surface->h;
    }
    if (width <= 0 || height <= 0) return;
    clearSurface_ = true;
    int windowWidth = width, windowHeight = height;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    pixelsPerPoint_ = windowWidth > 0 ? static_cast<double>(width) / windowWidth : 1.0;
    const int scale = std::min(width / screenWidth, height / screenHeight);
    if (scale >= 1) {
      picture_ = SDL_Rect{(width - screenWidth * scale) / 2, (height - screenHeight * scale) / 2,
                          screenWidth * scale, screenHeight * scale};
    } else {
      const int fittedWidth = std::min(width, height * screenWidth / screenHeight);
      const int fittedHeight = fittedWidth * screenHeight / screenWidth;
      picture_ = SDL_Rect{(width - fittedWidth) / 2, (height - fittedHeight) / 2,
                          std::max(1, fittedWidth), std::max(1, fittedHeight)};
    }
  }

  // True for SDL's software renderer and for OpenGL drawn by the processor (llvmpipe, softpipe).
  static bool drawnInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::strcmp(info.name, "software") == 0) return true;
    if (std::strcmp(info.name, "opengl") != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int glRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(glRenderer)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                    std::strstr(name, "Software"));
  }

  // The picture scaled into the window's own surface: each game pixel a square of the scale's
  // side (a row is made once, then copied), the rest black.
  void presentToSurface(const uint8_t* pixels, int32_t pitch) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    if (surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
      surfaceWidth_ = surface->w;
      surfaceHeight_ = surface->h;
      placePicture();
    }
    if (surfaceFormat_ != surface->format->format) {
      surfaceFormat_ = surface->format->format;
      for (int32_t i = 0; i < 256; i++)
        surfaceColours_[i] = SDL_MapRGB(surface->format, lastPalette_[i].red, lastPalette_[i].green,
                                        lastPalette_[i].blue);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    if (clearSurface_) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      clearSurface_ = false;
    }
    const SDL_Rect to = intersection(picture_, SDL_Rect{0, 0, surface->w, surface->h});
    auto* base = static_cast<uint8_t*>(surface->pixels);
    const int scale = picture_.w / screenWidth;
    if (scale >= 1 && picture_.w == screenWidth * scale && to.w == picture_.w &&
        to.h == picture_.h) {
      for (int32_t y = 0; y < screenHeight; y++) {
        const uint8_t* from = pixels + static_cast<size_t>(y) * pitch;
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(to.y + y * scale) *
                                                           surface->pitch) +
                    to.x;
        for (int32_t x = 0; x < screenWidth; x++) {
          const uint32_t colour = surfaceColours_[from[x]];
          for (int k = 0; k < scale; k++) row[x * scale + k] = colour;
        }
        for (int k = 1; k < scale; k++)
          std::memcpy(reinterpret_cast<uint8_t*>(row) + static_cast<size_t>(k) * surface->pitch,
                      row, static_cast<size_t>(to.w) * 4);
      }
    } else {
      // A picture shrunk to a small window: the nearest game pixel of every window pixel.
      for (int y = to.y; y < to.y + to.h; y++) {
        const int gy = std::min(screenHeight - 1, (y - picture_.y) * screenHeight / picture_.h);
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * surface->pitch);
        for (int x = to.x; x < to.x + to.w; x++) {
          const int gx = std::min(screenWidth - 1, (x - picture_.x) * screenWidth / picture_.w);
          row[x] = surfaceColours_[pixels[static_cast<size_t>(gy) * pitch + gx]];
        }
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
  }

  // Window coordinates of a game coordinate given in units of 1 / parts of a game pixel.
  int windowX(int32_t x, int32_t parts) const {
    return static_cast<int>(
        (picture_.x + static_cast<double>(x) * picture_.w / (screenWidth * parts)) /
        pixelsPerPoint_);
  }
  int windowY(int32_t y, int32_t parts) const {
    return static_cast<int>(
        (picture_.y + static_cast<double>(y) * picture_.h / (screenHeight * parts)) /
        pixelsPerPoint_);
  }

  // The game pixel under a point of the window; beside the picture, the nearest edge pixel.
  Point gamePoint(int x, int y) const {
    const double px = (x * pixelsPerPoint_ - picture_.x) * screenWidth / picture_.w;
    const double py = (y * pixelsPerPoint_ - picture_.y) * screenHeight / picture_.h;
    auto clamp = [](double v, int32_t high) {
      return v < 0 ? 0 : v >= high ? high - 1 : static_cast<int32_t>(v);
    };
    return Point{clamp(px, screenWidth), clamp(py, screenHeight)};
  }

  // The confinement holds while the window has the focus, so the player can use the desktop. It
  // is cut to the part of the window the screen shows: X refuses a rectangle beyond the screen.
  void applyConfinement() {
    if (!window_) return;
    if (!confined_ || !focused_) {
      SDL_SetWindowMouseRect(window_, nullptr);
      return;
    }
    const int left = windowX(confinement_.left, 1);
    const int top = windowY(confinement_.top, 1);
    SDL_Rect area{left, top, windowX(confinement_.right, 1) - left,
                  windowY(confinement_.bottom, 1) - top};
    int windowWidth = 0, windowHeight = 0, atX = 0, atY = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetWindowPosition(window_, &atX, &atY);
    area = intersection(area, SDL_Rect{0, 0, windowWidth, windowHeight});
    // The largest piece of the area that one display shows, in window coordinates.
    SDL_Rect shown{0, 0, 0, 0};
    for (int display = 0; display < SDL_GetNumVideoDisplays(); display++) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
      SDL_Rect piece = intersection(SDL_Rect{area.x + atX, area.y + atY, area.w, area.h}, bounds);
      if (piece.w * piece.h > shown.w * shown.h) shown = piece;
    }
    if (shown.w <= 0 || shown.h <= 0) {
      SDL_SetWindowMouseRect(window_, nullptr);
      return;
    }
    shown.x -= atX;
    shown.y -= atY;
    SDL_SetWindowMouseRect(window_, &shown);
  }

  void handle(const SDL_Event& event) {
    // While a recording plays, the game's input comes from it; quitting still works.
    bool replaying = playbackActive();
    switch (event.type) {
      case SDL_DROPFILE:
        // A stage pack dropped onto the window: the game plays it at once (not during a replay).
        if (!replaying) postDroppedFile(event.drop.file);
        SDL_free(event.drop.file);
        break;
      case SDL_QUIT:
        postWindowMessage(messageClose, 0);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            if (settings_.pauseOnFocusLoss && !replaying) postWindowMessage(messageKillFocus, 0);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            placePicture();
            redraw_ = true;
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            redraw_ = true;
            break;
          default:
            break;
        }
        applyConfinement();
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
        // A warp is reported until the server's own motion event for it has arrived.
        if (SDL_TICKS_PASSED(SDL_GetTicks(), ignoreMotionUntil_)) {
          const Point point = gamePoint(event.motion.x, event.motion.y);
          inputMouseMotion(point.x, point.y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (replaying) break;
        int32_t key = event.button.button == SDL_BUTTON_LEFT    ? keyLeftButton
                      : event.button.button == SDL_BUTTON_RIGHT ? keyRightButton
                                                                : -1;
        if (key >= 0) inputKeyEvent(key, event.type == SDL_MOUSEBUTTONDOWN);
        const Point point = gamePoint(event.button.x, event.button.y);
        inputMouseMotion(point.x, point.y);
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
    fullScreen_ = !fullScreen_;
    if (!fullScreen_) {
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, screenWidth * scale_, screenHeight * scale_);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    placePicture();
    applyConfinement();
    redraw_ = true;
  }

  void screenshot() {
    const std::string& dir = settings_.screenshotDir;
    for (int number = 1; number < 100000; number++) {
      char name[32];
      std::snprintf(name, sizeof name, "/shot-%05d.png", number);
      std::string path = dir + name;
      if (fileExists(path.c_str())) continue;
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
  // present returns at once: then sleep until the next 60 Hz tick. A present that already
  // waited for the refresh needs no more.
  void waitForRefresh() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 period = frequency / 60;
    const Uint64 tolerance = frequency / 1000;
    const Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 target = lastPresent_ + period;
    if (lastPresent_ == 0 || now + tolerance >= target || target - now > period) {
      lastPresent_ = now;
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds((target - now) * 1000000 / frequency));
    lastPresent_ = target;
  }

  BackendSettings settings_;
  int32_t scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Without a renderer: the window surface's size and format, and the palette in its colours.
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  Uint32 surfaceFormat_ = 0;
  uint32_t surfaceColours_[256] = {};
  bool clearSurface_ = true;
  bool redraw_ = true;  // the window needs the picture again (opened, resized, uncovered)
  SDL_AudioDeviceID audio_ = 0;
  SDL_Rect picture_{0, 0, screenWidth, screenHeight};
  double pixelsPerPoint_ = 1.0;
  PaletteEntry lastPalette_[256] = {};
  uint32_t lookup_[256] = {};
  Uint64 lastPresent_ = 0;
  Uint32 ignoreMotionUntil_ = 0;
  bool fullScreen_ = false;
  bool confined_ = false;
  bool focused_ = true;
  Rect confinement_{0, 0, 0, 0};
  uint8_t shown_[screenWidth * screenHeight] = {};
};

namespace {

// Made by start and deleted by stop, in the program's own way out: never by a static destructor,
// which an exit from inside Xlib would run there.
SdlBackend* sdl = nullptr;

void stop() {
  installBackend(Backend{});
  delete sdl;
  sdl = nullptr;
}

bool start(const BackendSettings& settings) {
  stop();
  sdl = new SdlBackend(settings);
  if (!sdl->start()) {
    delete sdl;
    sdl = nullptr;
    return false;
  }
  installBackend(Backend{"sdl", sdl, sdl, sdl, sdl, nullptr});
  return true;
}

}  // namespace

void registerSdlBackend() {
  registerBackend("sdl", start, stop);
}
