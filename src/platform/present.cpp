// Palette conversion of the presented frame: one table lookup per pixel.
#include "platform/present.h"

#include <cstddef>

// Reads 256 palette entries. Red 0x12, green 0x34 and blue 0x56 give 0xff123456; the casts come
// before the shifts so that they work on unsigned 32-bit values.
void buildColourLookup(const PaletteEntry* palette, uint32_t lookup[256]) {
  for (int i = 0; i < 256; i++)
    lookup[i] = 0xff000000u | (uint32_t(palette[i].red) << 16) | (uint32_t(palette[i].green) << 8) |
                palette[i].blue;
}

void convertFrame(const uint8_t* pixels, int32_t pitch, const uint32_t lookup[256], uint32_t* out,
                  int32_t outPitchBytes) {
  for (int32_t y = 0; y < screenHeight; y++) {
    const uint8_t* from = pixels + static_cast<size_t>(y) * pitch;
    // The pitch counts bytes, not pixels, so the row is found through a byte pointer; a row may be
    // longer than its visible pixels.
    uint32_t* to = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) +
                                               static_cast<size_t>(y) * outPitchBytes);
#pragma GCC unroll 8
    for (int32_t x = 0; x < screenWidth; x++) to[x] = lookup[from[x]];
  }
}

// Integer arithmetic throughout, so no rounding error builds up along the picture. Scaling 2 game
// pixels to 3 gives the taps (0, 0), (0, 128), (1, 0): the middle pixel spans [2, 4) across the
// edge at 3, and (4 - 3) * 256 / 2 = 128.
void sharpScaleTaps(int32_t outSize, int32_t inSize, ScaleTap* taps) {
  for (int32_t i = 0; i < outSize; i++) {
    // In units of 1/outSize of a game pixel, the output pixel spans [left, right).
    const int64_t left = int64_t{i} * inSize, right = left + inSize;
    const int32_t from = static_cast<int32_t>(left / outSize);
    const int64_t edge = int64_t{from + 1} * outSize;
    int32_t weight = 0;
    // The last game pixel has no neighbour, so its weight stays 0 and scaleFrameSharp never reads
    // past the picture.
    if (right > edge && from + 1 < inSize)
      weight = static_cast<int32_t>((right - edge) * 256 / inSize);
    taps[i] = ScaleTap{from, weight > 256 ? 256 : weight};
  }
}

namespace {

// a and b mixed byte by byte (whatever the channels' order), b weighing w of 256.
inline uint32_t mixColours(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 0) return a;
  const uint32_t v = 256 - w;
  // Two channels are mixed in one multiplication, each with 16 bits of room. As v + w is 256, a
  // channel reaches at most 255 * 256 = 65280 and cannot carry into the next.
  const uint32_t even = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w) >> 8) & 0xff00ffu;
  // The other two channels are shifted down first; their products then already lie in the right
  // bytes and need only the mask.
  const uint32_t odd = ((((a >> 8) & 0xff00ffu) * v + ((b >> 8) & 0xff00ffu) * w)) & 0xff00ff00u;
  return even | odd;
}

}  // namespace

void scaleFrameSharp(const uint8_t* pixels, int32_t pitch, const uint32_t lookup[256],
                     const ScaleTap* columns, int32_t width, const ScaleTap* rows, int32_t height,
                     uint32_t* out, int32_t outPitchBytes) {
  for (int32_t y = 0; y < height; y++) {
    const ScaleTap row = rows[y];
    const uint8_t* upper = pixels + static_cast<size_t>(row.from) * pitch;
    // With weight 0 the row below is not addressed, which matters on the last row.
    const uint8_t* lower = row.weight ? upper + pitch : upper;
    uint32_t* to = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) +
                                               static_cast<size_t>(y) * outPitchBytes);
    for (int32_t x = 0; x < width; x++) {
      const ScaleTap column = columns[x];
      const int32_t next = column.weight ? column.from + 1 : column.from;
      const uint32_t top =
          mixColours(lookup[upper[column.from]], lookup[upper[next]], column.weight);
      // Columns are mixed first, then the two rows; a row with weight 0 skips the second pair of
      // lookups.
      to[x] = row.weight ? mixColours(top,
                                      mixColours(lookup[lower[column.from]], lookup[lower[next]],
                                                 column.weight),
                                      row.weight)
                         : top;
    }
  }
}
