// The SDL2 backend's display driver: a window or desktop full screen showing the 640 x 480
// picture where fitPicture places it, the cursor's warp, visibility and confinement, the window
// icon, Alt+Enter's switch and F12's screenshot; flips paced to 60 Hz by sleeping.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/bitmap_file.h"
#include "platform/frame_pacing.h"
#include "platform/present.h"
#include "platform/screenshot.h"
#include "platform/sdl/sdl_devices.h"
#include "platform/sdl/sdl_drivers.h"
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_full_screen.h"
#include "platform/window_picture.h"

namespace {

SDL_Rect sdlRect(const Rect& rect) {
  return SDL_Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect both{0, 0, 0, 0};
  if (!SDL_IntersectRect(&a, &b, &both)) return SDL_Rect{0, 0, 0, 0};
  return both;
}

// True for SDL's software renderer and for OpenGL drawn by the processor (llvmpipe, softpipe).
bool drawnInSoftware(SDL_Renderer* renderer) {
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

}  // namespace

SdlDisplay::SdlDisplay(const BackendSettings& settings) : settings_(settings) {
  buildColourLookup(lastPalette_, lookup_);
}

SdlDisplay::~SdlDisplay() {
  closeWindow();
}

bool SdlDisplay::openWindow(const char* title) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
    usable = SDL_Rect{0, 0, screenWidth, screenHeight};
  const WindowScale chosen =
      chooseWindowScale(settings_.scale, settings_.fullScreen, usable.w, usable.h);
  if (!chosen.message.empty()) std::fprintf(stderr, "aura-tactics: %s\n", chosen.message.c_str());
  scale_ = chosen.scale;
  fullScreen_ = settings_.fullScreen;
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (settings_.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  const int width = screenWidth * scale_;
  const int height = screenHeight * scale_;
  window_ = SDL_CreateWindow(title, usable.x + std::max(0, (usable.w - width) / 2),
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
      settleWindow();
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
  settleWindow();
  setIcon();
  placePicture();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlDisplay::closeWindow() {
  if (window_) SDL_SetWindowMouseRect(window_, nullptr);
  if (fitted_) SDL_DestroyTexture(fitted_);
  fitted_ = nullptr;
  fittedWidth_ = fittedHeight_ = 0;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

SDL_Rect SdlDisplay::pictureArea() const {
  return sdlRect(picture_);
}

void SdlDisplay::windowPixels(int* width, int* height) const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  *width = static_cast<int>(w * pixelsPerPoint_);
  *height = static_cast<int>(h * pixelsPerPoint_);
}

void SdlDisplay::present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) {
  if (!window_) return;
  advanceVirtualPad();
  // The long press's sign goes over the window, so a frame under it is drawn again each time.
  signDots_ = longPressDots(sdlRect(picture_), dots_);
  if (signDots_ > 0 || signShown_) redraw_ = clearSurface_ = true;
  signShown_ = signDots_ > 0;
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
  if (pictureScaledSharp()) {
    presentFitted(pixels, pitch);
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
  const SDL_Rect to = sdlRect(picture_);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  if (signDots_ > 0) {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderFillRects(renderer_, dots_, signDots_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  }
  SDL_RenderPresent(renderer_);
  waitForRefresh();
}

void SdlDisplay::warpCursor(int32_t x, int32_t y) {
  if (!window_) return;
  SDL_WarpMouseInWindow(window_, static_cast<int>(areaXOf(picture_, x + 0.5) / pixelsPerPoint_),
                        static_cast<int>(areaYOf(picture_, y + 0.5) / pixelsPerPoint_));
  ignoreMotionUntil_ = SDL_GetTicks() + 50;
}

void SdlDisplay::setCursorVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDisplay::setCursorConfinement(const Rect* rect) {
  confined_ = rect != nullptr;
  if (rect) confinement_ = *rect;
  applyConfinement();
}

Point SdlDisplay::gamePoint(int x, int y) const {
  return gamePointAt(picture_, x * pixelsPerPoint_, y * pixelsPerPoint_);
}

void SdlDisplay::sizeChanged() {
  placePicture();
  redraw_ = true;
}

// Where the picture lies in the window's drawable pixels (more than its points on a HiDPI
// screen).
// The minimum size and full screen once the window is final: a renderer that needs OpenGL makes
// the X window again, without the minimum size, and SDL sets it only outside full screen.
void SdlDisplay::settleWindow() {
  SDL_SetWindowMinimumSize(window_, screenWidth, screenHeight);
  if (fullScreen_) coverDisplayWithoutWindowManager(window_);
}

void SdlDisplay::placePicture() {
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
  picture_ = fitPicture(width, height, settings_.picture);
  if (pictureScaledSharp()) {
    columns_.resize(static_cast<size_t>(picture_.right - picture_.left));
    rows_.resize(static_cast<size_t>(picture_.bottom - picture_.top));
    sharpScaleTaps(static_cast<int32_t>(columns_.size()), screenWidth, columns_.data());
    sharpScaleTaps(static_cast<int32_t>(rows_.size()), screenHeight, rows_.data());
  }
}

// A picture larger than the game's that is no whole scale of it.
bool SdlDisplay::pictureScaledSharp() const {
  const int32_t width = picture_.right - picture_.left, height = picture_.bottom - picture_.top;
  return width >= screenWidth && height >= screenHeight &&
         (width % screenWidth != 0 || height % screenHeight != 0 ||
          width / screenWidth != height / screenHeight);
}

// The fitted picture through the renderer: scaled into a texture of its own size, which is
// copied to the window one to one.
void SdlDisplay::presentFitted(const uint8_t* pixels, int32_t pitch) {
  const int width = picture_.right - picture_.left, height = picture_.bottom - picture_.top;
  if (static_cast<int>(columns_.size()) != width || static_cast<int>(rows_.size()) != height)
    return;
  if (!fitted_ || fittedWidth_ != width || fittedHeight_ != height) {
    if (fitted_) SDL_DestroyTexture(fitted_);
    fitted_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    fittedWidth_ = width;
    fittedHeight_ = height;
    if (!fitted_) return;
  }
  void* target;
  int targetPitch;
  if (SDL_LockTexture(fitted_, nullptr, &target, &targetPitch) != 0) return;
  scaleFrameSharp(pixels, pitch, lookup_, columns_.data(), width, rows_.data(), height,
                  static_cast<uint32_t*>(target), targetPitch);
  SDL_UnlockTexture(fitted_);
  const SDL_Rect to = sdlRect(picture_);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, fitted_, nullptr, &to);
  if (signDots_ > 0) {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderFillRects(renderer_, dots_, signDots_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  }
  SDL_RenderPresent(renderer_);
}

// The picture scaled into the window's own surface: each game pixel a square of the scale's
// side (a row is made once, then copied), the rest black.
void SdlDisplay::presentToSurface(const uint8_t* pixels, int32_t pitch) {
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
  const SDL_Rect picture = sdlRect(picture_);
  const SDL_Rect to = intersection(picture, SDL_Rect{0, 0, surface->w, surface->h});
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const int scale = picture.w / screenWidth;
  if (scale >= 1 && picture.w == screenWidth * scale && to.w == picture.w && to.h == picture.h) {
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
        std::memcpy(reinterpret_cast<uint8_t*>(row) + static_cast<size_t>(k) * surface->pitch, row,
                    static_cast<size_t>(to.w) * 4);
    }
  } else if (pictureScaledSharp() && to.w == picture.w && to.h == picture.h &&
             static_cast<int>(columns_.size()) == to.w && static_cast<int>(rows_.size()) == to.h) {
    scaleFrameSharp(pixels, pitch, surfaceColours_, columns_.data(), to.w, rows_.data(), to.h,
                    reinterpret_cast<uint32_t*>(base + static_cast<size_t>(to.y) * surface->pitch) +
                        to.x,
                    surface->pitch);
  } else {
    // A picture shrunk to a small window: the nearest game pixel of every window pixel.
    for (int y = to.y; y < to.y + to.h; y++) {
      const int gy = std::min(screenHeight - 1, (y - picture.y) * screenHeight / picture.h);
      auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * surface->pitch);
      for (int x = to.x; x < to.x + to.w; x++) {
        const int gx = std::min(screenWidth - 1, (x - picture.x) * screenWidth / picture.w);
        row[x] = surfaceColours_[pixels[static_cast<size_t>(gy) * pitch + gx]];
      }
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (signDots_ > 0)
    SDL_FillRects(surface, dots_, signDots_, SDL_MapRGB(surface->format, 255, 255, 255));
  SDL_UpdateWindowSurface(window_);
}

// The confinement holds while the window has the focus, so the player can use the desktop. It
// is cut to the part of the window the screen shows: X refuses a rectangle beyond the screen.
void SdlDisplay::applyConfinement() {
  if (!window_) return;
  if (!confined_ || !focused_) {
    SDL_SetWindowMouseRect(window_, nullptr);
    return;
  }
  const Rect inPixels = areaRectOf(picture_, confinement_);
  const int left = static_cast<int>(inPixels.left / pixelsPerPoint_);
  const int top = static_cast<int>(inPixels.top / pixelsPerPoint_);
  SDL_Rect area{left, top, static_cast<int>(inPixels.right / pixelsPerPoint_) - left,
                static_cast<int>(inPixels.bottom / pixelsPerPoint_) - top};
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

// The window icon: "icon.bmp" of the content, index 254 transparent.
void SdlDisplay::setIcon() {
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

void SdlDisplay::switchFullScreen() {
  if (!window_) return;
  fullScreen_ = !fullScreen_;
  if (!fullScreen_) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, screenWidth * scale_, screenHeight * scale_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  } else {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  settleWindow();
  placePicture();
  applyConfinement();
  redraw_ = true;
}

void SdlDisplay::writeScreenshot() {
  writeNumberedScreenshot(settings_.screenshotDir, shown_, lastPalette_);
}

// Flips wait for the display. Where vsync is not honoured (software renderer, Xvfb) the
// present returns at once: then sleep until the next 60 Hz tick. A present that already
// waited for the refresh needs no more.
void SdlDisplay::waitForRefresh() {
  const double now = SDL_GetPerformanceCounter() * 1000.0 / SDL_GetPerformanceFrequency();
  const double wait = slotWait(pacing_, now);
  if (wait > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(wait * 1000)));
}
