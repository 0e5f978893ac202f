// The ramps of the shared colour table.
#include "tools/gen/palette.h"

#include <algorithm>

namespace {

// Turns a ramp and a brightness into an index of the 256-colour table, and fills that table from
// three colours per ramp. Pixels go through shadeAt, which picks a level, then shade, which picks
// the index. buildPalette writes colours at the same indices, since both sides read the ramps
// table.
struct Tone {
  int32_t base;
  int32_t count;
  Colour dark, middle, light;
};

// Grey starts after black; sand ends before the key and the panel fill.
const Tone ramps[rampCount] = {
    {1, 15, {18, 18, 22}, {120, 120, 128}, {244, 244, 248}},    // grey
    {16, 16, {14, 40, 16}, {64, 128, 44}, {178, 222, 110}},     // grass
    {32, 16, {46, 30, 16}, {132, 96, 56}, {222, 190, 136}},     // dirt
    {48, 16, {30, 34, 42}, {104, 110, 124}, {206, 212, 222}},   // stone
    {64, 16, {6, 20, 62}, {30, 92, 168}, {150, 214, 250}},      // water
    {80, 16, {70, 8, 0}, {232, 96, 16}, {255, 236, 150}},       // fire
    {96, 16, {66, 40, 0}, {214, 164, 30}, {255, 246, 176}},     // gold
    {112, 16, {0, 18, 84}, {40, 130, 255}, {214, 248, 255}},    // spark
    {128, 16, {34, 0, 54}, {156, 52, 210}, {248, 196, 255}},    // violet
    {144, 16, {0, 44, 34}, {40, 170, 120}, {190, 255, 222}},    // mint
    {160, 16, {60, 4, 16}, {196, 36, 52}, {255, 170, 160}},     // crimson
    {176, 16, {8, 16, 64}, {56, 90, 200}, {176, 196, 255}},     // azure
    {192, 16, {40, 20, 8}, {128, 78, 38}, {214, 164, 104}},     // wood
    {208, 16, {6, 0, 14}, {60, 30, 90}, {226, 214, 246}},       // void
    {224, 16, {16, 20, 30}, {70, 80, 104}, {180, 190, 212}},    // steel
    {240, 14, {110, 92, 54}, {196, 172, 110}, {246, 234, 186}}  // sand
};

// Adding steps / 2 rounds to nearest: step 1 of 7 from 18 to 120 gives (108 + 120 + 3) / 7 = 33.
uint8_t mix(uint8_t a, uint8_t b, int32_t step, int32_t steps) {
  return static_cast<uint8_t>((a * (steps - step) + b * step + steps / 2) / steps);
}

}  // namespace

uint8_t shade(Ramp ramp, int32_t level) {
  // The enum value is the row number, so the table must keep the order of Ramp.
  const Tone& tone = ramps[ramp];
  // Shorter ramps squeeze 16 levels into fewer entries: with 15, level 15 gives (210 + 7) / 15 =
  // 14, and levels 7 and 8 share entry 7.
  const int32_t scaled = tone.count == rampLevels
                             ? level
                             : (std::clamp(level, 0, rampLevels - 1) * (tone.count - 1) + 7) / 15;
  return static_cast<uint8_t>(tone.base + std::clamp(scaled, 0, tone.count - 1));
}

uint8_t shadeAt(Ramp ramp, double brightness, int32_t x, int32_t y) {
  const double scaled = std::clamp(brightness, 0.0, 1.0) * (rampLevels - 1);
  int32_t level = static_cast<int32_t>(scaled);
  const double rest = scaled - level;
  // Brightness 0.5 scales to 7.5, so pixels with a dither level of 7 or less get level 8, the
  // others 7.
  if (rest * 16.0 > ditherLevel(x, y) + 0.5) ++level;
  return shade(ramp, level);
}

void buildPalette(Colour* palette) {
  for (int32_t i = 0; i < 256; ++i) palette[i] = {0, 0, 0};
  for (const Tone& tone : ramps) {
    // Entry half gets the middle colour exactly; a count below 3 would make half 0 and mix divide
    // by zero.
    const int32_t half = (tone.count - 1) / 2;
    for (int32_t i = 0; i < tone.count; ++i) {
      Colour c;
      if (i <= half) {
        c = {mix(tone.dark.red, tone.middle.red, i, half),
             mix(tone.dark.green, tone.middle.green, i, half),
             mix(tone.dark.blue, tone.middle.blue, i, half)};
      } else {
        const int32_t steps = tone.count - 1 - half;
        c = {mix(tone.middle.red, tone.light.red, i - half, steps),
             mix(tone.middle.green, tone.light.green, i - half, steps),
             mix(tone.middle.blue, tone.light.blue, i - half, steps)};
      }
      palette[tone.base + i] = c;
    }
  }
  // The fixed entries come last, so no ramp can overwrite them.
  palette[blackIndex] = {0, 0, 0};
  palette[transparentIndex] = {255, 0, 255};
  palette[panelFillIndex] = {26, 30, 44};
}
