// The device globals, their creation and release, and the slot helpers shared by every screen.
#include "platform/devices.h"

#include <cstdio>

#include "platform/input.h"

// Holds the display and sound objects every screen shares, from createDevices until
// releaseDevices. A null pointer marks an empty slot, and the release helpers restore that mark. A
// display is required, while a missing sound device only leaves the sound pointers null.
// createDevices has to run before createSlotSurface, which makes its surfaces on directDraw.
Window* gameWindow = nullptr;
DisplayDevice* directDraw = nullptr;
Surface* primarySurface = nullptr;
Surface* backBuffer = nullptr;
Surface* surfaceSlotA = nullptr;
Surface* surfaceSlotB = nullptr;
Surface* surfaceSlotC = nullptr;
SoundDevice* directSound = nullptr;
SoundBuffer* primarySoundBuffer = nullptr;
SoundBuffer* soundSlotA = nullptr;
SoundBuffer* soundSlotB = nullptr;

// When setting the mode fails, directDraw may already be set; releaseDevices frees it.
bool createDevices() {
  directDraw = createDisplayDevice();
  if (!directDraw || setDisplayMode(directDraw, screenWidth, screenHeight, 8) != displayOk) {
    std::fprintf(stderr, "aura-tactics: cannot set up the 640 x 480 display\n");
    return false;
  }
  primarySurface = createPrimarySurface(directDraw);
  backBuffer = attachedBackBuffer(primarySurface);
  directSound = createSoundDevice();
  if (!directSound) {
    std::fprintf(stderr, "aura-tactics: warning: no audio device; the game runs silently\n");
    return true;
  }
  SoundBufferDescription description{20, soundPrimaryBuffer | soundControlPan | soundControlVolume,
                                     0, 0, nullptr};
  createSoundBuffer(directSound, &description, &primarySoundBuffer);
  // Two channels of 16 bits make 4 bytes per sample frame, and 44100 x 4 = 176400 bytes per
  // second.
  WaveFormat format{waveFormatPcm, 2, 44100, 176400, 4, 16, 0};
  setSoundFormat(primarySoundBuffer, &format);
  return true;
}

// Surfaces and sound buffers go before the devices they were made on. Released pointers become
// null, so a second call does not release them again. backBuffer is only cleared, as it is
// attached to primarySurface.
void releaseDevices() {
  if (directDraw) restoreDisplayMode(directDraw);
  if (primarySurface) {
    releaseSurface(primarySurface);
    primarySurface = nullptr;
    backBuffer = nullptr;
  }
  clipCursor(nullptr);
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
  if (directDraw) {
    releaseDisplayDevice(directDraw);
    directDraw = nullptr;
  }
  if (primarySoundBuffer) {
    setSoundVolume(primarySoundBuffer, volumeFull);
    setSoundPan(primarySoundBuffer, panCentre);
    releaseSlot(primarySoundBuffer);
  }
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  if (directSound) {
    releaseSoundDevice(directSound);
    directSound = nullptr;
  }
}

// Overwrites the slot without releasing its old surface, so callers empty it with releaseSlot
// first.
void createSlotSurface(Surface*& slot, int32_t width, int32_t height, uint32_t caps, bool keyed) {
  slot = createSurface(directDraw, width, height, caps);
  if (slot && keyed) setColorKey(slot, 254, 254);
}

void releaseSlot(Surface*& slot) {
  if (slot) {
    releaseSurface(slot);
    slot = nullptr;
  }
}

void releaseSlot(SoundBuffer*& slot) {
  if (slot) {
    releaseSoundBuffer(slot);
    slot = nullptr;
  }
}

void clearBackBuffer() {
  Rect whole{0, 0, screenWidth, screenHeight};
  colorFill(backBuffer, &whole, 0);
}
