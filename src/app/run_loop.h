// The game's run: start-up in its fixed order, one turn of the main loop, the window procedure and
// shut-down.
#pragma once

#include <cstdint>
#include <cstdio>

#include "input/script.h"
#include "play/play.h"

#include "platform/window.h"
#include "scene/scene.h"

// Starts the backend the options name, opens the window, creates the devices and loads the
// content; false (after printing why) when the game cannot run.
bool startGame();
// One turn of the main loop: takes and dispatches the waiting message, or runs the current scene
// once. False once the quit message has been taken.
bool loopTurn();
// Shut-down after the last turn: releases the devices, stops the backend, closes the trace and
// the recording.
void endGame();
// Writes what the player changed in the game (volume, mute, Alt+Enter) into the settings file,
// as the end does; a page calls it too when it goes away, where no end may follow.
void saveChangedSettings();
// The status the quit message carried.
int gameExitStatus();

// What a replay's timeline adds to the run (app/replay_timeline installs it): its start after
// start-up (false: the run cannot go on), its stop at the end, its turn before the overlays (true:
// the turn was its own), whether the coming flip is hidden, its part of every frame boundary after
// a flip and of every trace line.
struct ReplayHooks {
  bool (*start)(const ParsedScript& recording) = nullptr;
  void (*stop)() = nullptr;
  bool (*turn)() = nullptr;
  bool (*hidesFlip)() = nullptr;
  void (*boundary)(uint64_t flips) = nullptr;
  void (*trace)(TraceText* line) = nullptr;
};
void setReplayHooks(const ReplayHooks& hooks);

// For the replay's timeline: the scene whose frame the trace names, and turns nobody watches.
SceneRoutine runningSceneRoutine();
void setRunningScene(SceneRoutine scene);
// While set, frame boundaries write no trace line (the run's digest still takes it) and never end
// the run at --frames.
void setQuietBoundaries(bool quiet);
// One turn without the window's own handling: false, with the message left waiting, when the next
// message would end the run (the quit, a close, Escape).
bool quietTurn();
// Whether the player's settings want the replay's bar in the window.
bool replayBarWanted();
// The trace line of the flip shown now, once more (a replay that stands still).
void writeFrameTrace();

intptr_t gameWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// --verify after the run: the JSON line of the replay against the recording; the exit status.
int verifyRecording();
// --verify when the replay did not start: the verdict (other stages, a recording refused before
// it is replayed, or one that cannot be replayed) as its JSON line; the exit status, 1.
int verifyUnreplayed();
