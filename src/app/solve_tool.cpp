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

// What a worker shares with the starter: its progress and, once found, its plan.
struct WorkerSlot {
  SearchProgress progress;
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

int searchWorker(int32_t index, void* memory) {
  WorkerSlot* slot = static_cast<WorkerSlot*>(memory);
  SearchSettings settings = searchSettings;
  settings.seed = searchSettings.seed + static_cast<uint32_t>(index);
  std::vector<ScriptEvent> plan;
  if (!searchStage(searchStart, settings, &slot->progress, &plan)) return 1;
  if (plan.size() > static_cast<size_t>(maxPlanEvents)) return 1;
  for (size_t i = 0; i < plan.size(); i++) slot->events[i] = plan[i];
  slot->eventCount = static_cast<uint32_t>(plan.size());
  return 0;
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
  const int32_t workers = options.solveThreads > 0 ? options.solveThreads : coreCount();
  const int32_t running = startWorkers(workers, sizeof(WorkerSlot), searchWorker);

  // The progress line, until a worker finds a plan or all have given up.
  int32_t winner = -1;
  bool anyRunning = running > 0;
  const bool terminal = outputIsTerminal();
  while (anyRunning) {
    winner = finishedWorker(&anyRunning);
    uint64_t states = 0;
    int64_t best = INT64_MIN;
    uint32_t bestFrame = 0;
    for (int32_t i = 0; i < running; i++) {
      const WorkerSlot* slot = static_cast<const WorkerSlot*>(workerSlot(i));
      states += slot->progress.states.load();
      if (slot->progress.bestScore.load() > best) {
        best = slot->progress.bestScore.load();
        bestFrame = slot->progress.bestFrame.load();
      }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - began).count();
    if (terminal || winner >= 0 || !anyRunning) {
      std::printf(
          "%saura-tactics: solving stage %d with %d workers: %llu states, best %lld at "
          "frame %u, %.1f s   ",
          terminal ? "\r" : "", stage + 1, running, static_cast<unsigned long long>(states),
          static_cast<long long>(best), bestFrame, elapsed);
      std::fflush(stdout);
    }
    if (winner >= 0 || elapsed > options.solveSeconds + 10) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  std::printf("\n");
  std::vector<ScriptEvent> events = way;
  if (winner >= 0) {
    const WorkerSlot* slot = static_cast<const WorkerSlot*>(workerSlot(winner));
    events.insert(events.end(), slot->events, slot->events + slot->eventCount);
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
                "# Clears stage %d: found by the solver (--solve %d) in %.1f s.\n", stage + 1,
                stage, elapsed);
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
