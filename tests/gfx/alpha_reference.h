// The straightforward build of the blend tables, kept as the reference for the fast one.
#pragma once

#include <cstdint>

#include "gfx/alpha.h"
#include "gfx/bitmap.h"

inline int32_t referenceMix(int32_t level, int32_t destination, int32_t source) {
  static const double destinationWeight[10] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
  static const double sourceWeight[10] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
  if (level == 5) return (destination + source) / 2;
  return int32_t(destination * destinationWeight[level] + source * sourceWeight[level]);
}

// Every level, row and column in order, each a full search of basePalette.
inline void buildReferenceTables(uint8_t* tables) {
  for (int32_t k = 0; k < alphaLevels; k++)
    for (int32_t d = 0; d < 256; d++)
      for (int32_t s = 0; s < 256; s++) {
        const PaletteEntry& a = basePalette[d];
        const PaletteEntry& b = basePalette[s];
        tables[k * alphaTableSize + d * 256 + s] = uint8_t(
            nearestPaletteIndex(referenceMix(k, a.red, b.red), referenceMix(k, a.green, b.green),
                                referenceMix(k, a.blue, b.blue)));
      }
}
