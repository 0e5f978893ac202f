// The replay's timeline on the whole game's recording: making its key frames at load, the slowest
// seek over the whole replay, and a plain replay from the start to that seek's flip, which is what
// a seek would cost without key frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program_reset.h"
#include "app/replay_timeline.h"
#include "app/run_loop.h"
#include "input/event_front.h"
#include "platform/display.h"
#include "platform/headless/headless.h"

namespace {

const std::string recording = "/tmp/aura-bench-full-game-" + std::to_string(getpid()) + ".rec";
uint64_t slowestTarget = 0;

bool startWith(std::vector<std::string> words) {
  options = Options{};
  registerHeadlessBackend();
  installEventFront();
  installReplayTimeline();
  words.insert(words.begin(), "aura-tactics");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  std::string fault;
  if (!parseOptions(static_cast<int>(argv.size()), argv.data(), &fault)) return false;
  makePathsAbsolute();
  return chdir(AURA_CONTENT_DIR) == 0 && startGame();
}

void finish() {
  endGame();
  resetProgram();
}

// The whole game played from its script and recorded, once.
bool makeRecording() {
  static bool made = false;
  if (made) return true;
  if (!startWith({"--headless", "--seed", "1", "--input",
                  std::string(AURA_SOURCE_DIR) + "/content/solutions/full-game.txt", "--frames",
                  "9000", "--record", recording}))
    return false;
  while (loopTurn()) {
  }
  finish();
  made = true;
  return true;
}

void BM_ReplayKeyFrames(benchmark::State& state) {
  if (!makeRecording()) return state.SkipWithError("cannot record the whole game");
  KeyFrameStats stats;
  for (auto _ : state) {
    if (!startWith({"--headless", "--replay", recording})) return state.SkipWithError("no replay");
    stats = keyFrameStats();
    state.PauseTiming();
    finish();
    state.ResumeTiming();
  }
  state.counters["keyFrames"] = static_cast<double>(stats.count);
  state.counters["MiB"] = static_cast<double>(stats.bytes) / (1 << 20);
  state.counters["spacing"] = static_cast<double>(stats.spacing);
}
BENCHMARK(BM_ReplayKeyFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each iteration seeks to flips all over the replay, forward and back; its time is the slowest.
void BM_ReplaySlowestSeek(benchmark::State& state) {
  if (!makeRecording()) return state.SkipWithError("cannot record the whole game");
  if (!startWith({"--headless", "--replay", recording})) return state.SkipWithError("no replay");
  const uint64_t length = timelineView().length;
  for (auto _ : state) {
    double slowest = 0;
    for (uint64_t step = 0; step < 2 * 61; step++) {
      // Out along the replay and back down it, 61 flips apart plus a wander.
      const uint64_t target = (step < 61 ? step : 121 - step) * (length / 61) + step % 7;
      const auto start = std::chrono::steady_clock::now();
      seekReplay(std::min(target, length));
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (seconds > slowest) {
        slowest = seconds;
        slowestTarget = std::min(target, length);
      }
    }
    state.SetIterationTime(slowest);
  }
  state.counters["flip"] = static_cast<double>(slowestTarget);
  finish();
}
BENCHMARK(BM_ReplaySlowestSeek)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The reference: a replay that only plays (no key frames, nothing drawn) from the start up to the
// flip of the slowest seek.
void BM_PlainReplayToTheSlowestSeeksFlip(benchmark::State& state) {
  if (!makeRecording()) return state.SkipWithError("cannot record the whole game");
  const uint64_t target = slowestTarget > 0 ? slowestTarget : 8400;
  for (auto _ : state) {
    state.PauseTiming();
    if (!startWith({"--verify", recording})) return state.SkipWithError("no replay");
    state.ResumeTiming();
    while (flipCount() < target && loopTurn()) {
    }
    state.PauseTiming();
    finish();
    state.ResumeTiming();
  }
  state.counters["flip"] = static_cast<double>(target);
}
BENCHMARK(BM_PlainReplayToTheSlowestSeeksFlip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
