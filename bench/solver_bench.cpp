// Play frames as the solver runs them: never shown, no back buffer, the clock stepped as the
// headless loop steps it, and the whole state (world, input, flip count) saved and put back
// around every try. The same cycle drawn and shown, as the game plays it, is the reference.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "app/hint.h"
#include "app/scenes.h"
#include "gfx/sheets.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "play/play.h"
#include "stage/kinds.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

constexpr int32_t framesPerTry = 50;  // about the length of one of the solver's moves

struct TryState {
  WorldState world;
  InputSnapshot input;
  uint64_t flip;
  uint64_t clock;
};

TryState start, child;

void save(TryState* state, uint64_t clock) {
  state->world = world;
  saveInput(&state->input);
  state->flip = flipCount();
  state->clock = clock;
}

uint64_t restore(const TryState& state) {
  world = state.world;
  restoreInput(state.input);
  setFlipCount(state.flip);
  currentScene = playFrame;
  return state.clock;
}

// The stage loaded and its play entered, its first two carriers sent toward each other (so the
// frames walk, and the auras have work), and the cursor over the map.
bool enterStage(int32_t stage) {
  HeadlessOptions options;
  options.captureAudio = false;
  startHeadlessDevices(options);
  installScenes();
  if (chdir(AURA_CONTENT_DIR) != 0 || access("gamedata.txt", R_OK) != 0 ||
      access(spriteSheet.fileName, R_OK) != 0)
    return false;
  readConfiguration();
  seedRandom(1);
  inputReset();
  if (!stageAvailable(stage)) return false;
  stageIndex = stage;
  loadStage();
  enterPlay();
  int32_t carriers[2] = {-1, -1};
  for (int32_t i = 0, found = 0; i < maxUnits && units[i].state != unitEmpty && found < 2; i++)
    if (units[i].kind >= kindStriker && units[i].kind <= kindScout) carriers[found++] = i;
  if (carriers[1] >= 0) {
    for (int32_t k = 0; k < 2; k++) {
      Actor& unit = units[carriers[k]];
      const Actor& other = units[carriers[1 - k]];
      unit.order = orderMoving;
      unit.targetX = other.x;
      unit.targetY = other.y;
      unit.targetBox = Rect{-5, -5, 5, 5};
      unit.heading = headingToward(unit.x, unit.y, other.x, other.y);
    }
  }
  inputMouseMotion(270, 240);
  return true;
}

// Tries of framesPerTry frames, each from the saved start and saved at its end as the search
// keeps a child; one iteration is one frame.
void solverFrames(benchmark::State& state, bool asTheSolver) {
  const int32_t stage = static_cast<int32_t>(state.range(0));
  if (!enterStage(stage)) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return;
  }
  uint64_t clock = 0;
  save(&start, clock);
  Surface* const screen = backBuffer;
  if (asTheSolver) {
    showFrames(false);
    backBuffer = nullptr;
  }
  int32_t frame = 0;
  int64_t tries = 0;
  for (auto _ : state) {
    clock += loopTurnMicros;
    replayClock(true, static_cast<uint32_t>(clock / 1000));
    playFrame();
    clock = nextRefreshMicros(clock);
    if (++frame == framesPerTry || currentScene != playFrame) {
      save(&child, clock);
      clock = restore(start);
      frame = 0;
      tries++;
    }
  }
  backBuffer = screen;
  showFrames(true);
  replayClock(false, 0);
  state.SetItemsProcessed(state.iterations());
  state.counters["tries"] = static_cast<double>(tries);
  state.counters["state_bytes"] = static_cast<double>(sizeof(TryState));
  leavePlay();
  stopHeadlessDevices();
}

// The solver's frames per second on one core (items_per_second); the goal is 100,000.
void BM_SolverFrames(benchmark::State& state) {
  solverFrames(state, true);
}
// The same tries drawn and shown as in the game: the reference for the ratio.
void BM_SolverFramesShown(benchmark::State& state) {
  solverFrames(state, false);
}
BENCHMARK(BM_SolverFramesShown)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolverFrames)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

// One hint asked at the first frame of a stage's play: the whole search behind it (a fixed number
// of frames, or fewer when it finds a clear first), the play put back as it was. One iteration
// is one press of H; the time is what the player waits in a window.
void BM_Hint(benchmark::State& state) {
  const int32_t stage = static_cast<int32_t>(state.range(0));
  if (!enterStage(stage)) {
    state.SkipWithError("no built content");
    stopHeadlessDevices();
    return;
  }
  startHints(true, false);
  prepareHints();
  for (auto _ : state) {
    inputKeyEvent(keyH, true);
    hintTurn();
    inputKeyEvent(keyH, false);
    // Let go of H, and past the hint's showing, so that the next press searches afresh.
    setFlipCount(flipCount() + 400);
    hintTurn();
  }
  resetHints();
  leavePlay();
  stopHeadlessDevices();
}
BENCHMARK(BM_Hint)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
