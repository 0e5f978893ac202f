// loadSound: one WAV file into a secondary buffer of its own format, filled through a lock.
#include "sound/sound.h"

#include <cstdio>

#include "platform/devices.h"
#include "sound/wave_reader.h"

namespace {

// Every sound buffer of the program: adjustable frequency, pan and volume, heard without focus.
constexpr uint32_t soundSlotFlags = soundControlFrequency | soundControlPan | soundControlVolume |
                                    soundGlobalFocus | soundGetCurrentPosition2;
static_assert(soundSlotFlags == 0x180E0);

void warn(const char* fileName, const char* reason) {
  std::fprintf(stderr, "aura-tactics: warning: sound \"%s\": %s\n", fileName ? fileName : "",
               reason);
}

}  // namespace

void loadSound(SoundBuffer*& slot, const char* fileName) {
  // A slot is filled only when empty; an earlier buffer would otherwise be lost for good.
  releaseSlot(slot);
  // Without a sound device the game runs silently; start-up has said so once already.
  if (!directSound) return;
  WaveFileReader reader;
  if (reader.openWave(fileName) != waveOk) {
    warn(fileName, reader.failure);
    return;
  }
  SoundBufferDescription description{20, soundSlotFlags, reader.dataChunk.size, 0, reader.format()};
  SoundBuffer* buffer = nullptr;
  if (createSoundBuffer(directSound, &description, &buffer) != soundOk || !buffer) {
    warn(fileName, "cannot create a sound buffer");
    reader.closeWave();
    return;
  }
  slot = buffer;

  const char* problem = nullptr;
  void* region1 = nullptr;
  void* region2 = nullptr;
  uint32_t length1 = 0;
  uint32_t length2 = 0;
  int32_t locked =
      lockSoundBuffer(buffer, 0, reader.dataChunk.size, &region1, &length1, &region2, &length2, 0);
  if (locked == soundBufferLost) {
    restoreSoundBuffer(buffer);
    locked = lockSoundBuffer(buffer, 0, reader.dataChunk.size, &region1, &length1, &region2,
                             &length2, 0);
  }
  if (locked == soundOk) {
    uint32_t read = 0;
    bool filled = reader.readWaveData(length1, static_cast<uint8_t*>(region1), &read) == waveOk;
    if (filled && length2 > 0)
      filled = reader.readWaveData(length2, static_cast<uint8_t*>(region2), &read) == waveOk;
    if (!filled) problem = reader.failure;
    unlockSoundBuffer(buffer, region1, length1, region2, length2);
  } else {
    problem = "the buffer was lost; it stays silent";
  }
  reader.closeWave();
  if (!problem && !soundBufferAudible(buffer))
    problem = "a format that cannot be played; it stays silent";
  if (problem) warn(fileName, problem);
}
