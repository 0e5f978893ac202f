// World state: the records, tables and globals of a stage in play, the stage counter, the angle
// tables and the one random generator. Every module above may read and change them.
#pragma once

#include <cstdint>

#include "platform/geometry.h"

constexpr int32_t mapColumns = 80;
constexpr int32_t mapRows = 90;
constexpr int32_t tileSize = 30;
constexpr int32_t solidFillerTile = 71;  // what the loader puts where a map gives nothing
constexpr int32_t lastPassableTile = 53;
constexpr int32_t maxUnits = 50;
constexpr int32_t maxObjects = 100;
constexpr int32_t maxBlasts = 50;
constexpr int32_t stageFileCount = 5;
constexpr int32_t stageFileNameSize = 30;  // 29 characters and the terminator

// A unit of the player's squad or an object of the stage.
struct Actor {
  double x;
  double y;
  int32_t hp;
  int32_t hpMax;
  int8_t resistA;
  int8_t resistB;
  int8_t blastEffect;
  int8_t state;
  Rect box;
  Rect reach;
  int32_t animFrame;
  int32_t animTick;
  int8_t order;
  double targetX;
  double targetY;
  Rect targetBox;
  Actor* held;
  int32_t heading;
  int8_t kind;
};

// The spell field of the unit with the same index.
struct Aura {
  int32_t active;
  int32_t phase;
  int32_t timer;
  int8_t element;
  Rect area;
};

// Made where two auras overlap; rebuilt every frame.
struct Blast {
  int32_t active;
  float kind;
  Rect area;
};

struct SpellStock {
  int32_t initial;
  int32_t remaining;
};

// 90 rows of 80 tile codes, row after row.
struct TileMap {
  int32_t cells[mapRows * mapColumns];
};

// Unit states.
enum : int8_t {
  unitEmpty = 0,
  unitLost = 1,
  unitDead = 2,
  unitNormal = 3,
  unitCaught = 4,
  unitTaken = 5,
  unitSpell0 = 10,
  unitSpell1 = 20,
  unitSpell2 = 30,
  unitSpell3 = 40,
};

// Object states.
enum : int8_t {
  objectEmpty = 0,
  objectActive = 1,
  objectBreaking = 10,
  objectDestroyed = 100,
};

// Unit kinds; a stage file may give other kinds, which no table below knows.
enum : int8_t {
  kindLeader = 0,
  kindStriker = 1,
  kindGuard = 2,
  kindScout = 3,
  kindHealer = 4,
};

// Object kinds.
enum : int8_t {
  kindGoal = 0,
  kindGrabber = 1,
  kindBlock = 2,
  kindCatcher = 3,
  kindPatroller = 4,
};

constexpr int32_t kindCount = 5;

// Orders of a unit.
enum : int8_t {
  orderNone = 0,
  orderMoving = 1,
  orderSelected = 2,
};

// Orders of a grabber or a catcher.
enum : int8_t {
  orderFree = 0,
  orderHolding = 1,
};

// The value of clearRule (its low byte) that makes destroying the goal clear the stage.
constexpr int32_t clearByGoal = 1;

// Values of stageResult.
enum : uint8_t {
  stagePlaying = 0,
  stageCleared = 1,
  stageFailed = 2,
};

extern Actor units[maxUnits];
extern Actor objects[maxObjects];
extern Aura auras[maxUnits];
extern Blast blasts[maxBlasts];
extern TileMap tileMap;

extern int32_t scrollX;
extern int32_t scrollY;
extern int32_t scrollMaxX;
extern int32_t scrollMaxY;
extern int32_t timeLimit;
extern int32_t clearRule;
extern int32_t unitCount;
extern int32_t objectCount;
extern int32_t playSeconds;
extern SpellStock spellStocks[4];
extern int32_t currentSpell;
extern uint8_t unitHover[maxUnits];
extern uint8_t stageResult;
extern int32_t leftButtonLatch;
extern int32_t rightButtonLatch;
extern int32_t zKeyLatch;
extern int32_t xKeyLatch;

// The stage counter and the configuration.
extern int32_t stageIndex;
extern int32_t stageCount;
extern char stageFileNames[stageFileCount][stageFileNameSize];

// Entry a holds the sine or cosine of a * 3.141592 / 180.
extern double sinTable[360];
extern double cosTable[360];
void fillAngleTables();

// The parts of the world that resetWorld sets back to their start values (all zero; the random
// generator to 1). A stage load resets worldStage and overwrites the view, the map and the spell
// stocks only where the stage files give them; a cleared or failed stage resets worldControls; a
// stage-jump key resets nothing. The configuration (stageCount, stageFileNames) belongs to the
// configuration reader, and the angle tables never change once filled: no reset touches them.
enum WorldPart : uint32_t {
  worldStage = 1u << 0,     // units, objects, auras, blasts, their counts, time limit, clear rule,
                            // play clock
  worldControls = 1u << 1,  // stage result, current spell, the four edge latches, unitHover
  worldView = 1u << 2,      // scroll and its limits, the tile map, the spell stocks
  worldCounter = 1u << 3,   // stageIndex
  worldRandom = 1u << 4,    // the random generator's state
  wholeWorld = worldStage | worldControls | worldView | worldCounter | worldRandom,
};
void resetWorld(uint32_t parts = wholeWorld);

// The tile code at a map cell; a cell outside the map reads as the solid filler tile 71.
inline int32_t tileAt(int32_t row, int32_t column) {
  if (row < 0 || row >= mapRows || column < 0 || column >= mapColumns) return solidFillerTile;
  return tileMap.cells[row * mapColumns + column];
}
inline bool tileSolid(int32_t code) {
  return code > lastPassableTile;
}

// The heading from (fromX, fromY) toward (toX, toY) in whole degrees 0..359.
int32_t headingToward(double fromX, double fromY, double toX, double toY);

// The game's one random generator: state * 214013 + 2531011, result (state >> 16) & 32767.
void seedRandom(uint32_t seed);
int32_t nextRandom();
uint32_t randomState();
