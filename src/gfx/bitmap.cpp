// Loading bitmap files into surfaces with their palettes, and the blit clipped to the screen.
#include "gfx/bitmap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bitmap_file.h"
#include "platform/devices.h"

PaletteEntry basePalette[256];
PaletteEntry fadePalette[256];

namespace {

// The shared part of both loaders; keepPalette also copies the installed palette.
void loadPicture(Surface* surface, const char* fileName, bool keepPalette) {
  DecodedBitmap bitmap;
  std::string reason;
  if (!readBitmapFile(fileName, &bitmap, &reason)) {
    std::fprintf(stderr, "aura-tactics: warning: cannot load bitmap \"%s\": %s\n",
                 fileName ? fileName : "", reason.c_str());
    return;
  }

  PaletteEntry entries[256];
  for (int32_t i = 0; i < 256; i++) {
    entries[i] = PaletteEntry{bitmap.palette[i].red, bitmap.palette[i].green,
                              bitmap.palette[i].blue, paletteEntryFlags};
  }
  // The screen shows the picture's colours before its pixels arrive.
  Palette* palette = createPalette(directDraw, entries);
  setPalette(primarySurface, palette);
  if (keepPalette) {
    // Without a palette object the entries themselves are what would have been installed.
    if (getPaletteEntries(palette, 0, 256, basePalette) != displayOk)
      std::memcpy(basePalette, entries, sizeof basePalette);
    if (getPaletteEntries(palette, 0, 256, fadePalette) != displayOk)
      std::memcpy(fadePalette, entries, sizeof fadePalette);
  }
  // The primary surface keeps its own hold on the palette.
  releasePalette(palette);

  // The indices go in unchanged, clipped to the surface; pixels outside the picture stay.
  LockedSurface locked;
  if (surface && lockSurface(surface, &locked) == displayOk) {
    const int32_t width = bitmap.width < locked.width ? bitmap.width : locked.width;
    const int32_t height = bitmap.height < locked.height ? bitmap.height : locked.height;
    for (int32_t row = 0; row < height; row++) {
      std::memcpy(locked.pixels + static_cast<size_t>(row) * locked.pitch,
                  bitmap.indices.data() + static_cast<size_t>(row) * bitmap.width,
                  static_cast<size_t>(width));
    }
    unlockSurface(surface);
  }
}

}  // namespace

void loadBitmap(Surface* surface, const char* fileName) {
  loadPicture(surface, fileName, false);
}

void loadBitmapKeepPalette(Surface* surface, const char* fileName) {
  loadPicture(surface, fileName, true);
}

int32_t bltClipped(Surface* destination, int32_t x, int32_t y, Surface* source, Rect rect,
                   uint32_t flags) {
  // Wide arithmetic, so no position or rectangle can overflow; the results are those of ints.
  int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  int64_t atX = x, atY = y;
  if (atX < 0) {
    left -= atX;
    atX = 0;
  }
  if (atY < 0) {
    top -= atY;
    atY = 0;
  }
  if (atX + (right - left) > screenWidth) right -= atX + (right - left) - screenWidth;
  if (atY + (bottom - top) > screenHeight) bottom -= atY + (bottom - top) - screenHeight;
  if (right <= left || bottom <= top) return displayOk;
  if (left < INT32_MIN || top < INT32_MIN || left > INT32_MAX || top > INT32_MAX)
    return displayInvalidRect;
  Rect clipped{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
               static_cast<int32_t>(bottom)};
  return bltFast(destination, static_cast<int32_t>(atX), static_cast<int32_t>(atY), source,
                 &clipped, flags);
}

void blackenFadePalette() {
  for (PaletteEntry& entry : fadePalette) {
    entry.red = 0;
    entry.green = 0;
    entry.blue = 0;
  }
}
