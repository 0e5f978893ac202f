// Fuzz target of the bitmap reader: bytes decoded in memory, then loaded from a file into a surface
// with the palette installed and kept.
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "gfx/bitmap.h"
#include "platform/bitmap_file.h"
#include "platform/devices.h"

namespace bitmapFuzz {

constexpr int32_t surfaceWidth = 96;
constexpr int32_t surfaceHeight = 64;
// Fill value for the surface before loading; a pixel the picture doesn't cover must still hold it
// afterwards.
constexpr uint8_t untouched = 77;

// Limits every accepted picture must meet. The area is multiplied in 64 bits so the product can't
// overflow before it is compared, and the indices are one byte per pixel with no padding between
// rows.
void checkDecoded(const DecodedBitmap& bitmap) {
  FUZZ_CHECK(bitmap.width > 0 && bitmap.width <= maxBitmapSide);
  FUZZ_CHECK(bitmap.height > 0 && bitmap.height <= maxBitmapSide);
  FUZZ_CHECK(int64_t{bitmap.width} * bitmap.height <= maxBitmapPixels);
  FUZZ_CHECK(bitmap.indices.size() == static_cast<size_t>(bitmap.width) * bitmap.height);
  FUZZ_CHECK(bitmap.colorsGiven >= 0 && bitmap.colorsGiven <= 256);
}

// The part of a decoded picture that lands on the test surface, kept once the picture is freed.
struct Corner {
  bool decoded = false;
  int32_t width = 0, height = 0;
  uint8_t pixels[surfaceHeight][surfaceWidth] = {};
  PaletteEntry palette[256] = {};
};

void keepCorner(const DecodedBitmap& bitmap, Corner* corner) {
  corner->decoded = true;
  corner->width = bitmap.width;
  corner->height = bitmap.height;
  // Rows are stepped by the picture's own width, not the surface's: in a picture 200 wide, x = 3,
  // y = 2 reads index 2 * 200 + 3 = 403. Pixels past 96 by 64 are dropped, though width and height
  // keep their full values.
  for (int32_t y = 0; y < surfaceHeight && y < bitmap.height; y++)
    for (int32_t x = 0; x < surfaceWidth && x < bitmap.width; x++)
      corner->pixels[y][x] = bitmap.indices[static_cast<size_t>(y) * bitmap.width + x];
  std::memcpy(corner->palette, bitmap.palette, sizeof corner->palette);
}

// The surface holds the picture's indices where they overlap and its own pixels elsewhere.
void checkSurface(const Surface* surface, const Corner& corner) {
  for (int32_t y = 0; y < surfaceHeight; y++) {
    for (int32_t x = 0; x < surfaceWidth; x++) {
      // Rows lie pitch bytes apart, which need not equal the width.
      const uint8_t got = surface->pixels[y * surface->pitch + x];
      const bool inside = corner.decoded && x < corner.width && y < corner.height;
      FUZZ_CHECK(got == (inside ? corner.pixels[y][x] : untouched));
    }
  }
}

}  // namespace bitmapFuzz

int fuzzBitmap(const uint8_t* data, size_t size) {
  using namespace bitmapFuzz;
  fuzzing::InputTimer timer;
  static Corner corner;
  // The static outlives the call, so it is cleared here; otherwise a rejected input would be
  // checked against the previous picture.
  corner = Corner{};
  {
    DecodedBitmap bitmap;
    std::string reason;
    const bool decoded = readBitmapBytes(data, size, &bitmap, &reason);
    timer.pause();
    if (decoded) {
      checkDecoded(bitmap);
      keepCorner(bitmap, &corner);
    } else {
      FUZZ_CHECK(!reason.empty());
    }
  }

  fuzzing::ensureHeadlessDevices();
  fuzzing::enterScratchDirectory();
  fuzzing::writeWholeFile("picture.bmp", data, size);
  Surface* surface = nullptr;
  createSlotSurface(surface, surfaceWidth, surfaceHeight, surfaceOffscreenPlain, true);
  FUZZ_CHECK(surface != nullptr);
  colorFill(surface, nullptr, untouched);
  // Snapshot for the failing case: a picture that can't be decoded must leave the palette exactly
  // as it was.
  PaletteEntry before[256];
  std::memcpy(before, basePalette, sizeof before);
  timer.resume();
  loadBitmapKeepPalette(surface, "picture.bmp");
  timer.pause();
  // With nothing decoded, this demands the fill value at every pixel.
  checkSurface(surface, corner);
  if (corner.decoded) {
    for (int32_t i = 0; i < 256; i++) {
      FUZZ_CHECK(basePalette[i].red == corner.palette[i].red);
      FUZZ_CHECK(basePalette[i].green == corner.palette[i].green);
      FUZZ_CHECK(basePalette[i].blue == corner.palette[i].blue);
      // Flags are compared with the fixed constant, not with the decoded entry, unlike the three
      // colours.
      FUZZ_CHECK(basePalette[i].flags == paletteEntryFlags);
    }
    FUZZ_CHECK(std::memcmp(basePalette, fadePalette, sizeof basePalette) == 0);
  } else {
    FUZZ_CHECK(std::memcmp(before, basePalette, sizeof before) == 0);
  }
  releaseSlot(surface);
  // Both palettes are global, so they are zeroed to give the next input the same start.
  std::memset(basePalette, 0, sizeof basePalette);
  std::memset(fadePalette, 0, sizeof fadePalette);
  return 0;
}

#ifndef AURA_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzBitmap(data, size);
}
#endif
