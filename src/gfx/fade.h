// Palette fades from black and to black.
#pragma once

#include <cstdint>

#include "platform/display.h"

// One step of a fade of n steps from in to out; reverses the direction when the n steps are done.
void stepFade(int32_t* step, int32_t n, PaletteEntry* out, const PaletteEntry* in,
              int32_t* direction);
// Makes a palette object from the entries, installs it on the primary surface and releases it.
void installPalette(const PaletteEntry* entries);
