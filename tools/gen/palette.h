// The one colour table of every picture: ramps of shades, black at 0, the key at 254, the panel
// fill at 255.
#pragma once

#include <cstdint>

#include "tools/gen/canvas.h"

// A ramp of shades from dark (level 0) to light (level count - 1).
enum Ramp : int32_t {
  rampGrey,
  rampGrass,
  rampDirt,
  rampStone,
  rampWater,
  rampFire,
  rampGold,
  rampSpark,
  rampViolet,
  rampMint,
  rampCrimson,
  rampAzure,
  rampWood,
  rampVoid,
  rampSteel,
  rampSand,
  rampCount
};

constexpr int32_t rampLevels = 16;

// The palette index of a ramp's shade; levels outside the ramp are clamped to it.
uint8_t shade(Ramp ramp, int32_t level);
// The shade for a brightness 0..1, dithered by the pixel's position so gradients stay smooth.
uint8_t shadeAt(Ramp ramp, double brightness, int32_t x, int32_t y);
// Fills the 256 entries.
void buildPalette(Colour* palette);
