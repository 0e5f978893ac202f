// The ten alpha-blend tables, their cache file "alpha.dat", and translucent drawing.
#pragma once

#include <cstdint>

#include "platform/display.h"

constexpr int32_t alphaLevels = 10;
constexpr int32_t alphaTableSize = 256 * 256;
constexpr int32_t alphaTablesSize = alphaLevels * alphaTableSize;  // 655,360 bytes

// Level k, destination d, source s at k * 65536 + d * 256 + s.
extern uint8_t alphaTables[alphaTablesSize];

int32_t nearestPaletteIndex(int32_t red, int32_t green, int32_t blue);
// Builds the tables from basePalette into alphaTables, without the file.
void buildAlphaTables();
// Reads "alpha.dat", or builds the tables from basePalette and writes the file.
void loadAlphaTables();
// Draws a keyed source rectangle translucently at blend level 0..9.
void blendBlit(Surface* destination, int32_t x, int32_t y, Surface* source, Rect rect,
               int32_t level);
