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
  std::atomic<uint64_t> clearFrames{0};  // the fastest clear found so far, in play frames; 0 none
};

// One move of a plan, as a hint shows it: send a unit to a point of the world, charge a carrier
// with a spell, or wait.
struct PlanMove {
  enum Kind : int32_t { none, send, charge, wait };
  int32_t kind = none;
  int32_t unit = -1;
  int32_t x = 0, y = 0;  // send: the world point
  int32_t spell = -1;    // charge: the spell
};

// The first moves of the best plan a search found: its clear, else the partial plan that scored
// best.
struct PlanMoves {
  static constexpr int32_t room = 16;
  PlanMove moves[room];
  int32_t count = 0;
  bool clears = false;
};

// Called with each clear the search finds that is faster than the ones before: its events and the
// play frames from the start to the stage's end.
using ClearFound = void (*)(const std::vector<ScriptEvent>& events, uint64_t frames, void* context);

struct SearchSettings {
  uint32_t seed = 1;        // the search's own random choices (not the game's generator)
  double seconds = 60;      // the time it may take
  int32_t beamWidth = 24;   // partial plans kept at each depth
  int32_t branching = 6;    // tries from each of them
  int32_t weightTurn = 0;  // where in its ladder of weights of time against way the search starts
  bool best = false;        // go on after the first clear, for faster ones, until the time is up
  int32_t stepRoom = 1 << 16;  // plan steps kept before the search starts again from the root
  // When above 0, the search ends after this many play frames instead of by the time: the same
  // work, and so the same result, on every machine.
  uint64_t frameBudget = 0;
  // Filled (when given) with the first moves of the best plan.
  PlanMoves* moves = nullptr;
  // With best: the fewest frames to a clear found elsewhere (another worker), read as it changes;
  // plans that cannot beat it are cut. May be null.
  const std::atomic<uint64_t>* boundElsewhere = nullptr;
  ClearFound onClear = nullptr;
  void* context = nullptr;
};

// Makes the search's pools once, for searches of this beam and step room: a search that fits
// them (the hint, run in play) then allocates nothing.
void reserveSearch(int32_t beamWidth, int32_t branching, int32_t stepRoom);

// Searches from the current state; on success fills events (flips after start.flip; may be null)
// that clear the stage (with best, the fastest clear found) and returns true. Allocates its pools
// at the start unless reserveSearch made ones that fit, nothing per step. Leaves the world and the
// input in some searched state: the caller restores its own snapshot to go on playing.
bool searchStage(const SearchStart& start, const SearchSettings& settings,
                 SearchProgress* progress, std::vector<ScriptEvent>* events);

// The score the search ranks partial plans by (higher is better), from the world as it stands:
// the goal's hit points, the carriers' distance to a place their auras reach it from, the objects
// broken, the units lost and the time spent.
double scoreWorld(uint64_t framesPlayed);

// The fewest play frames in which any carrier could still bring its aura over the goal, walking
// the way round the walls at its speed without a stop (0 when one is there already, or no goal or
// way is known): a lower bound of the frames to a clear.
uint64_t framesToGoalAtLeast();
// The play frames the clock leaves before the stage fails, at most (no second of the
// play clock lasts more than 61 flips of the 60 Hz refresh).
uint64_t framesLeftAtMost();
