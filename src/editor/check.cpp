// The live check: the faults that stop a stage from playing as written, then the warnings that
// the content check gives for the same stage.
#include "editor/check.h"

#include <cstdarg>
#include <cstdio>

#include "editor/kind_names.h"

namespace {

// The largest scroll values whose tile window stays inside the map, as the content check has them.
constexpr int32_t largestScrollX = (mapColumns - 19) * tileSize + tileSize - 1;
constexpr int32_t largestScrollY = (mapRows - 17) * tileSize + tileSize - 1;

StageProblem problem(ProblemKind kind, bool fatal, int32_t entry, const char* format, ...) {
  StageProblem found{kind, fatal, false, 0, 0, entry, {}};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(found.text, sizeof found.text, format, arguments);
  va_end(arguments);
  return found;
}

StageProblem at(StageProblem found, double x, double y) {
  found.hasPlace = true;
  found.x = x;
  found.y = y;
  return found;
}

bool onMap(double x, double y) {
  return x >= 0 && x < mapColumns * tileSize && y >= 0 && y < mapRows * tileSize;
}

// A unit or an object whose centre is off the map or on a solid tile.
bool placementProblem(const StageDocument& document, ActorList list, StageProblem* found) {
  const Placement* entries = listEntries(document, list);
  const char* label = list == unitList ? "unit" : "object";
  for (int32_t i = 0; i < listCount(document, list); i++) {
    const Placement& e = entries[i];
    const char* kind = kindName(list, e.kind);
    if (!onMap(e.x, e.y)) {
      *found = problem(list == unitList ? problemUnitOffMap : problemObjectOffMap, true, i,
                       "%s %d (%s) is off the map at %g, %g", label, i, kind, e.x, e.y);
      return true;
    }
    const int32_t column = static_cast<int32_t>(e.x) / tileSize;
    const int32_t row = static_cast<int32_t>(e.y) / tileSize;
    if (tileSolid(tileOf(document, row, column))) {
      *found = at(
          problem(list == unitList ? problemUnitInWall : problemObjectInWall, true, i,
                  "%s %d (%s) stands in a wall at column %d, row %d", label, i, kind, column, row),
          e.x, e.y);
      return true;
    }
  }
  return false;
}

bool viewLeaves(int32_t value, int32_t largest) {
  return value < 0 || value / tileSize > largest / tileSize;
}

int32_t countOfKind(const StageDocument& document, ActorList list, int32_t kind) {
  int32_t found = 0;
  const Placement* entries = listEntries(document, list);
  for (int32_t i = 0; i < listCount(document, list); i++) {
    found += static_cast<int8_t>(static_cast<uint8_t>(entries[i].kind & 0xff)) == kind;
  }
  return found;
}

}  // namespace

StageProblem firstProblem(const StageDocument& d) {
  StageProblem found{};
  if (d.unitCount > maxUnits) {
    return at(problem(problemTooManyUnits, true, maxUnits, "%d units: the table holds %d",
                      d.unitCount, maxUnits),
              d.units[maxUnits].x, d.units[maxUnits].y);
  }
  if (d.objectCount > maxObjects) {
    return at(problem(problemTooManyObjects, true, maxObjects, "%d objects: the table holds %d",
                      d.objectCount, maxObjects),
              d.objects[maxObjects].x, d.objects[maxObjects].y);
  }
  if (countOfKind(d, unitList, kindLeader) == 0) {
    return problem(problemNoLeader, true, -1, "no leader: place a unit of kind leader");
  }
  if (placementProblem(d, unitList, &found) || placementProblem(d, objectList, &found)) {
    return found;
  }
  if (d.timeLimit < shortestTimeLimit || d.timeLimit > longestTimeLimit) {
    return problem(problemTimeLimit, true, -1, "time limit %d s is out of range (%d to %d)",
                   d.timeLimit, shortestTimeLimit, longestTimeLimit);
  }
  if (d.unitCount == 1) {
    return at(problem(problemLeaderAlone, false, 0,
                      "the leader is the only unit: the stage fails at once"),
              d.units[0].x, d.units[0].y);
  }
  if (static_cast<int8_t>(d.clearRule & 0xff) != clearByGoal) {
    return problem(problemClearRule, false, -1, "clear rule %d: the stage can never be cleared",
                   d.clearRule);
  }
  if (countOfKind(d, objectList, kindGoal) == 0) {
    return problem(problemNoGoal, false, -1, "no goal: the stage can never be cleared");
  }
  if (viewLeaves(d.scrollX, largestScrollX) || viewLeaves(d.scrollMaxX, largestScrollX) ||
      viewLeaves(d.scrollY, largestScrollY) || viewLeaves(d.scrollMaxY, largestScrollY)) {
    return problem(problemViewLeavesMap, false, -1, "the view can leave the map");
  }
  return problem(problemNone, false, -1, "stage ok");
}
