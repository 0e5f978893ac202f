// Turning the 8-bit screen into the 32-bit picture a backend uploads.
#pragma once

#include <cstdint>

#include "platform/display.h"

// ARGB8888 of each palette index (opaque).
void buildColourLookup(const PaletteEntry* palette, uint32_t lookup[256]);
// Converts a 640 x 480 8-bit picture through the lookup into ARGB8888 rows.
void convertFrame(const uint8_t* pixels, int32_t pitch, const uint32_t lookup[256], uint32_t* out,
                  int32_t outPitchBytes);

// One output pixel's source of a sharp-edged scaling: game pixel `from`, and the weight (of 256)
// of `from + 1`, which is not zero only where the output pixel straddles two game pixels.
struct ScaleTap {
  int32_t from;
  int32_t weight;
};
// The taps of outSize output pixels over inSize game pixels (outSize >= inSize): each game pixel
// covers the same run of output pixels give or take one, and the pixel on an edge mixes the two
// by how much of it each covers, so a fitted picture keeps even pixels with soft seams.
void sharpScaleTaps(int32_t outSize, int32_t inSize, ScaleTap* taps);
// The 640 x 480 picture scaled through the taps (width and height of them) into ARGB8888 rows.
void scaleFrameSharp(const uint8_t* pixels, int32_t pitch, const uint32_t lookup[256],
                     const ScaleTap* columns, int32_t width, const ScaleTap* rows, int32_t height,
                     uint32_t* out, int32_t outPitchBytes);
