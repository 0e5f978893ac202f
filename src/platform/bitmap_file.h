// Reader of Windows bitmap files with 8-bit colour indices, plain or run-length compressed (RLE8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

// Largest side and pixel count a bitmap file may declare.
constexpr int32_t maxBitmapSide = 16384;
constexpr int64_t maxBitmapPixels = int64_t{1} << 24;
// Largest bitmap file read.
constexpr int64_t maxBitmapFileBytes = int64_t{64} << 20;

struct DecodedBitmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> indices;    // width x height colour indices, top row first
  PaletteEntry palette[256] = {};  // red, green, blue; flags 0; entries the file lacks are black
  int32_t colorsGiven = 0;         // the number of colour table entries the file gave
};

// Decodes a bitmap held in memory. On failure returns false with a short reason and leaves out
// unchanged. Never reads outside the size bytes at data.
bool readBitmapBytes(const uint8_t* data, size_t size, DecodedBitmap* out, std::string* reason);
// Reads and decodes a bitmap file, as readBitmapBytes.
bool readBitmapFile(const char* path, DecodedBitmap* out, std::string* reason);
