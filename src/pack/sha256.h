// SHA-256 of a run of bytes, for the content hash recordings carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct Sha256 {
  uint32_t state[8];
  uint64_t length;  // bytes taken so far
  uint8_t block[64];
  size_t used;  // bytes of block filled
};

void sha256Start(Sha256* hash);
void sha256Add(Sha256* hash, const void* data, size_t size);
// The digest as 64 lower-case hexadecimal digits.
std::string sha256Hex(Sha256* hash);
std::string sha256Of(const std::string& bytes);
