// The monkey soak: every stage of the built content played with seeded random input (scrolling,
// clicks and drags, casts, spell keys, held and tapped keys, now and then a stage-jump key), the
// world state checked after every flip. Each seed runs in a child process of its own, so a crash
// is caught too and a seed reruns alone exactly as it ran in the batch.
//
// Environment: AURA_SOAK_SEEDS (how many, default 2), AURA_SOAK_FIRST_SEED (default 1),
// AURA_SOAK_SEED (just this one), AURA_SOAK_FLIPS (per seed, shared by the stages, default 4000),
// AURA_SOAK_JOBS (children at once, default 1).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/run_loop.h"
#include "app/scenes.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "play/play.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

constexpr double mapWidth = mapColumns * tileSize;
constexpr double mapHeight = mapRows * tileSize;
// Turns of the main loop in a row without a flip before the run counts as hung.
constexpr int32_t maxTurnsWithoutFlip = 100000;

uint64_t environmentNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  return end && *end == 0 ? value : fallback;
}

// Where a child is, shared with the parent so that even a crash names its seed, stage and flip.
struct Progress {
  uint32_t seed;
  int32_t stage;
  uint64_t flip;
  uint64_t playFlips;  // flips drawn by the play frame
  char failure[640];
};
Progress* progress = nullptr;

// The monkey's own generator, apart from the game's.
struct Monkey {
  uint64_t state;
  uint32_t next() {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  }
  bool chance(uint32_t oneIn) { return next() % oneIn == 0; }
  int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
};

struct HeldKey {
  int32_t key;
  int32_t pressOneIn;   // chance per flip of a press while up
  int32_t longestHold;  // flips a press may last
  int32_t framesLeft;   // 0 while up
};

Monkey monkey;
HeldKey heldKeys[] = {
    {keyLeft, 40, 60, 0},       {keyRight, 40, 60, 0},      {keyUp, 40, 60, 0},
    {keyDown, 40, 60, 0},       {keyZ, 50, 3, 0},           {keyX, 60, 20, 0},
    {keyRightButton, 25, 2, 0}, {keyLeftButton, 20, 12, 0}, {keySpace, 150, 2, 0},
    {key0, 40000, 1, 0},        {key0 + 1, 6000, 1, 0},     {key0 + 2, 6000, 1, 0},
    {key0 + 3, 6000, 1, 0},     {key0 + 4, 6000, 1, 0},     {key0 + 5, 6000, 1, 0},
    {key0 + 6, 6000, 1, 0},
};
int32_t cursorX = 270, cursorY = 240;
uint64_t flipsWanted = 0;
uint64_t flipsDone = 0;
bool stopped = false;

void moveCursor(int32_t x, int32_t y) {
  cursorX = x < 0 ? 0 : x > 539 ? 539 : x;
  cursorY = y < 0 ? 0 : y > 479 ? 479 : y;
  inputMouseMotion(cursorX, cursorY);
}

// The input for the next flip: drags move a little at a time; jumps often land on a unit, where
// clicks select and right clicks cast.
void nextInput() {
  const bool dragging = heldKeys[7].framesLeft > 0;
  if (dragging) {
    moveCursor(cursorX + monkey.below(41) - 20, cursorY + monkey.below(41) - 20);
  } else if (monkey.chance(6)) {
    int32_t live = 0;
    while (live < maxUnits && units[live].state != unitEmpty) live++;
    if (live > 0 && monkey.chance(2)) {
      const Actor& unit = units[monkey.below(live)];
      moveCursor(static_cast<int32_t>(unit.x) - scrollX + monkey.below(9) - 4,
                 static_cast<int32_t>(unit.y) - scrollY + monkey.below(9) - 4);
    } else {
      moveCursor(monkey.below(540), monkey.below(480));
    }
  }
  for (HeldKey& held : heldKeys) {
    if (held.framesLeft > 0) {
      if (--held.framesLeft == 0) inputKeyEvent(held.key, false);
    } else if (monkey.chance(static_cast<uint32_t>(held.pressOneIn))) {
      held.framesLeft = 1 + monkey.below(held.longestHold);
      inputKeyEvent(held.key, true);
    }
  }
}

