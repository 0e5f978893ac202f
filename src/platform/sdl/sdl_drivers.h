// The drivers of the SDL2 backend, one class per driver: the display (window, picture, cursor),
// the input (SDL's events), the clock and the sound device. sdl_backend.cpp makes and installs
// them; the input driver asks the display for what the window shows.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/frame_pacing.h"
#include "platform/present.h"
#include "platform/sdl/sdl_devices.h"

class SdlDisplay : public DisplayDriver {
 public:
  explicit SdlDisplay(const BackendSettings& settings);
  ~SdlDisplay() override;

  bool openWindow(const char* title) override;
  void closeWindow() override;
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override;
  void warpCursor(int32_t x, int32_t y) override;
  void setCursorVisible(bool visible) override;
  void setCursorConfinement(const Rect* rect) override;
  // The choice stays known after the window has closed, for the settings saved at the end.
  bool showsFullScreen() const override { return fullScreen_; }

  // For the input driver: the game pixel under a point of the window, the window's focus and
  // size, the program's keys, and the motion a warp makes (reported until SDL's event for it).
  Point gamePoint(int x, int y) const;
  void focusChanged(bool focused) { focused_ = focused; }
  void sizeChanged();
  // The confinement as the window now lies (after any event of the window).
  void applyConfinement();
  void exposed() { redraw_ = true; }
  void switchFullScreen() override;
  void writeScreenshot() override;
  bool warpPending() const { return !SDL_TICKS_PASSED(SDL_GetTicks(), ignoreMotionUntil_); }
  // Where the picture lies in the window's pixels, and the window's size in pixels (for fingers).
  SDL_Rect pictureArea() const;
  void windowPixels(int* width, int* height) const;

 private:
  void placePicture();
  bool pictureScaledSharp() const;
  void presentFitted(const uint8_t* pixels, int32_t pitch);
  void settleWindow();
  void presentToSurface(const uint8_t* pixels, int32_t pitch);
  void setIcon();
  void waitForRefresh();

  BackendSettings settings_;
  int32_t scale_ = 1;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // A fitted picture (not a whole scale): scaled here with sharp edges, into fitted_ with a
  // renderer, and the taps of its columns and rows.
  SDL_Texture* fitted_ = nullptr;
  int fittedWidth_ = 0;
  int fittedHeight_ = 0;
  std::vector<ScaleTap> columns_;
  std::vector<ScaleTap> rows_;
  // Without a renderer: the window surface's size and format, and the palette in its colours.
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  Uint32 surfaceFormat_ = 0;
  uint32_t surfaceColours_[256] = {};
  bool clearSurface_ = true;
  bool redraw_ = true;  // the window needs the picture again (opened, resized, uncovered)
  Rect picture_{0, 0, screenWidth, screenHeight};  // in the window's drawable pixels
  double pixelsPerPoint_ = 1.0;
  PaletteEntry lastPalette_[256] = {};
  uint32_t lookup_[256] = {};
  FramePacing pacing_;
  Uint32 ignoreMotionUntil_ = 0;
  bool fullScreen_ = false;
  bool confined_ = false;
  bool focused_ = true;
  Rect confinement_{0, 0, 0, 0};
  uint8_t shown_[screenWidth * screenHeight] = {};
  // The long press's sign, drawn over the window after the picture.
  SDL_Rect dots_[maxSignDots];
  int signDots_ = 0;
  bool signShown_ = false;
};

class SdlInput : public InputDriver {
 public:
  explicit SdlInput(SdlDisplay& display) : display_(display) {}
  void pumpEvents() override;
  void waitForEvents(uint32_t milliseconds) override;

 private:
  void handle(const SDL_Event& event);

  SdlDisplay& display_;
};

class SdlClock : public ClockDriver {
 public:
  uint32_t milliseconds() override;
  void sleep(uint32_t milliseconds) override;
};

class SdlSound : public SoundDriver {
 public:
  ~SdlSound() override { closeOutput(); }
  bool openOutput() override;
  void closeOutput() override;
  void lockOutput() override;
  void unlockOutput() override;

 private:
  SDL_AudioDeviceID audio_ = 0;
};

// The virtual key of an SDL key; -1 for a key the game does not know.
int32_t virtualKeyOf(SDL_Keycode code);
