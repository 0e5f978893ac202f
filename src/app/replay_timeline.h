// The replay's timeline: a recording opened with --replay is played through once unseen, keeping
// key frames of the whole program, so the player can seek anywhere, pause, step, change the
// speed, jump between stage marks, and take the game over from any flip.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "input/script.h"
#include "play/play.h"

// Hands the run loop the timeline's routines below (the program does it before the game starts).
void installReplayTimeline();

// Makes the key frames of a replay (after start-up, before the first turn) and starts it at
// --seek's flip; does nothing for a run that is not a replay. False when the seek cannot be made.
bool startTimeline(const ParsedScript& recording);
void stopTimeline();
bool timelineActive();

// Once a turn, before the overlays and the scene: acts on the keys given since the last turn and
// shows a frame that stands still (paused, or a slow speed between flips). True when the turn was
// the timeline's: the scene is not called.
bool timelineTurn();
// True when the coming flip is one the player does not see (a fast speed runs several flips to a
// shown frame): it is not presented, but its frame boundary runs.
bool timelineHidesFlip();
// At every frame boundary after a flip (the run loop's).
void timelineBoundary(uint64_t flips);
// The trace's ',"replay":{"at":F,"speed":S,"paused":B}' while a replay plays; nothing otherwise.
void writeReplayTrace(TraceText* line);

// Seeks: the program is put where the replay stands after flip `flip` (at most the length).
bool seekReplay(uint64_t flip);

// What the timeline's bar shows.
struct ReplayMark {
  uint64_t flip;
  enum Kind : uint8_t { stageStart, stageCleared, stageFailed, takenOver } kind;
};
struct TimelineView {
  bool active = false;
  uint64_t at = 0;
  uint64_t length = 0;
  int32_t speedIndex = 0;  // into replaySpeeds
  bool paused = false;
  const std::vector<ReplayMark>* marks = nullptr;
};
TimelineView timelineView();
// The speeds, as shown frames per flip (numerator) and flips per shown frame: 1/4 .. 16.
struct ReplaySpeed {
  int32_t flipsPerFrame;  // 0: a slow speed, framesPerFlip applies
  int32_t framesPerFlip;
  const char* label;
};
constexpr int32_t replaySpeedCount = 7;
extern const ReplaySpeed replaySpeeds[replaySpeedCount];

// The timeline's actions, as keys give them.
enum class ReplayAction : uint8_t {
  none,
  pause,        // Space
  back,         // Left: a flip while paused, else 5 s
  forward,      // Right
  backLong,     // Shift+Left: 30 s
  forwardLong,  // Shift+Right
  previousMark,  // Page Up
  nextMark,      // Page Down
  start,         // Home
  end,           // End
  slower,        // Down
  faster,        // Up
  takeOver,      // T
  inputMarks,    // I
  help,          // F1: the replay's page of keys
};
ReplayAction replayActionOfKey(int32_t key, bool shift);
// Acts at the next turn (a click on the bar seeks with seekReplayLater).
void queueReplayAction(ReplayAction action);
void seekReplayLater(uint64_t flip);

// The memory the key frames hold and how many there are, for the benchmark and the progress line.
struct KeyFrameStats {
  size_t count = 0;
  size_t bytes = 0;
  uint64_t spacing = 0;
};
KeyFrameStats keyFrameStats();
// The most the key frames may hold.
constexpr size_t keyFrameBudget = size_t{32} << 20;
