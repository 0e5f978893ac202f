// The sound device and its mixer: each playing secondary buffer is resampled to the 44100 Hz
// stereo output as it is mixed, and the sum is saturated under the primary's volume and pan.
#include "platform/sound_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/backend.h"
#include "platform/decibels.h"

// Mixes sound from a fixed set of buffers in static storage, whose addresses serve as the callers'
// handles. A caller opens the device, creates a secondary buffer, writes its bytes through a lock
// and plays it; mixSound then advances its position and stops it at its end. The mixer shares the
// playing flags, positions and gains with the calls that change them, so those changes are made
// under AudioLock. mixSound takes no lock itself and relies on the backend that calls it.
struct SoundDevice {
  bool open = false;
  SoundDriver* driver = nullptr;  // the driver whose output was opened
};

// A slot that is reused after release; alive tells whether it is taken. The data is in source
// frames, while position and frames count output frames: one second of 8-bit mono at 11025 Hz is
// 11025 bytes but has frames = 44100.
struct SoundBuffer {
  bool alive = false;
  bool primary = false;
  uint32_t flags = 0;
  WaveFormat format{};
  bool audible = false;  // the mixer can play the format
  // While set, locking and playing return soundBufferLost; a restore clears it unless restoreFails
  // is set.
  bool lost = false;
  bool restoreFails = false;
  bool playing = false;
  uint32_t position = 0;  // the next output frame to mix
  uint32_t frames = 0;    // length at the output rate
  int32_t volume = volumeFull;
  int32_t pan = panCentre;
  std::vector<uint8_t> data;  // the bytes in the buffer's own format
};

