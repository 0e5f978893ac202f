// Loading bitmap files into surfaces with their palettes, and the blit clipped to its destination.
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
// The part of a blit of the source rectangle (left, top, right, bottom) placed at (x, y) that falls
// on a destination of width x height, in wide arithmetic so that no place or rectangle overflows:
// the part left of or above the destination is cut off, then what passes its right or bottom edge.
struct BlitArea {
  int64_t x, y;
  int64_t left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
};
BlitArea clipBlit(int64_t x, int64_t y, int64_t left, int64_t top, int64_t right, int64_t bottom,
                  int64_t width, int64_t height);

// Clips the rectangle against the destination (the 640 x 480 back buffer) and blits what is left.
int32_t bltClipped(Surface* destination, int32_t x, int32_t y, Surface* source, Rect rect,
                   uint32_t flags);
// The source rectangle at twice its size, each pixel a 2 x 2 block, leaving out the source's key
// colours, clipped to the destination; a rectangle not wholly inside the source draws nothing.
void bltDoubled(Surface* destination, int32_t x, int32_t y, Surface* source, Rect rect);
// Sets red, green and blue of all 256 entries of fadePalette to 0, keeping the flags.
void blackenFadePalette();
