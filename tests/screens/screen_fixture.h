// Test support for the front-end screens: small content files, the main loop's own turns with
// every presented flip logged, scripted keys, and a fresh start for every scenario.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "platform/display.h"

// What the test sees of one presented flip.
struct FlipRecord {
  SceneRoutine scene;  // the routine whose call presented it
  uint32_t clockMs;    // the clock when the routine began
  PaletteEntry palette[256];
  int32_t pan;
  int32_t volume;
  size_t audioSamples;           // interleaved samples captured when it was presented
  std::vector<int32_t> samples;  // pixels chosen by the test's sampler
};

struct KeyEvent {
  uint64_t flip;  // applied after this flip is presented (0: before the first)
  int32_t key;    // 0: the pointer's motion alone
  bool down;
  int32_t x = -1, y = -1;  // where the pointer moves first (-1: it stays)
};

// Writes the pictures, sounds and blend-table cache of the screens into a fresh directory.
std::string makeScreenContent();
// The palette written into every test picture: entry i is {i, 255 - i, 7i mod 256}.
PaletteEntry contentColour(int32_t index);

// Starts a scenario afresh: releases whatever the last one left, resets every screen's own
// variables, enters the content directory, installs the scene routines and creates the devices
// and the game window.
void startScreens(const std::string& contentDir);

struct LoopResult {
  bool quit;
  int exitCode;
};
// Turns of the main loop (loopTurn) until `until` holds after a turn, the program quits, or the
// limit.
LoopResult runLoop(const std::function<bool()>& until, uint64_t maxTurns = 2000000);

// The log of presented flips since the last clearFlips(); keys are applied as the flips pass.
extern std::vector<FlipRecord> flips;
extern std::function<void(FlipRecord&)> flipSampler;
void clearFlips();
void scheduleKeys(const std::vector<KeyEvent>& events);

int32_t framePixel(int32_t x, int32_t y);
// Flips presented by one routine in the log.
int64_t flipsOf(SceneRoutine scene);
// Root-mean-square level of one channel (0 left, 1 right) of the captured audio between two
// flips of the log (1-based, inclusive).
double channelLevel(uint64_t firstFlip, uint64_t lastFlip, int channel);
