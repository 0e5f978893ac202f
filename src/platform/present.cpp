// Palette conversion of the presented frame: one table lookup per pixel.
#include "platform/present.h"

#include <cstddef>

// Turns palette indexes into opaque 32-bit pixels: the palette is packed into a table, which
// convertFrame reads for each pixel, so a changed palette needs a new table.
void buildColourLookup(const PaletteEntry* palette, uint32_t lookup[256]) {
  for (int i = 0; i < 256; i++)
    lookup[i] = 0xff000000u | (uint32_t(palette[i].red) << 16) | (uint32_t(palette[i].green) << 8) |
                palette[i].blue;
}

void convertFrame(const uint8_t* pixels, int32_t pitch, const uint32_t lookup[256], uint32_t* out,
                  int32_t outPitchBytes) {
  for (int32_t y = 0; y < screenHeight; y++) {
    const uint8_t* from = pixels + static_cast<size_t>(y) * pitch;
    // The output pitch counts bytes, so rows are stepped through a byte pointer.
    uint32_t* to = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) +
                                               static_cast<size_t>(y) * outPitchBytes);
#pragma GCC unroll 8
    for (int32_t x = 0; x < screenWidth; x++) to[x] = lookup[from[x]];
  }
}
