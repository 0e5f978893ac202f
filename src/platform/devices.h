// The device objects of the whole run and the surface and sound slots that the screens fill.
#pragma once

#include "platform/display.h"
#include "platform/sound_device.h"
#include "platform/window.h"

extern Window* gameWindow;
extern DisplayDevice* directDraw;
extern Surface* primarySurface;
extern Surface* backBuffer;
extern Surface* surfaceSlotA;
extern Surface* surfaceSlotB;
extern Surface* surfaceSlotC;
extern SoundDevice* directSound;
extern SoundBuffer* primarySoundBuffer;
extern SoundBuffer* soundSlotA;
extern SoundBuffer* soundSlotB;

// Creates the display object in its 640 x 480 8-bit mode, the primary surface with its back buffer,
// the sound device and its primary buffer (44100 Hz 16-bit stereo), in that order, through the
// installed backend. False (with a message) without a display; without sound the game runs silent.
bool createDevices();
// Releases every device object and slot in a fixed order and lifts the cursor's confinement; a
// second call finds nothing left.
void releaseDevices();

// Creates an off-screen surface into a slot; with key, its source colour key is 254..254.
void createSlotSurface(Surface*& slot, int32_t width, int32_t height, uint32_t caps, bool keyed);
// Releases a slot's surface or sound buffer if present and empties the slot.
void releaseSlot(Surface*& slot);
void releaseSlot(SoundBuffer*& slot);
// Fills the whole back buffer with palette index 0 (the clear of every front-end frame).
void clearBackBuffer();
