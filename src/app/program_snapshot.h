// A snapshot of the whole program at a frame boundary: the play snapshot (world, input, flips,
// clock, scene) and around it every screen's and overlay's state, the devices' mappings, the
// event front, playback's position, the window's messages, the run's result so far, the palette,
// the pictures of the screen and the slots, and the sound slots with their voices. Restored, the
// program runs on from that boundary exactly as it did the first time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/run_record.h"
#include "input/playback.h"
#include "platform/display.h"
#include "platform/sound_device.h"
#include "platform/window.h"
#include "play/play_snapshot.h"
#include "scene/scene.h"

// Bytes that several snapshots may share (a sheet loaded once stays the same for many flips).
using SharedBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct SurfacePicture {
  bool present = false;
  int32_t width = 0, height = 0;
  bool keyed = false;
  uint8_t keyLow = 0, keyHigh = 0;
  SharedBytes pixels;
};

struct SoundSlotPicture {
  bool present = false;
  uint32_t flags = 0;
  WaveFormat format{};
  SharedBytes bytes;
  SoundVoice voice;
};

constexpr int32_t surfaceSlotCount = 3;
constexpr int32_t soundSlotCount = 2;

struct ProgramSnapshot {
  PlaySnapshot play;
  std::vector<uint8_t> parts;  // the modules' own records, one after another
  PlaybackPosition playback;
  WindowQueueSnapshot messages;
  RunProgress run;
  PaletteEntry palette[256] = {};
  SurfacePicture shown, back, slots[surfaceSlotCount];
  SoundVoice primaryVoice;
  SoundSlotPicture sounds[soundSlotCount];
  SceneRoutine runningScene = nullptr;
};

// Saves the program into *snapshot; bytes equal to those of `previous` (may be null) are shared
// with it rather than copied.
void saveProgram(ProgramSnapshot* snapshot, const ProgramSnapshot* previous);
void restoreProgram(const ProgramSnapshot& snapshot);
// The memory a snapshot holds beyond what it shares with `previous`.
size_t snapshotBytes(const ProgramSnapshot& snapshot, const ProgramSnapshot* previous);
