// One snapshot of everything a play frame reads and changes: the world record, the whole input
// state, the flip count, the clock (with the backend's virtual time) and the scene that runs next.
// Saving and restoring are assignments; the solver searches from one and the replay's key frames
// are made of them.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/input.h"
#include "scene/scene.h"
#include "world/world.h"

struct PlaySnapshot {
  WorldState world;
  InputSnapshot input;
  uint64_t flips = 0;
  ClockSnapshot clock;
  SceneRoutine scene = nullptr;
};

void savePlay(PlaySnapshot* snapshot);
void restorePlay(const PlaySnapshot& snapshot);
