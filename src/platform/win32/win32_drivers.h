// The drivers of the Win32 backend, one class per driver: the display (the window and its GDI
// picture, the cursor), the input (window messages, keys, the idle wait), the clock and the
// waveOut sound. win32_backend.cpp makes and installs them; the window procedure hands the input
// driver what it hears.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs: dropped files.
#include <shellapi.h>
// After windows.h, which it builds on.
#include <mmsystem.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/device_events.h"
#include "platform/display.h"
#include "platform/frame_pacing.h"
#include "platform/windows/wide_text.h"
#include "platform/keys.h"
#include "platform/present.h"

// The class the program registers its window under; the system window carries the same name.
extern const wchar_t* const windowClassName;

// UTF-16 of UTF-8 text and back.

class Win32Display : public DisplayDriver {
 public:
  explicit Win32Display(const BackendSettings& settings);
  ~Win32Display() override;

  bool openWindow(const char* title) override;
  void closeWindow() override;
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override;
  void warpCursor(int32_t x, int32_t y) override;
  void setCursorVisible(bool visible) override;
  void setCursorConfinement(const Rect* rect) override;
  bool showsFullScreen() const override { return fullScreen_; }

  // For the window procedure.
  HWND window() const { return window_; }
  void paint(HWND window);
  bool cursorVisible() const { return cursorVisible_; }
  void focusChanged(bool focused);
  void applyConfinement();
  void switchFullScreen() override;
  void writeScreenshot() override;
  // The game pixel under a point of the client area.
  Point gamePoint(int32_t x, int32_t y) const;

 private:
  Rect picture() const;
  RECT frameFor(bool fullScreen) const;
  void draw(HWND window, HDC dc);
  void scalePicture(const Rect& place);
  void setIcon();
  void waitForRefresh();

  BackendSettings settings_;
  HWND window_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  int32_t scale_ = 1;
  bool fullScreen_ = true;
  bool focused_ = true;
  bool cursorVisible_ = true;
  bool confined_ = false;
  Rect confinement_{0, 0, 0, 0};
  uint8_t shown_[screenWidth * screenHeight] = {};
  PaletteEntry shownPalette_[256] = {};
  uint32_t lookup_[256] = {};
  // The picture at the size the window shows it, in the display's 32-bit pixels: GDI then only
  // copies it (stretching an 8-bit picture costs Wine several milliseconds a frame).
  std::vector<uint32_t> scaled_;
  std::vector<ScaleTap> columns_;  // a fitted picture's sharp-edged scaling
  std::vector<ScaleTap> rows_;
  Rect scaledPlace_{0, 0, 0, 0};
  bool scaledStale_ = true;
  LARGE_INTEGER frequency_{};
  FramePacing pacing_;
};

class Win32Input : public InputDriver {
 public:
  explicit Win32Input(Win32Display& display) : display_(display) {}
  void pumpEvents() override;
  // Sleeps until a message arrives or the time is up.
  void waitForEvents(uint32_t milliseconds) override;
  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void postMouse(DeviceEvent::Kind kind, int32_t key, bool down, LPARAM lParam);

  Win32Display& display_;
};

class Win32Clock : public ClockDriver {
 public:
  Win32Clock();
  ~Win32Clock() override;
  uint32_t milliseconds() override;
  void sleep(uint32_t milliseconds) override;
};

class Win32Sound : public SoundDriver {
 public:
  Win32Sound() { InitializeCriticalSection(&audioLock_); }
  ~Win32Sound() override {
    closeOutput();
    DeleteCriticalSection(&audioLock_);
  }
  bool openOutput() override;
  void closeOutput() override;
  void lockOutput() override { EnterCriticalSection(&audioLock_); }
  void unlockOutput() override { LeaveCriticalSection(&audioLock_); }
  // The audio thread's work.
  void feedAudio();

 private:
  static constexpr int32_t bufferCount = 4;
  static constexpr int32_t bufferFrames = 1024;  // 23 ms each at 44100 Hz
  void closeDevice();

  CRITICAL_SECTION audioLock_;
  HWAVEOUT waveOut_ = nullptr;
  HANDLE audioEvent_ = nullptr;
  HANDLE audioThread_ = nullptr;
  std::atomic<bool> audioRunning_{false};
  WAVEHDR headers_[bufferCount] = {};
  int16_t samples_[bufferCount][bufferFrames * 2] = {};
};

// The game key of a Windows virtual key; -1 for a key the game does not know.
int32_t gameKeyOf(WPARAM virtualKey);
// The window procedure of the game's window class.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The system routines of Windows (folders, arguments, start-up faults), and the console of the
// program that started this one.
void installWindowsSystem();
