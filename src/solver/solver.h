// The solver: a search of the play rules for input that clears a stage. It starts from the state
// the game is in after the first flip of the stage's play (the world, the input, the clock) and
// tries what a player can do (select a unit and send it to a point, charge a unit with a spell,
// change the spell, scroll, wait) through world snapshots: save the state, try, restore.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "input/script.h"

// What the search starts from: the flip after which the stage's play goes on and the virtual
// clock's reading in microseconds at that moment. The world and the input are the game's own.
struct SearchStart {
  uint64_t flip;
  uint64_t clockMicros;
};

// What a search worker reports while it runs (read by another process through shared memory, so
// plain numbers only).
struct SearchProgress {
  std::atomic<uint64_t> states{0};     // play frames simulated
  std::atomic<int64_t> bestScore{0};   // the best partial plan's score, rounded
  std::atomic<uint32_t> bestFrame{0};  // how far into the stage that plan reaches
  std::atomic<uint32_t> finished{0};   // 1 found, 2 gave up
};

struct SearchSettings {
  uint32_t seed = 1;        // the search's own random choices (not the game's generator)
  double seconds = 60;      // the time it may take
  int32_t beamWidth = 24;   // partial plans kept at each depth
  int32_t branching = 6;    // tries from each of them
};

// Searches from the current state; on success fills events (flips after start.flip) that clear
// the stage and returns true. Allocates its pools once at the start, nothing per step. Leaves the
// world and the input in some searched state: the caller runs no more play afterwards.
bool searchStage(const SearchStart& start, const SearchSettings& settings,
                 SearchProgress* progress, std::vector<ScriptEvent>* events);

// The score the search ranks partial plans by (higher is better), from the world as it stands:
// the goal's hit points, the carriers' distance to a place their auras reach it from, the objects
// broken, the units lost and the time spent.
double scoreWorld(uint64_t framesPlayed);
