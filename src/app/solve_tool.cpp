// --solve N: the game is run headless to the first flip of the stage's play, worker processes
// search from there (each with its own choices), and the first plan that clears the stage is
// written as a solution script, played once more by the game as a child and kept only when it
// clears the stage there too.
#include "app/solve_tool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/run_loop.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "input/playback.h"
#include "input/script.h"
#include "platform/workers.h"
#include "play/play.h"
#include "scene/scene.h"
#include "solver/solver.h"
#include "stage/stage.h"
#include "world/world.h"

namespace {

constexpr int32_t jumpStages = 6;          // the stage-jump keys reach stages 0 to 5
constexpr uint64_t longestPrefix = 60000;  // flips the way into a stage may take
constexpr int32_t maxPlanEvents = 4096;
constexpr uint32_t solutionSeed = 1;

// What a worker shares with the starter: its progress, the fastest clear found elsewhere (written
// by the starter) and, once found, its plan. The plan's version is odd while it is being written
// and even once whole; 0 while there is none.
struct WorkerSlot {
  SearchProgress progress;
  std::atomic<uint64_t> clearElsewhere{0};
  std::atomic<uint32_t> planVersion{0};
  uint64_t planFrames;
  uint32_t eventCount;
  ScriptEvent events[maxPlanEvents];
};

SearchStart searchStart;
SearchSettings searchSettings;

void addKey(std::vector<ScriptEvent>* events, uint64_t flip, int32_t key, bool down) {
  ScriptEvent event{};
  event.flip = flip;
  event.type = ScriptEvent::keyEvent;
  event.key = key;
  event.down = down;
  events->push_back(event);
}

// Space through the team logo's skip, the title's prompt and its Start item, then in the first
// stage's play the stage's jump key: the way the shipped solutions start.
std::vector<ScriptEvent> jumpInto(int32_t stage) {
  std::vector<ScriptEvent> events;
  for (uint64_t flip : {210, 214, 218}) {
    addKey(&events, flip, keySpace, true);
    addKey(&events, flip + 2, keySpace, false);
  }
  if (stage > 0) {
    addKey(&events, 482, key0 + 1 + stage, true);
    addKey(&events, 484, key0 + 1 + stage, false);
  }
  return events;
}

std::string scriptText(const std::vector<ScriptEvent>& events, const std::string& comment) {
  std::string text = comment;
  char line[128];
  formatSeedLine(solutionSeed, line, sizeof line);
  text += line;
  for (const ScriptEvent& event : events) {
    if (formatScriptEvent(event, line, sizeof line)) text += line;
  }
  return text;
}

// A search on a stage pack's stages plays them in its children too.
void addPack(std::vector<std::string>* arguments) {
  if (options.packPath.empty()) return;
  arguments->push_back("--pack");
  arguments->push_back(options.packPath);
}

std::string temporaryBeside(const std::string& path, const char* what) {
  return path + "." + what + "-" + std::to_string(processId());
}

// Stages past the jump keys are reached by clearing the stage before: its solution, found by a
// search of its own (a child), is the way in.
bool wayInto(int32_t stage, double seconds, std::vector<ScriptEvent>* events) {
  if (stage < jumpStages) {
    *events = jumpInto(stage);
    return true;
  }
  const std::string before = temporaryBeside(options.solveOut, "before");
  std::printf("aura-tactics: stage %d is reached through stage %d: solving that first\n", stage + 1,
              stage);
  std::fflush(stdout);
  std::vector<std::string> arguments = {options.programPath,
                                        "--content",
                                        workingDirectory(),
                                        "--solve",
                                        std::to_string(stage - 1),
                                        "--seconds",
                                        std::to_string(std::max<int64_t>(1, seconds)),
                                        "--out",
                                        before};
  if (options.solveThreads > 0) {
    arguments.push_back("--threads");
    arguments.push_back(std::to_string(options.solveThreads));
  }
  addPack(&arguments);
  const int status = runChild(arguments, false);
  std::string text, error;
  ParsedScript script;
  const bool read = status == 0 && readWholeFile(before.c_str(), &text) == fileOk &&
                    parseInputScript(text, &script, &error);
  removeFile(before.c_str());
  if (!read) return false;
  *events = script.events;
  return true;
}

// Runs the game headless along the way in, to the first flip of the stage's play.
bool reachPlay(int32_t stage, const std::vector<ScriptEvent>& way) {
  options.backend = "headless";
  options.haveSeed = true;
  options.seed = solutionSeed;
  if (!startGame()) return false;
  ParsedScript script;
  script.events = way;
  script.hasSeed = true;
  script.seed = solutionSeed;
  startPlayback(script);
  bool entered = false;
  uint64_t enteredAt = 0;
  while (flipCount() < longestPrefix && loopTurn()) {
    const bool inStage = currentScene == playFrame && stageIndex == stage;
    if (inStage && !entered) {
      entered = true;
      enteredAt = flipCount();
    } else if (inStage && flipCount() > enteredAt) {
      stopPlayback();
      searchStart.flip = flipCount();
      searchStart.clockMicros = headlessClockMicros();
      return true;
    } else if (!inStage) {
      entered = false;
    }
  }
  return false;
}

// Each clear better than the last goes into the slot at once, so that a worker stopped at the end
// of the time leaves its best behind.
void keepPlan(const std::vector<ScriptEvent>& plan, uint64_t frames, void* memory) {
  WorkerSlot* slot = static_cast<WorkerSlot*>(memory);
  if (plan.size() > static_cast<size_t>(maxPlanEvents)) return;
  slot->planVersion.fetch_add(1);
  for (size_t i = 0; i < plan.size(); i++) slot->events[i] = plan[i];
  slot->eventCount = static_cast<uint32_t>(plan.size());
  slot->planFrames = frames;
  slot->planVersion.fetch_add(1);
}

// A slot's plan when it is whole, with its frames; false when it has none.
bool wholePlan(const WorkerSlot* slot, uint64_t* frames) {
  const uint32_t version = slot->planVersion.load();
  if (version == 0 || version % 2 != 0) return false;
  *frames = slot->planFrames;
  return true;
}

int searchWorker(int32_t index, void* memory) {
  WorkerSlot* slot = static_cast<WorkerSlot*>(memory);
  SearchSettings settings = searchSettings;
  settings.seed = searchSettings.seed + static_cast<uint32_t>(index);
  // The workers split the search between them: each its own choices, and each starts at its own
  // rung of the ladder of weights, so that together they try greedier and more patient searches.
  settings.weightTurn = index;
  settings.boundElsewhere = &slot->clearElsewhere;
  settings.onClear = keepPlan;
  settings.context = slot;
  std::vector<ScriptEvent> plan;
  const bool found = searchStage(searchStart, settings, &slot->progress, &plan);
  uint64_t frames = 0;
  return found && wholePlan(slot, &frames) ? 0 : 1;
}

// Plays the script as the game does, in a child; true when the stage's cleared screen follows
// its play.
bool clearsInTheGame(const std::string& script, int32_t stage, uint64_t flips) {
  const std::string trace = temporaryBeside(options.solveOut, "trace");
  std::vector<std::string> arguments = {
      options.programPath, "--headless", "--content", workingDirectory(),
      "--input",           script,       "--frames",  std::to_string(flips),
      "--trace",           trace};
  addPack(&arguments);
  const int status = runChild(arguments, true);
  std::string text;
  const bool read = status == 0 && readWholeFile(trace.c_str(), &text) == fileOk;
  removeFile(trace.c_str());
  const std::string cleared =
      "\"scene\":\"stageClearFrame\",\"stage\":" + std::to_string(stage) + ",";
  return read && text.find(cleared) != std::string::npos;
}

}  // namespace

