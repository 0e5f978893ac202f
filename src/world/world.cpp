// The world record with its reset, the angle tables and the random generator.
#include "world/world.h"

#include "world/angle_table.inc"
#include "world/arc_tangent.h"

WorldState world;

int32_t stageCount;
char stageFileNames[stageFileCount][stageFileNameSize];

int32_t headingToward(double fromX, double fromY, double toX, double toY) {
  int32_t heading = static_cast<int32_t>(arcTangent(fromY - toY, toX - fromX) * 180 / 3.141592);
  if (heading < 0) heading += 360;
  return heading;
}

void seedRandom(uint32_t seed) {
  world.generator = seed;
}

int32_t nextRandom() {
  world.generator = world.generator * 214013u + 2531011u;
  return static_cast<int32_t>((world.generator >> 16) & 32767);
}

uint32_t randomState() {
  return world.generator;
}

void resetWorld(uint32_t parts) {
  // Each part takes the value a freshly made record has, so a field added to a part is reset too.
  if (parts & worldStage) world.stage = StageState{};
  if (parts & worldControls) world.controls = ControlState{};
  if (parts & worldView) world.view = ViewState{};
  if (parts & worldCounter) world.stageIndex = WorldState{}.stageIndex;
  if (parts & worldRandom) world.generator = WorldState{}.generator;
  if (parts & worldClock) world.clock = PlayClock{};
}
