// Crafted RIFF WAVE files for the sound tests, written into the build directory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Appends bytes by resizing and copying: GCC 12 at -O3 takes vector::insert of a range into a
// short vector for an access out of bounds (-Warray-bounds).
inline void append(Bytes& out, const uint8_t* from, size_t count) {
  const size_t at = out.size();
  out.resize(at + count);
  if (count > 0) std::memcpy(out.data() + at, from, count);
}

inline void append(Bytes& out, const Bytes& more) {
  append(out, more.data(), more.size());
}

inline void putLittle(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A chunk with its header; the size field is the payload's length unless given, and an odd
// payload is followed by its pad byte.
inline Bytes chunk(const char* id, const Bytes& payload, int64_t sizeField = -1) {
  Bytes out(id, id + 4);
  putLittle(
      out, sizeField < 0 ? static_cast<uint32_t>(payload.size()) : static_cast<uint32_t>(sizeField),
      4);
  append(out, payload);
  if (payload.size() % 2) out.push_back(0);
  return out;
}

inline Bytes riffFile(const Bytes& body, const char* form = "WAVE", const char* id = "RIFF",
                      int64_t sizeField = -1) {
  Bytes payload(form, form + 4);
  append(payload, body);
  return chunk(id, payload, sizeField);
}

// The 16-byte basic format.
inline Bytes basicFormat(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes out;
  uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  putLittle(out, tag, 2);
  putLittle(out, channels, 2);
  putLittle(out, rate, 4);
  putLittle(out, rate * align, 4);
  putLittle(out, align, 2);
  putLittle(out, bits, 2);
  return out;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  append(a, b);
  return a;
}

// A plain PCM file of the given samples (bytes as they are stored).
inline Bytes pcmWave(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& samples) {
  return riffFile(chunk("fmt ", basicFormat(1, channels, rate, bits)) + chunk("data", samples));
}

// 16-bit little-endian samples as bytes.
inline Bytes samples16(const std::vector<int16_t>& values) {
  Bytes out;
  for (int16_t v : values) putLittle(out, static_cast<uint16_t>(v), 2);
  return out;
}

inline std::string writeTestFile(const std::string& name, const Bytes& bytes) {
  std::filesystem::path dir = std::filesystem::path(AURA_BINARY_DIR) / "sound-test-files";
  std::filesystem::create_directories(dir);
  std::string path = (dir / name).string();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}
