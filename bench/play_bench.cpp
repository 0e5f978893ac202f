// The play frame (a content stage and the worst case the tables allow), with and without its
// pixel work; loading a stage and the start-up check of the content.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>

#include "app/scenes.h"
#include "gfx/bitmap.h"
#include "gfx/sheets.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "play/play.h"
#include "render/map.h"
#include "render/panel.h"
#include "stage/kinds.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

// The world as a benchmark set it up, so a frame or a run of frames can start over; the play
// clock starts afresh so no second is due.
WorldState saved;

void saveWorld() {
  saved = world;
}

void restoreWorld() {
  world = saved;
  playClock.lastSecondTick = millisecondClock();
}

bool enterContent() {
  return chdir(AURA_CONTENT_DIR) == 0 && access("gamedata.txt", R_OK) == 0 &&
         access(spriteSheet.fileName, R_OK) == 0;
}

// Headless devices, the content folder, the configuration and the play surfaces.
bool startPlayDevices() {
  HeadlessOptions options;
  options.captureAudio = false;
  startHeadlessDevices(options);
  installScenes();
  if (!enterContent()) return false;
  readConfiguration();
  seedRandom(1);
  inputReset();
  return true;
}

// The element a spell gives a carrier of kind 1, 2 or 3.
int8_t elementOf(int32_t spell, int8_t kind) {
  static const int8_t elements[2][3] = {{3, 2, 4}, {8, 7, 9}};
  return elements[spell][kind - 1];
}

void charge(int32_t index, int32_t spell, bool grown) {
  static const int32_t grownReach[3] = {65, 85, 45};
  Actor& unit = units[index];
  const int32_t half = grown ? grownReach[unit.kind - 1] : 5;
  unit.state = static_cast<int8_t>(10 * (spell + 1));
  unit.reach = Rect{-half, -half, half, half};
  unit.animFrame = 0;
  unit.animTick = 0;
  auras[index] = Aura{1, grown ? 1 : 0, 0, elementOf(spell, unit.kind), Rect{0, 0, 0, 0}};
}

void orderMove(Actor& unit, double x, double y) {
  unit.order = orderMoving;
  unit.targetX = x;
  unit.targetY = y;
  unit.targetBox = Rect{-5, -5, 5, 5};
  unit.heading = headingToward(unit.x, unit.y, x, y);
}

// A content stage as a player meets it: loaded, the play scene entered, and its first two spell
// carriers charged with spells 0 and 1 and sent toward each other, so their auras grow and meet.
void setUpContentStage(int32_t stage) {
  stageIndex = stage;
  loadStage();
  enterPlay();
  playClock.lastSecondTick = millisecondClock();
  int32_t carriers[2] = {-1, -1};
  for (int32_t i = 0, found = 0; i < maxUnits && units[i].state != unitEmpty && found < 2; i++)
    if (units[i].kind >= 1 && units[i].kind <= 3) carriers[found++] = i;
  if (carriers[1] >= 0) {
    Actor& first = units[carriers[0]];
    Actor& second = units[carriers[1]];
    orderMove(first, second.x, second.y);
    orderMove(second, first.x, first.y);
    charge(carriers[0], 0, false);
    charge(carriers[1], 1, false);
  }
  saveWorld();
}

int32_t countLive(const Actor* table, int32_t size, int8_t minimumState) {
  int32_t n = 0;
  for (int32_t i = 0; i < size && table[i].state != 0; i++) n += table[i].state >= minimumState;
  return n;
}

int32_t countCharged() {
  int32_t n = 0;
  for (int32_t i = 0; i < maxUnits && units[i].state != unitEmpty; i++) n += units[i].state >= 10;
  return n;
}

int32_t countBlasts() {
  int32_t n = 0;
  while (n < maxBlasts && blasts[n].active == 1) n++;
  return n;
}

// Headless devices and the content stage of the benchmark's argument, set up; false (with the
// benchmark skipped) when the content is not built.
bool startContentStage(benchmark::State& state, int32_t stage) {
  if (!startPlayDevices() || !stageAvailable(stage)) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return false;
  }
  setUpContentStage(stage);
  return true;
}