__attribute__((format(printf, 1, 2))) void fail(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(progress->failure, sizeof progress->failure, format, arguments);
  va_end(arguments);
  stopped = true;
}

bool validUnitState(int8_t state) {
  switch (state) {
    case unitEmpty:
    case unitLost:
    case unitDead:
    case unitNormal:
    case unitCaught:
    case unitTaken:
    case unitSpell0:
    case unitSpell1:
    case unitSpell2:
    case unitSpell3:
      return true;
    default:
      return false;
  }
}

bool validObjectState(int8_t state) {
  return state == objectEmpty || state == objectActive || state == objectBreaking ||
         state == objectDestroyed;
}

bool onMap(const Actor& actor) {
  return std::isfinite(actor.x) && std::isfinite(actor.y) && actor.x >= 0 && actor.x < mapWidth &&
         actor.y >= 0 && actor.y < mapHeight;
}

// The promises of the world tables; the first broken one is written into the progress record.
void checkWorld() {
  if (std::strcmp(sceneName(currentScene), "unknown") == 0)
    return fail("the scene routine is none of the known ones");
  bool ended = false;
  for (int32_t i = 0; i < maxUnits; i++) {
    const Actor& unit = units[i];
    if (!validUnitState(unit.state)) return fail("units[%d].state is %d", i, unit.state);
    if (unit.state == unitEmpty) {
      ended = true;
      continue;
    }
    if (ended) return fail("units[%d] is in use after an empty record", i);
    if (!onMap(unit)) return fail("units[%d] stands at (%g, %g), off the map", i, unit.x, unit.y);
    if (unit.hp > unit.hpMax)
      return fail("units[%d].hp %d is above hpMax %d", i, unit.hp, unit.hpMax);
  }
  ended = false;
  for (int32_t i = 0; i < maxObjects; i++) {
    const Actor& object = objects[i];
    if (!validObjectState(object.state)) return fail("objects[%d].state is %d", i, object.state);
    if (object.state == objectEmpty) {
      ended = true;
      continue;
    }
    if (ended) return fail("objects[%d] is in use after an empty record", i);
    if (!onMap(object))
      return fail("objects[%d] stands at (%g, %g), off the map", i, object.x, object.y);
  }
  ended = false;
  int32_t used = 0;
  for (int32_t i = 0; i < maxBlasts; i++) {
    const Blast& blast = blasts[i];
    if (blast.active != 0 && blast.active != 1)
      return fail("blasts[%d].active is %d", i, blast.active);
    if (blast.active == 0) {
      ended = true;
      continue;
    }
    if (ended) return fail("blasts[%d] is in use after a free record", i);
    used++;
  }
  if (used > maxBlasts) return fail("%d blasts in use", used);
}

void afterFlip() {
  flipsDone++;
  progress->flip++;
  if (currentScene == playFrame) progress->playFlips++;
  checkWorld();
  if (flipsDone >= flipsWanted) stopped = true;
  if (!stopped) nextInput();
}

// Plays from the opening message of one stage for the given flips, through whatever screens the
// input leads to, by the main loop's own turns.
void soakStage(int32_t stage, uint64_t flips) {
  for (HeldKey& held : heldKeys) held.framesLeft = 0;
  inputReset();
  moveCursor(270, 240);
  releaseSceneSurfaces();
  releaseSlot(soundSlotA);
  releaseSlot(soundSlotB);
  resetWorld(worldControls);
  stageIndex = stage;
  goToScene(SceneId::enterStageStart);
  progress->stage = stage;
  flipsWanted = flips;
  flipsDone = 0;
  int32_t turnsWithoutFlip = 0;
  while (!stopped) {
    const uint64_t before = flipsDone;
    if (!loopTurn()) break;
    turnsWithoutFlip = flipsDone == before ? turnsWithoutFlip + 1 : 0;
    if (turnsWithoutFlip > maxTurnsWithoutFlip) {
      std::snprintf(progress->failure, sizeof progress->failure,
                    "no flip in %d turns of the loop (scene %s)", maxTurnsWithoutFlip,
                    sceneName(currentScene));
      return;
    }
  }
  stopped = false;
}

