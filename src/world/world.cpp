// The world tables and globals with their reset, the angle tables and the random generator.
#include "world/world.h"

#include <cstring>

#include "world/arc_tangent.h"

namespace {
#include "world/angle_table.inc"
}

Actor units[maxUnits];
Actor objects[maxObjects];
Aura auras[maxUnits];
Blast blasts[maxBlasts];
TileMap tileMap;

int32_t scrollX;
int32_t scrollY;
int32_t scrollMaxX;
int32_t scrollMaxY;
int32_t timeLimit;
int32_t clearRule;
int32_t unitCount;
int32_t objectCount;
int32_t playSeconds;
SpellStock spellStocks[4];
int32_t currentSpell;
uint8_t unitHover[maxUnits];
uint8_t stageResult;
int32_t leftButtonLatch;
int32_t rightButtonLatch;
int32_t zKeyLatch;
int32_t xKeyLatch;

int32_t stageIndex;
int32_t stageCount;
char stageFileNames[stageFileCount][stageFileNameSize];

double sinTable[360];
double cosTable[360];

void fillAngleTables() {
  for (int i = 0; i < 360; i++) {
    sinTable[i] = sineOfDegree[i];
    cosTable[i] = cosineOfDegree[i];
  }
}

int32_t headingToward(double fromX, double fromY, double toX, double toY) {
  int32_t heading = static_cast<int32_t>(arcTangent(fromY - toY, toX - fromX) * 180 / 3.141592);
  if (heading < 0) heading += 360;
  return heading;
}

static uint32_t generatorState = 1;

void seedRandom(uint32_t seed) {
  generatorState = seed;
}

int32_t nextRandom() {
  generatorState = generatorState * 214013u + 2531011u;
  return static_cast<int32_t>((generatorState >> 16) & 32767);
}

uint32_t randomState() {
  return generatorState;
}

void resetWorld(uint32_t parts) {
  if (parts & worldStage) {
    std::memset(units, 0, sizeof units);
    std::memset(auras, 0, sizeof auras);
    std::memset(blasts, 0, sizeof blasts);
    std::memset(objects, 0, sizeof objects);
    unitCount = 0;
    objectCount = 0;
    timeLimit = 0;
    clearRule = 0;
    playSeconds = 0;
  }
  if (parts & worldControls) {
    stageResult = stagePlaying;
    currentSpell = 0;
    leftButtonLatch = 0;
    rightButtonLatch = 0;
    zKeyLatch = 0;
    xKeyLatch = 0;
    std::memset(unitHover, 0, sizeof unitHover);
  }
  if (parts & worldView) {
    scrollX = scrollY = scrollMaxX = scrollMaxY = 0;
    std::memset(&tileMap, 0, sizeof tileMap);
    std::memset(spellStocks, 0, sizeof spellStocks);
  }
  if (parts & worldCounter) stageIndex = 0;
  if (parts & worldRandom) generatorState = 1;
}
