// The headless backend: no display and no sound device, a virtual clock, scripted input, and
// captures of frames and sound for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/screenshot.h"
#include "platform/script.h"

struct HeadlessOptions {
  std::vector<ScriptEvent> events;        // scripted input, played with the script below
  ParsedScript script;                    // a script or a recording (its clock readings replayed)
  std::vector<uint64_t> screenshotFlips;  // flips whose presented frame is written as PNG
  std::string screenshotDir = ".";
  std::string audioOutPath;  // mixed output written as a WAV file at shut-down
  bool captureAudio = true;  // keep every mixed sample (headlessAudio)
};

class HeadlessBackend;
// Creates and installs the headless backend.
HeadlessBackend* installHeadlessBackend(const HeadlessOptions& options);
// Adds events for later flips (tests drive the game step by step).
void headlessQueueEvent(const ScriptEvent& event);
// The last presented frame as 640 x 480 indices and its palette.
const uint8_t* headlessFramePixels();
const PaletteEntry* headlessFramePalette();
// Every sample pair mixed so far (interleaved stereo).
const std::vector<int16_t>& headlessAudio();
// Advances the virtual clock by the given microseconds (mixing the sound of that time).
void headlessAdvanceClock(uint64_t microseconds);
uint64_t headlessClockMicroseconds();
// Writes the audio captured so far as a 44100 Hz 16-bit stereo WAV file.
bool writeCapturedAudio(const std::string& path);

// For tests: installs a headless backend and creates the display object, the primary surface with
// its back buffer, the sound device and its primary buffer into the device globals of
// platform/devices.h (as start-up does, without a window). stopHeadlessDevices releases them all,
// the slots included.
void startHeadlessDevices(const HeadlessOptions& options = {});
void stopHeadlessDevices();
