// Sound device: a primary buffer (44100 Hz, 16-bit stereo output) with volume and pan, and
// secondary buffers in their own formats, filled through lock and unlock and played once per call.
#pragma once

#include <cstdint>

// The wave format block: the 16-byte basic format, a 16-bit extra size, then that many bytes.
#pragma pack(push, 1)
struct WaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraSize;
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 18);

constexpr uint16_t waveFormatPcm = 1;

// Buffer capability flags.
constexpr uint32_t soundPrimaryBuffer = 0x1;
constexpr uint32_t soundControlFrequency = 0x20;
constexpr uint32_t soundControlPan = 0x40;
constexpr uint32_t soundControlVolume = 0x80;
constexpr uint32_t soundGlobalFocus = 0x8000;
constexpr uint32_t soundGetCurrentPosition2 = 0x10000;

struct SoundBufferDescription {
  uint32_t size;  // 20
  uint32_t flags;
  uint32_t bufferBytes;  // 0 for the primary buffer
  uint32_t reserved;
  const WaveFormat* format;  // null for the primary buffer
};

// Lock flags.
constexpr uint32_t soundLockFromWriteCursor = 0x1;
constexpr uint32_t soundLockEntireBuffer = 0x2;

enum : int32_t {
  soundOk = 0,
  soundFailed = -1,
  soundInvalidParam = -2,
  soundBufferLost = -3,
};

constexpr int32_t volumeFull = 0;
constexpr int32_t volumeSilent = -10000;
constexpr int32_t panLeft = -10000;
constexpr int32_t panCentre = 0;
constexpr int32_t panRight = 10000;

constexpr int32_t outputRate = 44100;

struct SoundDevice;
struct SoundBuffer;

// Null when the backend has no audio output.
SoundDevice* createSoundDevice();
void releaseSoundDevice(SoundDevice* device);
int32_t createSoundBuffer(SoundDevice* device, const SoundBufferDescription* description,
                          SoundBuffer** buffer);
int32_t setSoundFormat(SoundBuffer* primary, const WaveFormat* format);
int32_t lockSoundBuffer(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** region1,
                        uint32_t* length1, void** region2, uint32_t* length2, uint32_t flags);
int32_t unlockSoundBuffer(SoundBuffer* buffer, void* region1, uint32_t length1, void* region2,
                          uint32_t length2);
int32_t restoreSoundBuffer(SoundBuffer* buffer);
// Starts a buffer once from its position; no effect while it plays.
int32_t playSoundBuffer(SoundBuffer* buffer, uint32_t reserved, uint32_t priority, uint32_t flags);
// Stops a buffer, keeping its position.
int32_t stopSoundBuffer(SoundBuffer* buffer);
// Volume in hundredths of a decibel (0 full .. -10000 silent); pan -10000 left .. 10000 right.
int32_t setSoundVolume(SoundBuffer* buffer, int32_t volume);
int32_t setSoundPan(SoundBuffer* buffer, int32_t pan);
int32_t soundVolume(SoundBuffer* buffer);
int32_t soundPan(SoundBuffer* buffer);
bool soundPlaying(SoundBuffer* buffer);
// True while the mixer has a buffer to play (the output is silent otherwise).
bool anySoundPlaying();
void releaseSoundBuffer(SoundBuffer* buffer);
// False when the mixer cannot play the buffer's format (it stays loaded and silent).
bool soundBufferAudible(SoundBuffer* buffer);
// The creation flags, the format (its first 18 bytes) and the size in bytes of a buffer; false
// for a buffer that is not alive.
bool soundBufferDetails(SoundBuffer* buffer, uint32_t* flags, WaveFormat* format, uint32_t* bytes);
// Where a buffer's voice stands (for a snapshot of the whole program): playing or not, the next
// output frame, volume and pan. setSoundVoice puts them back as they were, without the checks
// of play, volume and pan; false for a buffer that is not alive.
struct SoundVoice {
  bool playing = false;
  uint32_t position = 0;
  int32_t volume = volumeFull;
  int32_t pan = panCentre;
};
bool soundVoice(SoundBuffer* buffer, SoundVoice* voice);
bool setSoundVoice(SoundBuffer* buffer, const SoundVoice& voice);
// The bytes a buffer holds in its own format (null for a buffer that is not alive or is primary).
const uint8_t* soundBufferBytes(SoundBuffer* buffer, uint32_t* bytes);
// For tests: buffers created from now on start lost (a lock reports soundBufferLost until a
// restore); with restoreFails their restore fails too.
void simulateLostSoundBuffers(bool lost, bool restoreFails);

// The player's master volume, applied to the mix after the primary buffer's volume and pan:
// masterGainFull leaves every sample as it is, 0 is silence.
constexpr int32_t masterGainFull = 65536;
void setMasterGain(int32_t gain);

// Mixes the next frames of output (interleaved stereo, signed 16-bit) from every playing buffer.
// Called by the backends; the SDL backend holds its audio lock around it.
void mixSound(int16_t* output, int32_t frames);