namespace {

constexpr int32_t maxSoundBuffers = 32;
constexpr uint32_t descriptionSize = 20;
// One frame of 16-bit stereo, the largest playable frame, so a playable buffer holds at least one
// whole source frame.
constexpr uint32_t minBufferBytes = 4;
constexpr uint32_t maxBufferBytes = 0x0FFFFFFF;
constexpr uint32_t minRate = 100;
constexpr uint32_t maxRate = 200000;
// Sounds longer than an hour stay silent, so every output position fits in 32 bits.
constexpr uint64_t maxConvertedFrames = uint64_t{outputRate} * 3600;
// 1.0 in 16.16 fixed point.
constexpr int32_t unityGain = 65536;
// Bounds the mixer's stack array of sums, however many frames the backend asks for.
constexpr int32_t mixChunkFrames = 256;

SoundDevice device;
SoundBuffer primaryBuffer;
SoundBuffer buffers[maxSoundBuffers];
bool createLost = false;
bool createRestoreFails = false;
// Output gains (16.16 fixed point) from the primary buffer's volume and pan.
int32_t gainLeft = unityGain;
int32_t gainRight = unityGain;
int32_t masterGain = masterGainFull;

// Compares the address with the known slots before reading through it, so a null or foreign
// pointer is refused without being dereferenced.
bool isAlive(const SoundBuffer* buffer) {
  if (!buffer) return false;
  if (buffer == &primaryBuffer) return primaryBuffer.alive;
  for (const SoundBuffer& candidate : buffers)
    if (&candidate == buffer) return candidate.alive;
  return false;
}

bool isSecondary(const SoundBuffer* buffer) {
  return isAlive(buffer) && !buffer->primary;
}

// Gives 0 for a format with no channels or fewer than 8 bits, so check the format with playable
// before dividing by this.
uint32_t frameBytes(const WaveFormat& format) {
  return static_cast<uint32_t>(format.channels) * (format.bitsPerSample / 8u);
}

// Rounds up so that a partial last frame is kept: 1 frame at 48000 Hz gives 92099 / 48000 = 1, not
// 0. Even so, the last output frame maps back to a source frame inside the data. The product needs
// 64 bits, and the rate must not be 0.
uint64_t outputFrames(uint64_t sourceFrames, uint32_t rate) {
  return (sourceFrames * static_cast<uint64_t>(outputRate) + rate - 1) / rate;
}

// The last test divides by the frame size and the rate, so the tests before it must come first:
// they leave a frame of 1 to 4 bytes and a rate of at least 100.
bool playable(const WaveFormat& format, uint32_t bytes) {
  if (format.formatTag != waveFormatPcm) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (format.channels != 1 && format.channels != 2) return false;
  if (format.samplesPerSec < minRate || format.samplesPerSec > maxRate) return false;
  return outputFrames(bytes / frameBytes(format), format.samplesPerSec) <= maxConvertedFrames;
}

// Attenuation in hundredths of a decibel to a 16.16 gain; -10000 and below are silent.
int32_t gainFor(int32_t attenuation) {
  if (attenuation <= volumeSilent) return 0;
  if (attenuation >= 0) return unityGain;
  return static_cast<int32_t>(std::lround(unityGain * decibelScale(attenuation)));
}

// Pan attenuates the opposite channel; volume applies to both.
void updateGains() {
  // Without a living primary buffer the mix runs at full volume, centred.
  int32_t volume = primaryBuffer.alive ? primaryBuffer.volume : volumeFull;
  int32_t pan = primaryBuffer.alive ? primaryBuffer.pan : panCentre;
  // With volume -1000 and pan -2000 the left stays at -1000 and the right falls to -3000. At full
  // pan the opposite channel reaches -10000 or less, where gainFor returns 0.
  gainLeft = gainFor(volume + std::min(0, -pan));
  gainRight = gainFor(volume + std::min(0, pan));
}

// Returns a sample in the signed 16-bit range. 8-bit data is unsigned around 128, so 0, 128 and
// 255 become -32768, 0 and 32512; 16-bit data is read low byte first. A mono buffer gives the same
// sample for both channels. The frame must lie inside the data, as nothing is checked here.
int32_t sourceSample(const SoundBuffer& buffer, uint64_t frame, uint32_t channel) {
  const WaveFormat& format = buffer.format;
  uint64_t at = frame * frameBytes(format) +
                (format.channels == 2 ? channel : 0) * (format.bitsPerSample / 8u);
  if (format.bitsPerSample == 8) return (static_cast<int32_t>(buffer.data[at]) - 128) * 256;
  return static_cast<int16_t>(static_cast<uint16_t>(buffer.data[at] | buffer.data[at + 1] << 8));
}

// One sample of output frame j: linear interpolation from the buffer's rate to the output rate,
// holding the last frame. Worked out while mixing, so a load costs nothing beyond its data.
int32_t outputSample(const SoundBuffer& buffer, uint64_t j, uint32_t channel) {
  uint64_t sourceFrames = buffer.data.size() / frameBytes(buffer.format);
  // At 22050 Hz, output frame 3 gives at = 66150, so i = 1 and fraction = 22050: halfway between
  // source frames 1 and 2. Samples of 100 and 200 there yield 150.
  uint64_t at = j * buffer.format.samplesPerSec;
  uint64_t i = at / outputRate;
  int64_t fraction = static_cast<int64_t>(at % outputRate);
  // The last source frame has no successor; using it twice avoids a read past the end of the data.
  uint64_t next = i + 1 < sourceFrames ? i + 1 : i;
  int64_t a = sourceSample(buffer, i, channel);
  int64_t b = sourceSample(buffer, next, channel);
  return static_cast<int16_t>(a + (b - a) * fraction / outputRate);
}

// std::less_equal orders pointers even when they belong to different arrays, where a plain
// comparison is unspecified. The length is compared with the room left instead of being added to
// the pointer, which could overflow.
bool insideData(const SoundBuffer& buffer, const void* region, uint32_t length) {
  const uint8_t* start = buffer.data.data();
  const uint8_t* end = start + buffer.data.size();
  const uint8_t* at = static_cast<const uint8_t*>(region);
  return std::less_equal<const uint8_t*>()(start, at) &&
         std::less_equal<const uint8_t*>()(at, end) && length <= static_cast<size_t>(end - at);
}

int16_t saturate(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// The primary buffer's gain, then the master volume's (which at full changes nothing).
int16_t mixedSample(int32_t sum, int32_t gain) {
  // Adding 32768 rounds to the nearest value: a sum of 3 at half gain gives 131072 >> 16 = 2. The
  // product needs 64 bits, as 32 loud buffers can sum to about a million. Saturation waits until
  // both gains are applied, so 40000 at half master volume comes out as 20000 instead of being
  // clipped first.
  int64_t value = (int64_t{sum} * gain + 32768) >> 16;
  if (masterGain != masterGainFull) value = (value * masterGain + 32768) >> 16;
  return saturate(value);
}

}  // namespace

SoundDevice* createSoundDevice() {
  SoundDriver* driver = soundDriver();
  if (!driver) return nullptr;
  // Repeated calls share one device and are not counted, so a single release closes it for every
  // holder. If the backend's driver has changed since, the new driver's output is opened instead.
  if (device.open && device.driver == driver) return &device;
  if (!driver->openOutput()) return nullptr;
  AudioLock lock;
  device.open = true;
  device.driver = driver;
  return &device;
}

void releaseSoundDevice(SoundDevice* released) {
  if (released != &device || !device.open) return;
  {
    AudioLock lock;
    device.open = false;
    // The buffers stay alive with their data and positions; after the device is opened again each
    // is silent until played.
    for (SoundBuffer& buffer : buffers) buffer.playing = false;
  }
  // The audio output is closed outside the lock: closing waits for its thread.
  if (device.driver == soundDriver()) device.driver->closeOutput();
  device.driver = nullptr;
}

int32_t createSoundBuffer(SoundDevice* owner, const SoundBufferDescription* description,
                          SoundBuffer** buffer) {
  // Cleared before any check, so the caller holds null after every failure.
  if (buffer) *buffer = nullptr;
  if (owner != &device || !device.open || !description || !buffer ||
      description->size != descriptionSize)
    return soundInvalidParam;
  if (description->flags & soundPrimaryBuffer) {
    if (description->bufferBytes != 0 || description->format) return soundInvalidParam;
    // There is one primary buffer. Asking again while it is alive returns it with its present
    // volume, pan and format.
    if (!primaryBuffer.alive) {
      AudioLock lock;
      primaryBuffer.alive = true;
      primaryBuffer.primary = true;
      primaryBuffer.flags = description->flags;
      primaryBuffer.format = WaveFormat{waveFormatPcm, 2, outputRate, outputRate * 4, 4, 16, 0};
      primaryBuffer.volume = volumeFull;
      primaryBuffer.pan = panCentre;
      updateGains();
    }
    *buffer = &primaryBuffer;
    return soundOk;
  }
  if (!description->format || description->bufferBytes < minBufferBytes ||
      description->bufferBytes > maxBufferBytes)
    return soundInvalidParam;
  SoundBuffer* record = nullptr;
  for (SoundBuffer& candidate : buffers) {
    if (!candidate.alive) {
      record = &candidate;
      break;
    }
  }
  if (!record) return soundFailed;
  // Only the basic format and its extra size are kept; the extra bytes are not needed here.
  std::memcpy(&record->format, description->format, sizeof(WaveFormat));
  record->flags = description->flags;
  record->primary = false;
  // A format the mixer cannot play is no error: creation succeeds, frames stays 0 and playing the
  // buffer does nothing.
  record->audible = playable(record->format, description->bufferBytes);
  record->lost = createLost;
  record->restoreFails = createRestoreFails;
  record->playing = false;
  record->position = 0;
  record->volume = volumeFull;
  record->pan = panCentre;
  // Silence is the middle value 128 for unsigned 8-bit samples and 0 otherwise.
  record->data.assign(description->bufferBytes, record->format.bitsPerSample == 8 ? 128 : 0);
  record->frames = 0;
  // The test also guards the division, since an unplayable format may have a frame size of 0.
  if (record->audible)
    record->frames = static_cast<uint32_t>(outputFrames(
        description->bufferBytes / frameBytes(record->format), record->format.samplesPerSec));
  {
    // The mixer skips slots that are not alive, so the fields above could be filled without the
    // lock. Setting alive last shows it a complete buffer.
    AudioLock lock;
    record->alive = true;
  }
  *buffer = record;
  return soundOk;
}

int32_t setSoundFormat(SoundBuffer* primary, const WaveFormat* format) {
  if (!isAlive(primary) || !primary->primary || !format) return soundInvalidParam;
  if (format->formatTag != waveFormatPcm || (format->channels != 1 && format->channels != 2) ||
      (format->bitsPerSample != 8 && format->bitsPerSample != 16) ||
      format->samplesPerSec < minRate || format->samplesPerSec > maxRate)
    return soundInvalidParam;
  // The output stays 44100 Hz 16-bit stereo; the format is kept as the primary's own.
  AudioLock lock;
  std::memcpy(&primary->format, format, sizeof(WaveFormat));
  // The extra bytes are not copied, so the kept format must not claim to have some.
  primary->format.extraSize = 0;
  return soundOk;
}

int32_t lockSoundBuffer(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** region1,
                        uint32_t* length1, void** region2, uint32_t* length2, uint32_t flags) {
  if (region1) *region1 = nullptr;
  if (length1) *length1 = 0;
  if (region2) *region2 = nullptr;
  if (length2) *length2 = 0;
  if (!isSecondary(buffer) || !region1 || !length1) return soundInvalidParam;
  if (buffer->lost) return soundBufferLost;
  uint32_t size = static_cast<uint32_t>(buffer->data.size());
  if (flags & soundLockFromWriteCursor) {
    AudioLock lock;
    // The position counts output frames and is scaled back to the source: 441 at 22050 Hz is
    // source frame 220, byte 440 in 16-bit mono. The result replaces the caller's offset and is
    // held to the last byte.
    uint64_t sourceFrame =
        buffer->audible ? uint64_t{buffer->position} * buffer->format.samplesPerSec / outputRate
                        : 0;
    offset = static_cast<uint32_t>(
        std::min<uint64_t>(sourceFrame * std::max(1u, frameBytes(buffer->format)), size - 1));
  }
  // The offset still applies, so a whole-buffer lock with an offset above 0 comes back in two
  // regions.
  if (flags & soundLockEntireBuffer) bytes = size;
  if (offset >= size || bytes == 0 || bytes > size) return soundInvalidParam;
  // The buffer is treated as a ring: with 1000 bytes, offset 900 and 300 wanted, region 1 is the
  // last 100 bytes and region 2 the first 200.
  uint32_t first = std::min(bytes, size - offset);
  // A caller that leaves no place for a second region is refused rather than given fewer bytes
  // than it asked for.
  if (first < bytes && (!region2 || !length2)) return soundInvalidParam;
  *region1 = buffer->data.data() + offset;
  *length1 = first;
  if (first < bytes) {
    *region2 = buffer->data.data();
    *length2 = bytes - first;
  }
  return soundOk;
}

int32_t unlockSoundBuffer(SoundBuffer* buffer, void* region1, uint32_t length1, void* region2,
                          uint32_t length2) {
  // The caller wrote straight into the data, so there is nothing to copy back; the regions are
  // only checked to lie inside the buffer.
  if (!isSecondary(buffer) || !region1 || !insideData(*buffer, region1, length1))
    return soundInvalidParam;
  if (region2 && !insideData(*buffer, region2, length2)) return soundInvalidParam;
  if (length1 == 0 && (!region2 || length2 == 0)) return soundOk;
  return soundOk;
}

int32_t restoreSoundBuffer(SoundBuffer* buffer) {
  if (!isSecondary(buffer)) return soundInvalidParam;
  if (buffer->lost && buffer->restoreFails) return soundBufferLost;
  buffer->lost = false;
  return soundOk;
}

int32_t playSoundBuffer(SoundBuffer* buffer, uint32_t, uint32_t, uint32_t) {
  if (!isSecondary(buffer)) return soundInvalidParam;
  if (buffer->lost) return soundBufferLost;
  if (!buffer->audible || buffer->frames == 0) return soundOk;
  AudioLock lock;
  // The position is left alone: a stopped buffer goes on from where it was, and one that reached
  // its end was already set back to 0.
  buffer->playing = true;
  return soundOk;
}

int32_t stopSoundBuffer(SoundBuffer* buffer) {
  if (!isSecondary(buffer)) return soundInvalidParam;
  AudioLock lock;
  buffer->playing = false;
  return soundOk;
}

int32_t setSoundVolume(SoundBuffer* buffer, int32_t volume) {
  if (!isAlive(buffer) || volume > volumeFull || volume < volumeSilent) return soundInvalidParam;
  AudioLock lock;
  buffer->volume = volume;
  // Only the primary's volume and pan reach the output gains; a secondary's are stored and
  // reported back.
  if (buffer->primary) updateGains();
  return soundOk;
}

int32_t setSoundPan(SoundBuffer* buffer, int32_t pan) {
  if (!isAlive(buffer) || pan < panLeft || pan > panRight) return soundInvalidParam;
  AudioLock lock;
  buffer->pan = pan;
  if (buffer->primary) updateGains();
  return soundOk;
}

int32_t soundVolume(SoundBuffer* buffer) {
  // The 0 for a dead buffer equals volumeFull, so the result alone does not tell the two apart.
  return isAlive(buffer) ? buffer->volume : 0;
}

int32_t soundPan(SoundBuffer* buffer) {
  return isAlive(buffer) ? buffer->pan : 0;
}

bool soundPlaying(SoundBuffer* buffer) {
  if (!isSecondary(buffer)) return false;
  AudioLock lock;
  return buffer->playing;
}

bool anySoundPlaying() {
  AudioLock lock;
  if (!device.open) return false;
  for (const SoundBuffer& buffer : buffers)
    if (buffer.alive && buffer.playing) return true;
  return false;
}

void releaseSoundBuffer(SoundBuffer* buffer) {
  if (!isAlive(buffer)) return;
  {
    AudioLock lock;
    buffer->alive = false;
    buffer->playing = false;
    buffer->position = 0;
    if (buffer->primary) updateGains();
  }
  // Once the block above has ended, the mixer skips this buffer, so its data can be freed outside
  // the lock. The swap gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(buffer->data);
  buffer->frames = 0;
}

bool soundBufferAudible(SoundBuffer* buffer) {
  return isSecondary(buffer) && buffer->audible;
}

bool soundBufferDetails(SoundBuffer* buffer, uint32_t* flags, WaveFormat* format, uint32_t* bytes) {
  if (!isAlive(buffer)) return false;
  if (flags) *flags = buffer->flags;
  if (format) *format = buffer->format;
  if (bytes) *bytes = static_cast<uint32_t>(buffer->data.size());
  return true;
}

bool soundVoice(SoundBuffer* buffer, SoundVoice* voice) {
  if (!isAlive(buffer) || !voice) return false;
  AudioLock lock;
  *voice = SoundVoice{buffer->playing, buffer->position, buffer->volume, buffer->pan};
  return true;
}

bool setSoundVoice(SoundBuffer* buffer, const SoundVoice& voice) {
  if (!isAlive(buffer)) return false;
  AudioLock lock;
  // The primary holds no sound of its own, so it is not marked as playing.
  buffer->playing = !buffer->primary && voice.playing;
  buffer->position = voice.position;
  // Out-of-range values are clamped here, where setSoundVolume and setSoundPan refuse them.
  buffer->volume = std::clamp(voice.volume, volumeSilent, volumeFull);
  buffer->pan = std::clamp(voice.pan, panLeft, panRight);
  if (buffer->primary) updateGains();
  return true;
}

const uint8_t* soundBufferBytes(SoundBuffer* buffer, uint32_t* bytes) {
  if (!isSecondary(buffer)) return nullptr;
  if (bytes) *bytes = static_cast<uint32_t>(buffer->data.size());
  // The pointer is into the buffer's own storage and ends with its release.
  return buffer->data.data();
}

void simulateLostSoundBuffers(bool lost, bool restoreFails) {
  createLost = lost;
  createRestoreFails = restoreFails;
}

void setMasterGain(int32_t gain) {
  AudioLock lock;
  masterGain = gain < 0 ? 0 : gain > masterGainFull ? masterGainFull : gain;
}

void mixSound(int16_t* output, int32_t frames) {
  if (!output || frames <= 0) return;
  int32_t sums[2 * mixChunkFrames];
  for (int32_t done = 0; done < frames;) {
    int32_t count = std::min(mixChunkFrames, frames - done);
    std::fill(sums, sums + 2 * count, 0);
    for (SoundBuffer& buffer : buffers) {
      if (!device.open || !buffer.alive || !buffer.playing) continue;
      // Takes what is left of the sound, at most one chunk: with 1000 frames, position 900 and
      // count 256 it takes 100, and the rest of the chunk stays at the zeros filled in above. The
      // inner min makes a position beyond the end, which setSoundVoice can set, take 0 instead of
      // wrapping around.
      uint32_t take = std::min<uint32_t>(static_cast<uint32_t>(count),
                                         buffer.frames - std::min(buffer.position, buffer.frames));
      for (uint32_t k = 0; k < take; k++) {
        sums[2 * k] += outputSample(buffer, uint64_t{buffer.position} + k, 0);
        sums[2 * k + 1] += outputSample(buffer, uint64_t{buffer.position} + k, 1);
      }
      buffer.position += take;
      // A buffer that played to its end stops and starts again from the beginning.
      if (buffer.position >= buffer.frames) {
        buffer.playing = false;
        buffer.position = 0;
      }
    }
    int16_t* out = output + 2 * static_cast<size_t>(done);
    for (int32_t k = 0; k < count; k++) {
      out[2 * k] = mixedSample(sums[2 * k], gainLeft);
      out[2 * k + 1] = mixedSample(sums[2 * k + 1], gainRight);
    }
    done += count;
  }
}
