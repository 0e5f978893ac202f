// The device globals and the slot helpers shared by every screen.
#include "platform/devices.h"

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