int runSolver() {
  const int32_t stage = options.solveIndex;
  readConfiguration();
  if (!contentHoldsStage(stage)) return 1;
  // The solution's file must be writable before minutes go into the search for it.
  int error = 0;
  if (!canWriteReplacing(options.solveOut.c_str(), &error)) {
    std::fprintf(stderr, "aura-tactics: cannot write %s: %s; nothing searched\n",
                 options.solveOut.c_str(), std::strerror(error));
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point began = Clock::now();
  // Stages reached through earlier ones give those searches a share of the time.
  const int32_t chain = stage >= jumpStages ? stage - jumpStages + 2 : 1;
  const double share = options.solveSeconds / chain;
  std::vector<ScriptEvent> way;
  if (!wayInto(stage, options.solveSeconds - share, &way)) {
    std::printf("aura-tactics: no solution found in %.0f seconds (no way into stage %d)\n",
                options.solveSeconds, stage + 1);
    return 1;
  }
  if (!reachPlay(stage, way)) {
    std::fprintf(stderr, "aura-tactics: the game did not reach the play of stage %d\n", stage + 1);
    endGame();
    return 1;
  }
  const double elapsedBefore = std::chrono::duration<double>(Clock::now() - began).count();
  searchSettings.seconds = std::max(options.solveSeconds - elapsedBefore, 1.0);
  searchSettings.best = options.solveBest;
  const int32_t workers = options.solveThreads > 0 ? options.solveThreads : coreCount();
  const int32_t running = startWorkers(workers, sizeof(WorkerSlot), searchWorker);

  // The progress line, until a worker finds a plan (with --best, until the time is up) or all
  // have given up. The loop looks at the workers' slots every few milliseconds, so it goes on as
  // soon as one is done; the line is written four times a second.
  int32_t winner = -1;
  uint64_t winnerFrames = UINT64_MAX;
  uint64_t statesToFirstClear = 0;  // all workers' states when the first clear was seen
  bool anyRunning = running > 0;
  const bool terminal = outputIsTerminal();
  double lastLine = -1;
  while (anyRunning) {
    finishedWorker(&anyRunning);
    uint64_t states = 0;
    int64_t best = INT64_MIN;
    uint32_t bestFrame = 0;
    int32_t fastest = -1;
    uint64_t fastestFrames = UINT64_MAX;
    for (int32_t i = 0; i < running; i++) {
      const WorkerSlot* slot = static_cast<const WorkerSlot*>(workerSlot(i));
      states += slot->progress.states.load();
      if (slot->progress.bestScore.load() > best) {
        best = slot->progress.bestScore.load();
        bestFrame = slot->progress.bestFrame.load();
      }
      uint64_t frames = 0;
      if (wholePlan(slot, &frames) && frames < fastestFrames) {
        fastest = i;
        fastestFrames = frames;
      }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
    if (fastest >= 0 && fastestFrames < winnerFrames) {
      if (winner < 0) statesToFirstClear = states;
      winner = fastest;
      winnerFrames = fastestFrames;
      // Every worker now cuts what cannot beat it.
      for (int32_t i = 0; i < running; i++)
        static_cast<WorkerSlot*>(workerSlot(i))->clearElsewhere.store(winnerFrames);
      if (options.solveBest) {
        std::printf("%saura-tactics: stage %d: a clear in %llu frames after %.1f s%s\n",
                    terminal ? "\r" : "", stage + 1,
                    static_cast<unsigned long long>(winnerFrames), elapsed,
                    terminal ? "                              " : "");
        std::fflush(stdout);
      }
    }
    const bool done = !anyRunning || (winner >= 0 && !options.solveBest);
    if (done || (terminal && elapsed - lastLine >= 0.25)) {
      lastLine = elapsed;
      std::printf(
          "%saura-tactics: solving stage %d with %d workers: %llu states, best %lld at "
          "frame %u, %.1f s   ",
          terminal ? "\r" : "", stage + 1, running, static_cast<unsigned long long>(states),
          static_cast<long long>(best), bestFrame, elapsed);
      std::fflush(stdout);
    }
    if (done || elapsed > options.solveSeconds + 10) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::printf("\n");
  std::vector<ScriptEvent> events = way;
  // A worker still running may be writing a better plan: the copy counts only when the version
  // it was read under is whole and stands after it (a newer plan of the same worker is faster).
  while (winner >= 0) {
    const WorkerSlot* slot = static_cast<const WorkerSlot*>(workerSlot(winner));
    const uint32_t version = slot->planVersion.load();
    if (version % 2 == 0) {
      events.insert(events.end(), slot->events, slot->events + slot->eventCount);
      if (slot->planVersion.load() == version) break;
      events = way;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stopWorkers();
  endGame();
  const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
  if (winner < 0) {
    std::printf("aura-tactics: no solution found in %.0f seconds\n", options.solveSeconds);
    return 1;
  }

  char comment[256];
  std::snprintf(comment, sizeof comment,
                "# Clears stage %d: found by the solver (--solve %d%s) in %.1f s; the first clear "
                "after %llu states, this one %llu play frames.\n",
                stage + 1, stage, options.solveBest ? " --best" : "", elapsed,
                static_cast<unsigned long long>(statesToFirstClear),
                static_cast<unsigned long long>(winnerFrames));
  const std::string text = scriptText(events, comment);
  const std::string check = temporaryBeside(options.solveOut, "check");
  const uint64_t flips = events.back().flip + 3000;
  const bool written = writeFileReplacing(check.c_str(), text.data(), text.size());
  const bool clears = written && clearsInTheGame(check, stage, flips);
  removeFile(check.c_str());
  if (!clears) {
    std::fprintf(stderr,
                 "aura-tactics: the plan found does not clear stage %d when the game plays it; "
                 "nothing written\n",
                 stage + 1);
    return 1;
  }
  if (!writeFileReplacing(options.solveOut.c_str(), text.data(), text.size())) {
    std::fprintf(stderr, "aura-tactics: cannot write %s\n", options.solveOut.c_str());
    return 1;
  }
  std::printf(
      "aura-tactics: stage %d cleared in %.1f s; the solution is in %s (checked by "
      "playing it)\n",
      stage + 1, elapsed, options.solveOut.c_str());
  return 0;
}