// One seed in this (child) process: every stage in turn, the flips shared among them.
int soakSeed(const fs::path& content, uint32_t seed, uint64_t flips) {
  if (chdir(content.c_str()) != 0) {
    std::snprintf(progress->failure, sizeof progress->failure, "cannot enter %s", content.c_str());
    return 1;
  }
  HeadlessOptions options;
  options.captureAudio = false;
  startHeadlessDevices(options);
  installScenes();
  setFlipHook(afterFlip);
  readConfiguration();
  char message[512];
  if (!checkContent(message, sizeof message)) {
    std::snprintf(progress->failure, sizeof progress->failure, "content refused: %s", message);
    return 1;
  }
  seedRandom(seed);
  monkey.state = seed;
  const int32_t stages = stageCount;
  for (int32_t stage = 0; stage < stages && !progress->failure[0]; stage++) {
    const uint64_t share = flips / stages + (static_cast<uint64_t>(stage) < flips % stages);
    soakStage(stage, share);
  }
  setFlipHook(nullptr);
  stopHeadlessDevices();
  return progress->failure[0] ? 1 : 0;
}

// A copy of the built content, so the cache file the title writes stays out of the build.
fs::path copyContent() {
  const fs::path from = AURA_CONTENT_DIR;
  std::string pattern = (fs::temp_directory_path() / "aura-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file() && entry.path().filename() != "alpha.dat")
      fs::copy_file(entry.path(), fs::path(pattern) / entry.path().filename());
  return pattern;
}

struct Child {
  pid_t pid;
  Progress* progress;
};

TEST(SoakTest, EveryStageSurvivesRandomInput) {
  ASSERT_TRUE(fs::exists(fs::path(AURA_CONTENT_DIR) / "gamedata.txt"))
      << "no content in " << AURA_CONTENT_DIR << ": build the content target first";
  uint32_t first = static_cast<uint32_t>(environmentNumber("AURA_SOAK_FIRST_SEED", 1));
  uint64_t seeds = environmentNumber("AURA_SOAK_SEEDS", 2);
  if (std::getenv("AURA_SOAK_SEED")) {
    first = static_cast<uint32_t>(environmentNumber("AURA_SOAK_SEED", 1));
    seeds = 1;
  }
  const uint64_t flips = environmentNumber("AURA_SOAK_FLIPS", 4000);
  const uint64_t jobs = std::max<uint64_t>(1, environmentNumber("AURA_SOAK_JOBS", 1));
  const fs::path content = copyContent();
  ASSERT_FALSE(content.empty());

  std::vector<Child> running;
  uint64_t failures = 0;
  uint64_t playFlips = 0;
  auto reap = [&](size_t index) {
    int status = 0;
    waitpid(running[index].pid, &status, 0);
    const Progress& p = *running[index].progress;
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A soak that never reached play would prove nothing.
    EXPECT_GT(p.playFlips, 0u) << "seed " << p.seed << " never reached play";
    playFlips += p.playFlips;
    if (!clean) {
      failures++;
      ADD_FAILURE() << "seed " << p.seed << ", stage " << p.stage << ", flip " << p.flip
                    << " of that seed's run: "
                    << (p.failure[0]          ? p.failure
                        : WIFSIGNALED(status) ? "killed by a signal"
                                              : "exited")
                    << "\n  rerun: AURA_SOAK_SEED=" << p.seed << " AURA_SOAK_FLIPS=" << flips
                    << " soak_tests";
    }
    munmap(running[index].progress, sizeof(Progress));
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(index));
  };
  for (uint64_t n = 0; n < seeds; n++) {
    while (running.size() >= jobs) reap(0);
    void* shared =
        mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    Progress* record = static_cast<Progress*>(shared);
    *record = Progress{static_cast<uint32_t>(first + n), -1, 0, 0, {}};
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      progress = record;
      std::exit(soakSeed(content, record->seed, flips));
    }
    running.push_back(Child{pid, record});
  }
  while (!running.empty()) reap(0);
  std::error_code ignored;
  fs::remove_all(content, ignored);
  std::printf("soak: %llu seeds from %u, %llu flips each, %llu flips of play in all\n",
              static_cast<unsigned long long>(seeds), first, static_cast<unsigned long long>(flips),
              static_cast<unsigned long long>(playFlips));
  EXPECT_EQ(failures, 0u) << "of " << seeds << " seeds of " << flips << " flips";
}

}  // namespace
