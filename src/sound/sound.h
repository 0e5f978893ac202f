// Loading WAV files into sound buffers.
#pragma once

#include "platform/sound_device.h"

// Creates a buffer holding the file's "data" chunk in the file's own format and stores it in
// the slot; any failure leaves the slot empty and prints one warning.
void loadSound(SoundBuffer*& slot, const char* fileName);
