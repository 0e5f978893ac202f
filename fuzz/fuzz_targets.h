// The fuzz entry points, one per reader; the fuzzers and the regression replay both call them.
#pragma once

#include <cstddef>
#include <cstdint>

// Each takes any bytes, never exits, and leaves no state behind for the next input.
int fuzzBitmap(const uint8_t* data, size_t size);
int fuzzWave(const uint8_t* data, size_t size);
int fuzzStage(const uint8_t* data, size_t size);
int fuzzScript(const uint8_t* data, size_t size);
int fuzzAlpha(const uint8_t* data, size_t size);
int fuzzPack(const uint8_t* data, size_t size);
int fuzzLink(const uint8_t* data, size_t size);
