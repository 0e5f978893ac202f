// The drivers of the web backend, one file each: the canvas (web_display.cpp), the page's keys,
// mouse, focus and visibility (web_input.cpp), the browser's clock (web_clock.cpp), Web Audio
// (web_sound.cpp) and the loop run from animation frames (web_loop.cpp).
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/display.h"
#include "platform/frame_pacing.h"

// Turns the presented picture into canvas pixels, building the lookup again when the palette
// changed. A picture the canvas already shows is not put again.
class CanvasPicture {
 public:
  CanvasPicture();
  // True when the canvas's picture changed.
  bool show(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette);

 private:
  bool shown_ = false;
  PaletteEntry palette_[256] = {};
  uint32_t lookup_[256] = {};
  uint8_t indices_[screenWidth * screenHeight] = {};
  uint32_t rgba_[screenWidth * screenHeight] = {};
};

// Runs the main loop's turns from the page's animation frames. Paced: the frames come with their
// own timestamps and paceFrame picks those that flip (every frame on a 60 Hz display, one a slot of
// 1/60 s on a faster one); a picked frame runs turns until one flips, or ends after a few idle
// turns (a screen waiting for its clock). While the flips change nothing on the canvas (a paused
// game, a title between its pictures) the frames come from a timer at the slots instead: an
// animation frame costs the browser a frame of its own even when nothing is drawn. Unpaced (the
// headless virtual clock): turns for most of each frame, then the page draws and answers.
class PageLoop : public LoopDriver {
 public:
  explicit PageLoop(bool paced) : paced_(paced) {}
  void run(LoopTurn turn, LoopEnd end) override;
  // Called by present: the turn that flips ends a paced frame; changed tells whether the canvas
  // got a new picture.
  void flipped(bool changed) {
    flipped_ = true;
    changed_ = changed_ || changed;
  }

  static PageLoop* running_;
  static void (*whenEnded_)();

 private:
  static constexpr int32_t idleTurnsPerFrame = 8;
  static constexpr double unpacedBudgetMs = 12;

  static int pacedFrame(double time, void*);
  static void timedFrame(void*);
  static void unpacedFrame();
  // After a paced frame: the next from an animation frame (true) or from the timer.
  bool followWithAnimationFrame();
  void step(double frameTime);
  void runTurns();
  void finish();

  bool paced_;
  LoopTurn turn_ = nullptr;
  LoopEnd end_ = nullptr;
  bool flipped_ = false;
  bool changed_ = false;
  FramePacing pacing_;
};

class WebDisplay : public DisplayDriver {
 public:
  explicit WebDisplay(PageLoop* loop) : loop_(loop) {}
  bool openWindow(const char* title) override;
  void closeWindow() override;
  // The page shows the picture at its next animation frame; the loop waits for that.
  void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) override;
  bool showsFullScreen() const override;

 private:
  PageLoop* loop_;
  CanvasPicture picture_;
};

class WebInput : public InputDriver {
 public:
  explicit WebInput(bool pauseOnFocusLoss);
  // Listens to the page's keys, mouse, focus and visibility; detach stops that.
  void attach();
  void detach();
  void pumpEvents() override;

 private:
  bool pauseOnFocusLoss_;
};

class WebClock : public ClockDriver {
 public:
  WebClock();
  uint32_t milliseconds() override;
  // A page cannot block; the loop gives the time back between its animation frames.
  void sleep(uint32_t) override {}

 private:
  double start_;
};

class WebSound : public SoundDriver {
 public:
  bool openOutput() override;
  void closeOutput() override;
};
