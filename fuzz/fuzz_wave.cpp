// Fuzz target of the RIFF / WAV reader: the reader itself over the whole "data" chunk, then
// loadSound into a slot, played and mixed for a moment.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_targets.h"
#include "platform/devices.h"
#include "sound/sound.h"
#include "sound/wave_reader.h"

namespace waveFuzz {

constexpr const char* fileName = "sound.wav";

void readWholeData(WaveFileReader& reader, size_t fileSize) {
  FUZZ_CHECK(reader.formatBlock != nullptr);
  FUZZ_CHECK(reader.formatBytes == 18u + reader.format()->extraSize);
  FUZZ_CHECK(reader.dataChunk.size <= fileSize);
  static uint8_t buffer[4096];
  size_t total = 0;
  // Every successful read takes at least one byte, so this ends within the file's size.
  for (;;) {
    uint32_t got = 0;
    if (reader.readWaveData(sizeof buffer, buffer, &got) != waveOk || got == 0) break;
    total += got;
    FUZZ_CHECK(total <= fileSize);
  }
}

}  // namespace waveFuzz

int fuzzWave(const uint8_t* data, size_t size) {
  using namespace waveFuzz;
  fuzzing::InputTimer timer;
  fuzzing::ensureHeadlessDevices();
  fuzzing::enterScratchDirectory();
  fuzzing::writeWholeFile(fileName, data, size);
  {
    WaveFileReader reader;
    if (reader.openWave(fileName) == waveOk) {
      readWholeData(reader, size);
    } else {
      FUZZ_CHECK(reader.failure != nullptr);
      FUZZ_CHECK(reader.formatBlock == nullptr || reader.file != nullptr);
    }
    reader.closeWave();
  }

  loadSound(soundSlotA, fileName);
  if (soundSlotA) {
    uint32_t flags = 0, bytes = 0;
    WaveFormat format{};
    FUZZ_CHECK(soundBufferDetails(soundSlotA, &flags, &format, &bytes));
    FUZZ_CHECK(bytes <= size);
    playSoundBuffer(soundSlotA, 0, 0, 0);
    static int16_t output[2 * 512];
    mixSound(output, 512);
  }
  releaseSlot(soundSlotA);
  return 0;
}

#ifndef AURA_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzWave(data, size);
}
#endif
