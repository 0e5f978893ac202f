// Fuzz target of the "alpha.dat" reader: the first 768 bytes are the palette's red, green and blue,
// the rest (when the input is that long) is the cache file; the tables are then loaded or built.
#include <unistd.h>

#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "gfx/alpha.h"
#include "gfx/bitmap.h"

namespace alphaFuzz {

constexpr size_t paletteBytes = 256 * 3;
constexpr double destinationWeight[alphaLevels] = {0.0, 0.1, 0.2, 0.3, 0.4,
                                                   0.5, 0.6, 0.7, 0.8, 0.9};
constexpr double sourceWeight[alphaLevels] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};

// The blend rule written out plainly, for comparing against the built tables.
int32_t mix(int32_t level, int32_t destination, int32_t source) {
  if (level == 5) return (destination + source) / 2;
  return static_cast<int32_t>(destination * destinationWeight[level] +
                              source * sourceWeight[level]);
}

uint8_t expectedEntry(int32_t level, int32_t d, int32_t s) {
  const PaletteEntry& a = basePalette[d];
  const PaletteEntry& b = basePalette[s];
  return static_cast<uint8_t>(nearestPaletteIndex(
      mix(level, a.red, b.red), mix(level, a.green, b.green), mix(level, a.blue, b.blue)));
}

uint8_t fileBytes[alphaTablesSize + 1];

// The whole cache file as it is now; returns its size (up to one byte more than the tables).
size_t readCache() {
  std::FILE* file = std::fopen("alpha.dat", "rb");
  if (!file) return 0;
  const size_t got = std::fread(fileBytes, 1, sizeof fileBytes, file);
  std::fclose(file);
  return got;
}

}  // namespace alphaFuzz

int fuzzAlpha(const uint8_t* data, size_t size) {
  using namespace alphaFuzz;
  fuzzing::InputTimer timer;
  fuzzing::enterScratchDirectory();
  unlink("alpha.dat");
  unlink("alpha.dat.tmp");
  std::memset(alphaTables, 0, sizeof alphaTables);
  std::memset(basePalette, 0, sizeof basePalette);
  for (size_t i = 0; i < paletteBytes && i < size; i++) {
    PaletteEntry& entry = basePalette[i / 3];
    (i % 3 == 0 ? entry.red : i % 3 == 1 ? entry.green : entry.blue) = data[i];
  }
  const bool haveFile = size >= paletteBytes;
  const size_t fileSize = haveFile ? size - paletteBytes : 0;
  if (haveFile) fuzzing::writeWholeFile("alpha.dat", data + paletteBytes, fileSize);

  loadAlphaTables();
  timer.pause();

  if (fileSize == alphaTablesSize) {
    // A file of the right size is used as it stands.
    FUZZ_CHECK(std::memcmp(alphaTables, data + paletteBytes, alphaTablesSize) == 0);
  } else {
    // Anything else is built afresh from the palette and written whole.
    FUZZ_CHECK(readCache() == alphaTablesSize);
    FUZZ_CHECK(std::memcmp(fileBytes, alphaTables, alphaTablesSize) == 0);
    // One whole row of every level, the row chosen by the input, against the plain rule.
    uint32_t pick = 2166136261u;
    for (size_t i = 0; i < size && i < 64; i++) pick = (pick ^ data[i]) * 16777619u;
    for (int32_t level = 0; level < alphaLevels; level++) {
      pick = pick * 1664525u + 1013904223u;
      const int32_t d = static_cast<int32_t>(pick >> 24);
      for (int32_t s = 0; s < 256; s++)
        FUZZ_CHECK(alphaTables[level * alphaTableSize + d * 256 + s] == expectedEntry(level, d, s));
    }
  }
  FUZZ_CHECK(access("alpha.dat.tmp", F_OK) != 0);
  unlink("alpha.dat");
  std::memset(alphaTables, 0, sizeof alphaTables);
  std::memset(basePalette, 0, sizeof basePalette);
  return 0;
}

#ifndef AURA_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzAlpha(data, size);
}
#endif
