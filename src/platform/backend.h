// A backend presents the primary surface, feeds input, keeps the clock and drives the audio output.
// The SDL backend plays for real; the headless backend runs scripted for tests.
#pragma once

#include <cstdint>

#include "platform/display.h"

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Takes the display (640 x 480 picture); false when there is none.
  virtual bool openDisplay(const char* title) = 0;
  virtual void closeDisplay() = 0;
  // Shows the 8-bit picture through the palette and waits for the display's refresh.
  virtual void present(const uint8_t* pixels, int32_t pitch, const PaletteEntry* palette) = 0;
  // Turns pending platform events into input state and window messages.
  virtual void pumpEvents() = 0;
  virtual uint32_t clockMs() = 0;
  // Audio: opens the output that calls mixSound(); false when there is none.
  virtual bool openAudio() = 0;
  virtual void closeAudio() = 0;
  virtual void lockAudio() {}
  virtual void unlockAudio() {}
  // Sleeps up to the given milliseconds, or until an event arrives (the loop has nothing to do).
  virtual void sleepIdle(uint32_t) {}
  // The cursor: a warp, visibility and confinement in game pixels.
  virtual void warpCursor(int32_t, int32_t) {}
  virtual void setCursorVisible(bool) {}
  virtual void setCursorConfinement(const Rect*) {}
};

void installBackend(Backend* backend);
Backend* currentBackend();

// Holds the audio lock of the current backend for a scope.
class AudioLock {
 public:
  AudioLock();
  ~AudioLock();
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;
};
