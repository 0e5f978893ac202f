// Turning the 8-bit screen into the 32-bit picture a backend uploads.
#pragma once

#include <cstdint>

#include "platform/display.h"

// ARGB8888 of each palette index (opaque).
void buildColourLookup(const PaletteEntry* palette, uint32_t lookup[256]);
// Converts a 640 x 480 8-bit picture through the lookup into ARGB8888 rows.
void convertFrame(const uint8_t* pixels, int32_t pitch, const uint32_t lookup[256], uint32_t* out,
                  int32_t outPitchBytes);
