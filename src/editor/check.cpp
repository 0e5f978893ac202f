// The live check: the faults that stop a stage from playing as written, then the warnings that
// the content check gives for the same stage.
#include "editor/check.h"

#include <cstdarg>
#include <cstdio>

#include "editor/kind_names.h"

namespace {

// The largest scroll values whose tile window stays inside the map, as the content check has them.
constexpr int32_t largestScrollX = (mapColumns - 19) * tileSize + tileSize - 1;
// The top row of the view may be at most mapRows - 17, so that 17 rows from there end on the map's
// last row. The added tileSize - 1 admits each pixel offset within that top row.
constexpr int32_t largestScrollY = (mapRows - 17) * tileSize + tileSize - 1;

// Fills the text through printf rules and cuts it to the 160 bytes of the field, terminator
// included. The result has no place; a caller that knows one wraps the call in at().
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

// The upper bounds are exclusive and a NaN fails the comparisons, so a true result means the
// coordinates can be cast and divided into a valid row and column. The test is on doubles because
// -0.5 would truncate to 0 and pass.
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
    // Divides the truncated pixel position: with 30-pixel tiles, x = 359.5 gives 359 / 30 = column
    // 11. It must follow the onMap test, which keeps the cast within range.
    const int32_t column = static_cast<int32_t>(e.x) / tileSize;
    const int32_t row = static_cast<int32_t>(e.y) / tileSize;
    // Only the tile under the centre counts here; a body box that overlaps a neighbouring wall is
    // not reported.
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

// Compares whole tiles, not pixels. With 30-pixel tiles and a largest value of 629, 629 is still
// in tile 20 and stays, while 630 is in tile 21 and leaves. Negatives need their own test, since
// -5 / 30 truncates to 0.
bool viewLeaves(int32_t value, int32_t largest) {
  return value < 0 || value / tileSize > largest / tileSize;
}

int32_t countOfKind(const StageDocument& document, ActorList list, int32_t kind) {
  int32_t found = 0;
  const Placement* entries = listEntries(document, list);
  for (int32_t i = 0; i < listCount(document, list); i++) {
    // Only the low byte of the kind counts, read as signed: 256 counts as kind 0 and 255 as -1.
    // The comparison adds 1 or 0.
    found += static_cast<int8_t>(static_cast<uint8_t>(entries[i].kind & 0xff)) == kind;
  }
  return found;
}

// Whether some unit can walk, tile by tile through ground, to a tile in the goal's row or column,
// from where its aura could reach it. A cheap test: bodies and moving objects are left out.
bool goalWithinReach(const StageDocument& document, const Placement& goal) {
  constexpr int32_t cells = mapRows * mapColumns;
  // Both arrays keep their storage between calls. The marks are cleared at each call, while the
  // queue needs only its two indices back at 0. A cell is marked when it is queued, so it enters
  // at most once and the queue cannot outgrow the map.
  static bool reached[cells];
  static int32_t waiting[cells];
  int32_t first = 0, last = 0;
  for (bool& cell : reached) cell = false;
  // All units seed one common search, so a single pass answers for whichever of them gets there.
  for (int32_t i = 0; i < document.unitCount && i < maxUnits; i++) {
    const Placement& unit = document.units[i];
    if (!onMap(unit.x, unit.y)) continue;
    const int32_t cell = static_cast<int32_t>(unit.y) / tileSize * mapColumns +
                         static_cast<int32_t>(unit.x) / tileSize;
    if (reached[cell]) continue;
    reached[cell] = true;
    waiting[last++] = cell;
  }
  const int32_t goalRow = static_cast<int32_t>(goal.y) / tileSize;
  const int32_t goalColumn = static_cast<int32_t>(goal.x) / tileSize;
  while (first < last) {
    const int32_t cell = waiting[first++];
    const int32_t row = cell / mapColumns, column = cell % mapColumns;
    // Sharing a row or a column is enough; walls between this cell and the goal are not looked at.
    // A unit that already stands in the goal's row succeeds without a step.
    if (row == goalRow || column == goalColumn) return true;
    const int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : steps) {
      const int32_t r = row + step[0], c = column + step[1];
      // The bounds come before the index is built: column -1 would otherwise turn into the last
      // cell of the row above.
      if (r < 0 || r >= mapRows || c < 0 || c >= mapColumns) continue;
      const int32_t next = r * mapColumns + c;
      if (reached[next] || tileSolid(tileOf(document, r, c))) continue;
      reached[next] = true;
      waiting[last++] = next;
    }
  }
  return false;
}

}  // namespace

StageProblem firstProblem(const StageDocument& d) {
  StageProblem found{};
  // The length checks come first, so the later ones work on lists that fit the tables. The place
  // shown is that of the first entry too many, at index maxUnits as the list counts from 0.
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
  // Units are searched before objects, and found is written only by the call that returns true.
  if (placementProblem(d, unitList, &found) || placementProblem(d, objectList, &found)) {
    return found;
  }
  if (d.timeLimit < shortestTimeLimit || d.timeLimit > longestTimeLimit) {
    return problem(problemTimeLimit, true, -1, "time limit %d s is out of range (%d to %d)",
                   d.timeLimit, shortestTimeLimit, longestTimeLimit);
  }
  // A leader is known to exist by now, so a single unit must be the leader.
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
  bool charged = false;
  for (int32_t s = 0; s < spellCount; s++) charged = charged || d.spells[s] > 0;
  if (!charged) {
    return problem(problemNoCharge, false, -1, "no charge of any spell: the goal stands");
  }
  // One goal broken clears the stage: a warning only when no goal is within reach.
  int32_t firstGoal = -1;
  // The loop stops at the first goal within reach, since each call searches the map afresh. A goal
  // was counted above and the list fits the table, so firstGoal is a valid index whenever the
  // warning below needs it.
  bool reachable = false;
  for (int32_t i = 0; i < d.objectCount && i < maxObjects && !reachable; i++) {
    const Placement& goal = d.objects[i];
    if (static_cast<int8_t>(static_cast<uint8_t>(goal.kind & 0xff)) != kindGoal) continue;
    if (firstGoal < 0) firstGoal = i;
    reachable = goalWithinReach(d, goal);
  }
  if (!reachable) {
    return at(problem(problemGoalOutOfReach, false, firstGoal,
                      "no unit can reach a goal's row or column"),
              d.objects[firstGoal].x, d.objects[firstGoal].y);
  }
  // Both the starting scroll and its maximum are tested, on each axis.
  if (viewLeaves(d.scrollX, largestScrollX) || viewLeaves(d.scrollMaxX, largestScrollX) ||
      viewLeaves(d.scrollY, largestScrollY) || viewLeaves(d.scrollMaxY, largestScrollY)) {
    return problem(problemViewLeavesMap, false, -1, "the view can leave the map");
  }
  return problem(problemNone, false, -1, "stage ok");
}