// Runs frames of a content stage in cycles of ten seconds from its start; a stage that ends is
// entered again outside the timing. With noPixels the back buffer is absent: the frame leaves out
// the routines that only draw, and the blits of those that also animate return before touching a
// pixel, so only the rules remain.
void contentStageFrames(benchmark::State& state, bool noPixels) {
  const int32_t stage = static_cast<int32_t>(state.range(0));
  if (!startContentStage(state, stage)) return;
  Surface* screen = backBuffer;
  int32_t frame = 0;
  int64_t restarts = 0;
  for (auto _ : state) {
    if (noPixels) backBuffer = nullptr;
    playFrame();
    backBuffer = screen;
    if (currentScene != playFrame) {
      state.PauseTiming();
      restarts++;
      leavePlay();
      setUpContentStage(stage);
      frame = 0;
      state.ResumeTiming();
    } else if (++frame == 600) {
      restoreWorld();
      frame = 0;
    }
  }
  state.counters["units"] = countLive(units, maxUnits, 0);
  state.counters["objects"] = countLive(objects, maxObjects, 0);
  state.counters["restarts"] = static_cast<double>(restarts);
  stopHeadlessDevices();
}

void BM_PlayFrameContent(benchmark::State& state) {
  contentStageFrames(state, false);
}
void BM_PlayFrameContentNoPixels(benchmark::State& state) {
  contentStageFrames(state, true);
}
BENCHMARK(BM_PlayFrameContent)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrameContentNoPixels)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// A snapshot of the whole play state and its restore: the world record copied out and back, on a
// content stage after a second of play. The play frames above are the reference; the goal is well
// under a frame (20 microseconds).
void BM_SaveAndRestoreWorld(benchmark::State& state) {
  const int32_t stage = static_cast<int32_t>(state.range(0));
  if (!startContentStage(state, stage)) return;
  for (int32_t frame = 0; frame < 60 && currentScene == playFrame; frame++) playFrame();
  static WorldState snapshot;
  for (auto _ : state) {
    snapshot = world;
    benchmark::ClobberMemory();
    world = snapshot;
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(sizeof(WorldState));
  stopHeadlessDevices();
}
BENCHMARK(BM_SaveAndRestoreWorld)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// The worst case the tables allow, in the middle of an open 80 x 90 map: 50 units, 48 of them
// charged with fully grown auras that all overlap (a 8 x 6 grid 50 pixels apart) and walking,
// so every frame fills all 50 blasts and tries 1128 pairs; 100 live objects, 20 of each kind,
// among and beside them. The goals stand clear of the units and the catchers just out of reach,
// so no unit leaves its charge; every frame starts again from the same state.
void setUpWorstCase() {
  resetWorld();
  for (int32_t i = 0; i < mapRows * mapColumns; i++) {
    const int32_t row = i / mapColumns, column = i % mapColumns;
    const bool border = row == 0 || column == 0 || row == mapRows - 1 || column == mapColumns - 1;
    tileMap.cells[i] = border ? 60 : (row * 7 + column * 3) % 54;
  }
  scrollMaxX = 1860;
  scrollMaxY = 2220;
  scrollX = 930;
  scrollY = 1110;
  timeLimit = 1 << 30;
  clearRule = clearByGoal;
  for (SpellStock& stock : spellStocks) stock = SpellStock{9, 9};
  // Placed as a stage load places them: the kind's hit points, boxes and tolerances.
  auto placeUnit = [](Actor& unit, int8_t kind, double x, double y) {
    unit.x = x;
    unit.y = y;
    unit.kind = kind;
    unit.state = unitNormal;
    setUpUnit(&unit);
  };
  auto placeObject = [](Actor& object, int8_t kind, double x, double y) {
    object.x = x;
    object.y = y;
    object.kind = kind;
    object.state = objectActive;
    setUpObject(&object);
  };
  placeUnit(units[0], kindLeader, 1440, 1560);  // the leader, in a corner of the view
  placeUnit(units[1], kindHealer, 1175, 1285);  // a healer in the middle of the grid
  for (int32_t n = 0; n < 48; n++) {
    Actor& unit = units[2 + n];
    const int8_t kind = static_cast<int8_t>(kindStriker + n % 3);
    const double x = 1000 + 50 * (n % 8), y = 1160 + 50 * (n / 8);
    placeUnit(unit, kind, x, y);
    orderMove(unit, x + 120, y + 40);
    charge(2 + n, (n / 3) % 2, true);
  }
  unitCount = maxUnits;
  for (int32_t n = 0; n < maxObjects; n++) {
    const int8_t kind = static_cast<int8_t>(n % kindCount);
    const int32_t k = n / kindCount;  // 0..19 within the kind
    double x, y;
    if (kind == kindGoal) {
      // Two rows below the grid, more than 40 pixels from every unit.
      x = 985 + 40 * (k % 10);
      y = 1475 + 55 * (k / 10);
    } else {
      // The middles of the grid's cells, 25 pixels from the nearest units in both directions.
      const int32_t cell = (k * 7 + kind * 5) % 35;
      x = 1025 + 50 * (cell % 7) + (kind == kindCatcher ? 0 : 3 * kind);
      y = 1185 + 50 * (cell / 7);
    }
    placeObject(objects[n], kind, x, y);
  }
  objectCount = maxObjects;
  inputMouseMotion(270, 240);
  playClock.lastSecondTick = millisecondClock();
}

void worstCaseFrames(benchmark::State& state, bool noPixels) {
  if (!startPlayDevices()) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return;
  }
  stageIndex = 0;
  enterPlay();
  setUpWorstCase();
  // One frame makes the 50 blasts (no blast acts in it yet); every timed frame starts from there,
  // with all 100 objects live.
  playFrame();
  saveWorld();
  state.counters["charged"] = countCharged();
  state.counters["blasts"] = countBlasts();
  state.counters["live_objects"] =
      countLive(objects, maxObjects, objectActive) - countLive(objects, maxObjects, objectBreaking);
  Surface* screen = backBuffer;
  for (auto _ : state) {
    restoreWorld();
    if (noPixels) backBuffer = nullptr;
    playFrame();
    backBuffer = screen;
    if (currentScene != playFrame) {
      state.SkipWithError("the worst-case stage ended");
      break;
    }
  }
  state.counters["blasts_after"] = countBlasts();
  stopHeadlessDevices();
}

