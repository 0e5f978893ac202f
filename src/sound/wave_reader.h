// The WAV file reader: the format block and the samples of a RIFF WAVE file.
#pragma once

#include <cstdint>

#include "platform/riff.h"
#include "platform/sound_device.h"

constexpr int32_t waveOk = 0;
constexpr int32_t waveFail = static_cast<int32_t>(0x80004005);

class WaveFileReader {
 public:
  WaveFileReader() = default;
  ~WaveFileReader();
  WaveFileReader(const WaveFileReader&) = delete;
  WaveFileReader& operator=(const WaveFileReader&) = delete;

  // Opens the file, reads its format block and finds its "data" chunk.
  int32_t openWave(const char* fileName);
  // Reads up to count bytes of the "data" chunk that are not yet read.
  int32_t readWaveData(uint32_t count, uint8_t* destination, uint32_t* bytesRead);
  // Closes the file and frees the format block.
  void closeWave();

  // The format block: the 16-byte basic format, the extra size, then the extra bytes.
  WaveFormat* format() { return reinterpret_cast<WaveFormat*>(formatBlock); }
  uint32_t formatBytes = 0;
  uint8_t* formatBlock = nullptr;
  RiffFile* file = nullptr;
  RiffChunk dataChunk{};  // its size counts down the bytes not yet read
  RiffChunk riffChunk{};
  const char* failure = nullptr;  // why the last open or read failed

 private:
  void freeFormat();
  int32_t fail(const char* reason);
};
