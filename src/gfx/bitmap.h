// Loading bitmap files into surfaces with their palettes, and the blit clipped to the screen.
#pragma once

#include <cstdint>

#include "platform/display.h"

// The colour table of the last picture loaded by loadBitmapKeepPalette.
extern PaletteEntry basePalette[256];
// The working palette of the fades.
extern PaletteEntry fadePalette[256];

// Loads an 8-bit bitmap into a surface and installs its colour table as the screen palette.
// A file that cannot be loaded changes nothing and prints one warning.
void loadBitmap(Surface* surface, const char* fileName);
// As loadBitmap, and copies the installed palette into basePalette and fadePalette.
void loadBitmapKeepPalette(Surface* surface, const char* fileName);
// Clips the rectangle against the 640 x 480 screen and blits what is left.
int32_t bltClipped(Surface* destination, int32_t x, int32_t y, Surface* source, Rect rect,
                   uint32_t flags);
// Sets red, green and blue of all 256 entries of fadePalette to 0, keeping the flags.
void blackenFadePalette();
