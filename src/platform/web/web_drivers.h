// The drivers of the web backend, one file each: the canvas (web_display.cpp), the page's keys,
// mouse, focus and visibility (web_input.cpp), the browser's clock (web_clock.cpp), Web Audio
// (web_sound.cpp) and the loop run from animation frames (web_loop.cpp).
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/device_events.h"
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
// animation frame costs the browser a frame of its own even when nothing is drawn; a screen
// waiting for its clock is woken when it is due, not at every slot before, and a frozen game
// waiting for the player by the player's next event (or a slow timer). Unpaced (the headless
// virtual clock): turns for most of each frame, then the page draws and answers.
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

  // Called by the input driver: the last turn has nothing to do for `milliseconds`.
  void idleFor(uint32_t milliseconds);
  // Called for every page event: a loop waiting for the player runs at the next slot.
  static void wake();

  static PageLoop* running_;
  static void (*whenEnded_)();

 private:
  static constexpr int32_t idleTurnsPerFrame = 8;
  static constexpr double unpacedBudgetMs = 12;
  // A loop waiting for the player still turns this often, whatever the page tells it.
  static constexpr double playerWaitMs = 500;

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
  // Schedules the next timed frame at `time` (the page's clock) in place of any scheduled one.
  void timeNextFrame(double time);

  bool flipped_ = false;
  bool changed_ = false;
  bool changedBefore_ = false;     // the frame before changed the canvas too
  bool idled_ = false;             // the last turn asked to idle until idleEnd_
  bool playerAwaited_ = false;     // the last turn waits for the player
  bool waitingForPlayer_ = false;  // the timer set is the slow one of a wait for the player
  double idleEnd_ = 0;
  long timer_ = 0;  // the scheduled timed frame, 0 when none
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
  void switchFullScreen() override;
  void writeScreenshot() override;

 private:
  PageLoop* loop_;
  CanvasPicture picture_;
};

class WebInput : public InputDriver {
 public:
  WebInput();
  // Listens to the page's keys, mouse, focus and visibility; detach stops that.
  void attach();
  void detach();
  void pumpEvents() override;
  // A page cannot block: the loop's next frame waits instead.
  void waitForEvents(uint32_t milliseconds) override;
};

// The one queue of the page's events (web_devices): the keys and mouse of web_input, the fingers,
// pads and touch bar of the page, posted in order at pumpEvents; a new input starts it empty.
void queueDeviceEvent(const DeviceEvent& event);
void postQueuedDeviceEvents();
void dropQueuedDeviceEvents();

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
