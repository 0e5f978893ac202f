// World state: the one record of everything play changes (the tables and globals of a stage, the
// stage counter, the play clock and the random generator), the angle tables and the configuration.
// Every module above may read and change them.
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
constexpr int32_t spellCount = 4;
constexpr int32_t stageFileCount = 5;
constexpr int32_t stageFileNameSize = 30;  // 29 characters and the terminator

// Values of stageResult.
enum : uint8_t {
  stagePlaying = 0,
  stageCleared = 1,
  stageFailed = 2,
};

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
  bool operator==(const Actor&) const = default;
};

// The spell field of the unit with the same index.
struct Aura {
  int32_t active;
  int32_t phase;
  int32_t timer;
  int8_t element;
  Rect area;
  bool operator==(const Aura&) const = default;
};

// Made where two auras overlap; rebuilt every frame.
struct Blast {
  int32_t active;
  float kind;
  Rect area;
  bool operator==(const Blast&) const = default;
};

struct SpellStock {
  int32_t initial;
  int32_t remaining;
  bool operator==(const SpellStock&) const = default;
};

// 90 rows of 80 tile codes, row after row.
struct TileMap {
  int32_t cells[mapRows * mapColumns];
  bool operator==(const TileMap&) const = default;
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

// The play clock: the millisecond reading of the last whole second counted, and a pause to skip.
struct PlayClock {
  uint32_t lastSecondTick = 0;
  bool resumePending = false;
  uint32_t frozenSince = 0;
  bool operator==(const PlayClock&) const = default;
};

// What a stage load clears: the tables, their counts, the stage's limits, the stage's play
// seconds and its outcome.
struct StageState {
  Actor units[maxUnits];
  Actor objects[maxObjects];
  Aura auras[maxUnits];
  Blast blasts[maxBlasts];
  int32_t unitCount = 0;
  int32_t objectCount = 0;
  int32_t timeLimit = 0;
  int32_t clearRule = 0;
  int32_t playSeconds = 0;
  // Kept from the frame whose end-of-stage test found it until the next stage load, so that the
  // outcome stays readable after the frame has reset the controls.
  uint8_t stageResult = stagePlaying;
  bool operator==(const StageState&) const = default;
};

// What the end of a stage resets: the current spell, the four edge latches and the hover marks.
struct ControlState {
  int32_t currentSpell = 0;
  int32_t leftButtonLatch = 0;
  int32_t rightButtonLatch = 0;
  int32_t zKeyLatch = 0;
  int32_t xKeyLatch = 0;
  uint8_t unitHover[maxUnits] = {};
  bool operator==(const ControlState&) const = default;
};

// What the stage files give where they have it, and the player scrolls and spends.
struct ViewState {
  int32_t scrollX = 0;
  int32_t scrollY = 0;
  int32_t scrollMaxX = 0;
  int32_t scrollMaxY = 0;
  TileMap tileMap = {};
  SpellStock spellStocks[spellCount] = {};
  bool operator==(const ViewState&) const = default;
};

// The whole mutable state of play in one record: `WorldState saved = world; ... world = saved;`
// saves and restores it. A freshly made record is the reset state. Objects hold units by pointer
// into world.stage.units, so a saved record is restored into `world` itself, never elsewhere.
struct WorldState {
  StageState stage;
  ControlState controls;
  ViewState view;
  int32_t stageIndex = 0;
  uint32_t generator = 1;  // the random generator's state
  PlayClock clock;
  bool operator==(const WorldState&) const = default;
};

extern WorldState world;

// The game's names for the parts of the record.
inline Actor (&units)[maxUnits] = world.stage.units;
inline Actor (&objects)[maxObjects] = world.stage.objects;
inline Aura (&auras)[maxUnits] = world.stage.auras;
inline Blast (&blasts)[maxBlasts] = world.stage.blasts;
inline int32_t& unitCount = world.stage.unitCount;
inline int32_t& objectCount = world.stage.objectCount;
inline int32_t& timeLimit = world.stage.timeLimit;
inline int32_t& clearRule = world.stage.clearRule;
inline int32_t& playSeconds = world.stage.playSeconds;
inline uint8_t& stageResult = world.stage.stageResult;
inline int32_t& currentSpell = world.controls.currentSpell;
inline int32_t& leftButtonLatch = world.controls.leftButtonLatch;
inline int32_t& rightButtonLatch = world.controls.rightButtonLatch;
inline int32_t& zKeyLatch = world.controls.zKeyLatch;
inline int32_t& xKeyLatch = world.controls.xKeyLatch;
inline uint8_t (&unitHover)[maxUnits] = world.controls.unitHover;
inline int32_t& scrollX = world.view.scrollX;
inline int32_t& scrollY = world.view.scrollY;
inline int32_t& scrollMaxX = world.view.scrollMaxX;
inline int32_t& scrollMaxY = world.view.scrollMaxY;
inline TileMap& tileMap = world.view.tileMap;
inline SpellStock (&spellStocks)[spellCount] = world.view.spellStocks;
inline int32_t& stageIndex = world.stageIndex;
inline PlayClock& playClock = world.clock;

// The configuration: "gamedata.txt"'s stage count and the five stage file names. Not play state:
// the configuration reader sets it, and no reset of the world touches it.
extern int32_t stageCount;
extern char stageFileNames[stageFileCount][stageFileNameSize];

// Entry a holds the sine or cosine of a * 3.141592 / 180 (committed tables, the same bits on every
// platform).
extern const double sinTable[360];
extern const double cosTable[360];

// The parts of the world record that resetWorld sets back to a fresh record's values. A stage
// load resets worldStage and overwrites the view, the map and the spell stocks only where the
// stage files give them; a cleared or failed stage resets worldControls; a stage-jump key resets
// nothing; the play clock runs on across stages and is reset only with the whole world.
enum WorldPart : uint32_t {
  worldStage = 1u << 0,     // world.stage
  worldControls = 1u << 1,  // world.controls
  worldView = 1u << 2,      // world.view
  worldCounter = 1u << 3,   // stageIndex
  worldRandom = 1u << 4,    // the random generator's state
  worldClock = 1u << 5,     // the play clock
  wholeWorld = worldStage | worldControls | worldView | worldCounter | worldRandom | worldClock,
};
void resetWorld(uint32_t parts = wholeWorld);

// The play view: the left 540 x 480 pixels of the screen, and its centre, where the cursor is put
// when a stage starts.
constexpr Rect playField{0, 0, 540, 480};
constexpr Point playFieldCentre{270, 240};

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
