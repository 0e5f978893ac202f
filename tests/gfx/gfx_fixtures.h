// Helpers of the graphics tests: crafted bitmap files, a scratch working directory, palettes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.h"

// The fields of a bitmap file that the tests vary; the rest are what a plain writer puts.
struct BmpLayout {
  int32_t width = 3;
  int32_t height = 2;  // negative: top-down rows
  uint16_t bitCount = 8;
  uint32_t compression = 0;
  uint32_t infoSize = 40;
  uint32_t colorsUsed = 0;
  int32_t colorsWritten = 256;     // entries actually in the file
  int64_t pixelOffset = -1;        // -1: right after the colour table
  int64_t imageSize = -1;          // -1: the size of pixelData
  std::vector<uint8_t> pixelData;  // stored as given (rows with their padding, or RLE codes)
};

inline void putU16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = uint8_t(value);
  out[at + 1] = uint8_t(value >> 8);
}

inline void putU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) out[at + i] = uint8_t(value >> (8 * i));
}

// Colour table entry i of the crafted files: red i, green 255 - i, blue i / 2.
inline PaletteEntry craftedColor(int32_t i) {
  return PaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
}

inline std::vector<uint8_t> makeBmp(const BmpLayout& layout) {
  const size_t tableStart = 14 + layout.infoSize;
  const size_t pixelsAt = tableStart + size_t(layout.colorsWritten) * 4;
  std::vector<uint8_t> out(pixelsAt, 0);
  out[0] = 'B';
  out[1] = 'M';
  const size_t offset = layout.pixelOffset < 0 ? pixelsAt : size_t(layout.pixelOffset);
  putU32(out, 10, uint32_t(offset));
  putU32(out, 14, layout.infoSize);
  putU32(out, 18, uint32_t(layout.width));
  putU32(out, 22, uint32_t(layout.height));
  putU16(out, 26, 1);
  putU16(out, 28, layout.bitCount);
  putU32(out, 30, layout.compression);
  putU32(out, 34,
         uint32_t(layout.imageSize < 0 ? layout.pixelData.size() : size_t(layout.imageSize)));
  putU32(out, 46, layout.colorsUsed);
  for (int32_t i = 0; i < layout.colorsWritten; i++) {
    const PaletteEntry c = craftedColor(i);
    out[tableStart + i * 4] = c.blue;
    out[tableStart + i * 4 + 1] = c.green;
    out[tableStart + i * 4 + 2] = c.red;
  }
  out.insert(out.end(), layout.pixelData.begin(), layout.pixelData.end());
  putU32(out, 2, uint32_t(out.size()));
  return out;
}

// Plain rows for a picture given top row first, stored bottom-up (or top-down) with padding.
inline std::vector<uint8_t> plainRows(const std::vector<std::vector<uint8_t>>& picture,
                                      bool topDown) {
  std::vector<uint8_t> data;
  for (size_t n = 0; n < picture.size(); n++) {
    const auto& row = picture[topDown ? n : picture.size() - 1 - n];
    data.insert(data.end(), row.begin(), row.end());
    data.resize((data.size() + 3) & ~size_t{3}, 0);
  }
  return data;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  if (!bytes.empty()) {
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  }
  std::fclose(file);
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(file);
  }
  return bytes;
}

// Runs a test inside a fresh empty working directory, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "aura-gfx-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    previous_ = std::filesystem::current_path();
    if (!path_.empty()) std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::filesystem::path previous_;
};

// A palette of 256 distinct, scattered colours (a fixed generator, so every run is the same).
inline void scatteredPalette(PaletteEntry* palette, uint32_t seed) {
  uint32_t state = seed;
  for (int32_t i = 0; i < 256; i++) {
    state = state * 1664525u + 1013904223u;
    palette[i] = PaletteEntry{uint8_t(state >> 24), uint8_t(state >> 16), uint8_t(state >> 8),
                              paletteEntryFlags};
  }
}

// Grey ramp: entry i is (i, i, i), so the nearest index of a grey is its channel value.
inline void greyPalette(PaletteEntry* palette) {
  for (int32_t i = 0; i < 256; i++)
    palette[i] = PaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), paletteEntryFlags};
}
