// The live check of the stage being edited: the first problem, its place on the map, and whether
// it forbids saving.
#pragma once

#include <cstddef>
#include <cstdint>

#include "editor/document.h"
#include "stage/limits.h"

enum ProblemKind : int32_t {
  problemNone,
  // Fatal: a stage the game cannot play as written.
  problemNoLeader,
  problemUnitInWall,
  problemUnitOffMap,
  problemObjectInWall,
  problemObjectOffMap,
  problemTooManyUnits,
  problemTooManyObjects,
  problemTimeLimit,
  // Warnings: the stage plays, but cannot be won or shows the world's edge.
  problemLeaderAlone,
  problemNoGoal,
  problemNoCharge,
  problemGoalOutOfReach,
  problemClearRule,
  problemViewLeavesMap,
};

struct StageProblem {
  ProblemKind kind;
  bool fatal;
  bool hasPlace;  // x and y name the place on the map
  double x;
  double y;
  int32_t entry;   // the unit or object concerned, or -1
  char text[160];  // "unit 3 (striker) stands in a wall at column 12, row 7"
};

// The first problem of the document: fatal ones first, then warnings; kind problemNone when the
// stage is clean.
StageProblem firstProblem(const StageDocument& document);
