// The headless backend ("headless"): no window and no sound device, a virtual clock that steps
// with flips and loop turns, and captures of frames and sound for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/display.h"

struct HeadlessOptions {
  std::vector<uint64_t> screenshotFlips;  // flips whose presented frame is written as PNG
  std::string screenshotDir = ".";
  bool captureAudio = true;  // keep every mixed sample (headlessAudio)
  std::string audioOutPath;  // where the captured sound is written when the backend stops
};

// Registers "headless", started from the player's settings; it captures sound only for
// settings.audioOutPath.
void registerHeadlessBackend();
// Makes and installs the headless backend (the input state starts afresh).
void installHeadlessBackend(const HeadlessOptions& options);
// The last presented frame as 640 x 480 indices and its palette.
const uint8_t* headlessFramePixels();
const PaletteEntry* headlessFramePalette();
// Every sample pair mixed so far (interleaved stereo).
const std::vector<int16_t>& headlessAudio();
// The virtual clock (platform/clock.h: loopTurnMicros a turn of the loop, nextRefreshMicros a
// flip), in microseconds.
uint64_t headlessClockMicros();
// A receiver of every presented frame (its flip counted from 1, as --screenshot-at counts) while
// a clip is made; setting one also keeps every mixed sample (headlessAudio). nullptr: none.
using HeadlessFrameSink = void (*)(uint64_t flip, const uint8_t* pixels,
                                   const PaletteEntry* palette, void* context);
void setHeadlessFrameSink(HeadlessFrameSink sink, void* context);
// Advances the virtual clock by the given microseconds (mixing the sound of that time).
void headlessAdvanceClock(uint64_t microseconds);
// Writes the audio captured so far as a 44100 Hz 16-bit stereo WAV file; *error (if given) says
// why it could not.
bool writeCapturedAudio(const std::string& path, int* error = nullptr);
// Sample pairs (interleaved stereo, 44100 Hz, 16-bit) as the bytes of a WAV file.
std::string waveFileBytes(const int16_t* samples, size_t count);

// A second, quiet headless backend for a replay's runs that nobody watches (its key frames, the
// flips up to a seek): installs it with its clock at the given time, so its flips and turns step
// time as the headless backend's do and the sound it mixes is dropped. The backend that ran before
// is left as it was (not stopped); the caller puts it back with installBackend.
void installQuietBackend(uint64_t micros);
uint64_t quietBackendMicros();

// For tests: installs a headless backend and creates the devices as start-up does (createDevices
// of platform/devices.h, without a window); stopHeadlessDevices releases them all (releaseDevices)
// and uninstalls the backend, whose captures stay readable.
void startHeadlessDevices(const HeadlessOptions& options = {});
void stopHeadlessDevices();
