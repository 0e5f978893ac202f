// Loading bitmap files into surfaces with their palettes, and the blit clipped to its destination.
#include "gfx/bitmap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bitmap_file.h"
#include "platform/devices.h"

// Loading decodes a picture file, puts its colour table on the primary surface and then copies its
// palette indices, row by row, into the given surface. The two public loaders share that path and
// differ only in whether these two global palettes are refreshed as well. Clipping keeps no state:
// the arithmetic is done in 64 bits, and only what is left goes on, narrowed, to bltFast. Doubled
// drawing skips that path and fills one small block for each source pixel.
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
  // After a plain loadBitmap these arrays can still describe an earlier picture than the one whose
  // colours are on screen.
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
  // Without a surface only the pixels are skipped; the palette has already been installed.
  if (surface && lockSurface(surface, &locked) == displayOk) {
    const int32_t width = bitmap.width < locked.width ? bitmap.width : locked.width;
    const int32_t height = bitmap.height < locked.height ? bitmap.height : locked.height;
    // Rows go one at a time because the surface steps by its pitch while the decoded indices are
    // packed at bitmap.width bytes a row.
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

// With x = -5 and a source from 10 to 30, left becomes 15 and x becomes 0, so the remaining pixels
// keep their places.
BlitArea clipBlit(int64_t x, int64_t y, int64_t left, int64_t top, int64_t right, int64_t bottom,
                  int64_t width, int64_t height) {
  if (x < 0) {
    left -= x;
    x = 0;
  }
  if (y < 0) {
    top -= y;
    y = 0;
  }
  // This needs the x and left already corrected above. At x = 630 on a width of 640, a source from
  // 0 to 20 ends at 10; at x = 700 right becomes -60, which empty() reports.
  if (x + (right - left) > width) right = left + (width - x);
  if (y + (bottom - top) > height) bottom = top + (height - y);
  return BlitArea{x, y, left, top, right, bottom};
}

int32_t bltClipped(Surface* destination, int32_t x, int32_t y, Surface* source, Rect rect,
                   uint32_t flags) {
  const BlitArea area =
      clipBlit(x, y, rect.left, rect.top, rect.right, rect.bottom,
               destination ? destination->width : screenWidth,
               destination ? destination->height : screenHeight);
  // A blit wholly off the destination counts as success and never reaches bltFast.
  if (area.empty()) return displayOk;
  if (area.left < INT32_MIN || area.top < INT32_MIN || area.left > INT32_MAX ||
      area.top > INT32_MAX)
    return displayInvalidRect;
  Rect clipped{static_cast<int32_t>(area.left), static_cast<int32_t>(area.top),
               static_cast<int32_t>(area.right), static_cast<int32_t>(area.bottom)};
  return bltFast(destination, static_cast<int32_t>(area.x), static_cast<int32_t>(area.y), source,
                 &clipped, flags);
}

void bltDoubled(Surface* destination, int32_t x, int32_t y, Surface* source, Rect rect) {
  // The limit of 64 each way keeps one call to at most 4096 colorFill calls.
  if (!destination || !source || !source->pixels || rect.left < 0 || rect.top < 0 ||
      rect.right > source->width || rect.bottom > source->height || rect.right - rect.left > 64 ||
      rect.bottom - rect.top > 64)
    return;
  for (int32_t row = rect.top; row < rect.bottom; row++) {
    for (int32_t column = rect.left; column < rect.right; column++) {
      const uint8_t index = source->pixels[static_cast<size_t>(row) * source->pitch + column];
      // Both ends of the key range are left out.
      if (source->hasSourceKey && index >= source->keyLow && index <= source->keyHigh) continue;
      const int64_t left = x + int64_t{2} * (column - rect.left);
      const int64_t top = y + int64_t{2} * (row - rect.top);
      // Tested in 64 bits so that the narrowing below cannot overflow. A block across the edge
      // still passes: left = -1 covers columns -1 and 0.
      if (left < -2 || top < -2 || left > destination->width || top > destination->height) continue;
      const Rect block{static_cast<int32_t>(left), static_cast<int32_t>(top),
                       static_cast<int32_t>(left + 2), static_cast<int32_t>(top + 2)};
      colorFill(destination, &block, index);
    }
  }
}

// Only the array changes; the screen keeps its colours until a palette made from it is installed.
void blackenFadePalette() {
  for (PaletteEntry& entry : fadePalette) {
    entry.red = 0;
    entry.green = 0;
    entry.blue = 0;
  }
}