void BM_PlayFrameWorstCase(benchmark::State& state) {
  worstCaseFrames(state, false);
}
void BM_PlayFrameWorstCaseNoPixels(benchmark::State& state) {
  worstCaseFrames(state, true);
}
BENCHMARK(BM_PlayFrameWorstCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrameWorstCaseNoPixels)->Unit(benchmark::kMicrosecond);

// What the timed worst-case frames spend on starting again from the saved state.
void BM_PlayFrameWorstCaseRestoreOnly(benchmark::State& state) {
  setUpWorstCase();
  saveWorld();
  for (auto _ : state) {
    restoreWorld();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlayFrameWorstCaseRestoreOnly);

// Parts of the frame on their own: the tile window and the headless flip (a copy of the screen).
void BM_DrawMap(benchmark::State& state) {
  if (!startPlayDevices()) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return;
  }
  enterPlay();
  setUpWorstCase();
  for (auto _ : state) {
    drawMap();
    benchmark::ClobberMemory();
  }
  stopHeadlessDevices();
}
BENCHMARK(BM_DrawMap)->Unit(benchmark::kMicrosecond);

void BM_FlipHeadless(benchmark::State& state) {
  HeadlessOptions options;
  options.captureAudio = false;
  startHeadlessDevices(options);
  for (auto _ : state) flip(primarySurface);
  stopHeadlessDevices();
}
BENCHMARK(BM_FlipHeadless)->Unit(benchmark::kMicrosecond);

// Loading each content stage in turn (the world reset and the reading of all six files).
void BM_LoadStage(benchmark::State& state) {
  if (!startPlayDevices()) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return;
  }
  int32_t n = 0;
  for (auto _ : state) {
    stageIndex = n++ % (stageCount > 0 ? stageCount : 1);
    loadStage();
  }
  state.counters["units"] = unitCount;
  stopHeadlessDevices();
}
BENCHMARK(BM_LoadStage)->Unit(benchmark::kMicrosecond);

// Entering the play scene: the three surfaces made and their pictures read.
void BM_EnterPlay(benchmark::State& state) {
  if (!startPlayDevices()) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return;
  }
  for (auto _ : state) {
    enterPlay();
    leavePlay();
  }
  stopHeadlessDevices();
}
BENCHMARK(BM_EnterPlay)->Unit(benchmark::kMicrosecond);

// The start-up check: every stage of every file read once.
void BM_CheckContent(benchmark::State& state) {
  if (!startPlayDevices()) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return;
  }
  char message[512];
  bool ok = true;
  for (auto _ : state) ok = checkContent(message, sizeof message) && ok;
  if (!ok) state.SkipWithError(message);
  stopHeadlessDevices();
}
BENCHMARK(BM_CheckContent)->Unit(benchmark::kMicrosecond);

}  // namespace
