// The solution scripts of content/solutions, played by the game in the headless backend: each stage
// script clears its stage, and the whole-game script goes round the ring back to the team logo.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/replay_trace.h"

namespace fs = std::filesystem;

namespace {

// The random pushes of objects depend on the random seed; the scripts were worked out with this
// one.
constexpr int solutionSeed = 1;

// One stretch of flips drawn by the same scene routine with the same stage index.
struct SceneRun {
  std::string scene;
  int stage;
  int firstFlip;
};

// The text of a "key":"value" or "key":number field of one trace line, or "" when it is missing.
std::string traceField(const std::string& line, const std::string& key) {
  const std::string tag = "\"" + key + "\":";
  const size_t at = line.find(tag);
  if (at == std::string::npos) return "";
  size_t begin = at + tag.size();
  if (begin < line.size() && line[begin] == '"') {
    const size_t end = line.find('"', begin + 1);
    return end == std::string::npos ? "" : line.substr(begin + 1, end - begin - 1);
  }
  size_t end = begin;
  while (end < line.size() && (line[end] == '-' || (line[end] >= '0' && line[end] <= '9'))) end++;
  return line.substr(begin, end - begin);
}

std::vector<SceneRun> sceneRuns(const fs::path& tracePath) {
  std::vector<SceneRun> runs;
  std::ifstream trace(tracePath);
  for (std::string line; std::getline(trace, line);) {
    const std::string scene = traceField(line, "scene");
    const std::string stage = traceField(line, "stage");
    const std::string flip = traceField(line, "flip");
    if (scene.empty() || stage.empty() || flip.empty()) continue;
    const int stageIndex = std::atoi(stage.c_str());
    if (runs.empty() || runs.back().scene != scene || runs.back().stage != stageIndex) {
      runs.push_back({scene, stageIndex, std::atoi(flip.c_str())});
    }
  }
  return runs;
}

std::string describe(const std::vector<SceneRun>& runs) {
  std::string text;
  for (const SceneRun& run : runs) {
    text += "  flip " + std::to_string(run.firstFlip) + ": " + run.scene + " stage " +
            std::to_string(run.stage) + "\n";
  }
  return text;
}

// Index of the first run at or after `from` that is `scene` with `stage`, or -1.
int findRun(const std::vector<SceneRun>& runs, size_t from, const std::string& scene, int stage) {
  for (size_t i = from; i < runs.size(); i++) {
    if (runs[i].scene == scene && runs[i].stage == stage) return static_cast<int>(i);
  }
  return -1;
}

// Index of the cleared screen of `stage` that directly follows play of that stage, or -1.
int findClearAfterPlay(const std::vector<SceneRun>& runs, size_t from, int stage) {
  for (int i = findRun(runs, from, "stageClearFrame", stage); i > 0;
       i = findRun(runs, i + 1, "stageClearFrame", stage)) {
    if (runs[i - 1].scene == "playFrame" && runs[i - 1].stage == stage) return i;
  }
  return -1;
}

bool anyFailure(const std::vector<SceneRun>& runs) {
  for (const SceneRun& run : runs) {
    if (run.scene == "stageFailedFrame") return true;
  }
  return false;
}

std::string readText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the game headless on a script (`--input PATH` or `--replay PATH`, with more options);
// the trace goes to `trace`.
void runHeadless(const std::string& scriptOption, int flips, const fs::path& trace,
                 const std::string& more = "") {
  const std::string command = std::string(AURA_GAME_PATH) + " --headless --seed " +
                              std::to_string(solutionSeed) + " --content " + AURA_CONTENT_DIR +
                              " " + scriptOption + " --frames " + std::to_string(flips) +
                              " --trace " + trace.string() + " " + more + " > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << command;
}

fs::path scratch(const std::string& name) {
  return fs::temp_directory_path() / ("aura-solution-" + std::to_string(getpid()) + "-" + name);
}

// Plays one script to its flip budget and returns the scene runs of its trace.
std::vector<SceneRun> playScript(const std::string& script, int flips) {
  const fs::path trace = scratch(script + ".json");
  runHeadless("--input " + std::string(AURA_SOURCE_DIR) + "/content/solutions/" + script, flips,
              trace);
  std::vector<SceneRun> runs = sceneRuns(trace);
  fs::remove(trace);
  return runs;
}

struct StageSolution {
  const char* script;
  int stage;  // 0-based stage index the script clears
  int flips;  // enough to clear it (stages 7 and 8 are reached through the stages before them)
};

class StageSolutionTest : public ::testing::TestWithParam<StageSolution> {};

TEST_P(StageSolutionTest, ClearsItsStageWithoutFailing) {
  const StageSolution& solution = GetParam();
  const std::vector<SceneRun> runs = playScript(solution.script, solution.flips);
  const int start = findRun(runs, 0, "stageStartFrame", solution.stage);
  ASSERT_GE(start, 0) << "the stage never started\n" << describe(runs);
  EXPECT_GE(findClearAfterPlay(runs, start, solution.stage), 0)
      << "no cleared screen after play of the stage\n"
      << describe(runs);
  EXPECT_FALSE(anyFailure(runs)) << describe(runs);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, StageSolutionTest,
    ::testing::Values(StageSolution{"stage1.txt", 0, 2000}, StageSolution{"stage2.txt", 1, 2000},
                      StageSolution{"stage3.txt", 2, 2000}, StageSolution{"stage4.txt", 3, 2000},
                      StageSolution{"stage5.txt", 4, 2000}, StageSolution{"stage6.txt", 5, 2000},
                      StageSolution{"stage7.txt", 6, 3000}, StageSolution{"stage8.txt", 7, 3900}),
    [](const ::testing::TestParamInfo<StageSolution>& test) {
      return "stage" + std::to_string(test.param.stage + 1);
    });

// The first stage played with a finger and with a gamepad (tests/solutions/devices): each clears
// the stage, and the recording made of it, which holds the game's own inputs only, replays to the
// same trace.
class DeviceSolutionTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DeviceSolutionTest, ClearsTheFirstStageAndItsRecordingReplaysTheSameTrace) {
  const std::string name = GetParam();
  const std::string script = std::string(AURA_SOURCE_DIR) + "/tests/solutions/devices/" + name;
  const fs::path trace = scratch(name + ".json"), replayed = scratch(name + "-replay.json");
  const fs::path recording = scratch(name + ".rec");
  runHeadless("--input " + script, 1100, trace, "--record " + recording.string());
  const std::vector<SceneRun> runs = sceneRuns(trace);
  EXPECT_GE(findClearAfterPlay(runs, 0, 0), 0) << describe(runs);
  EXPECT_FALSE(anyFailure(runs)) << describe(runs);

  const std::string recorded = readText(recording);
  EXPECT_EQ(recorded.find(" touch "), std::string::npos);
  EXPECT_EQ(recorded.find(" pad "), std::string::npos);
  runHeadless("--replay " + recording.string(), 1100, replayed);
  EXPECT_EQ(readText(trace), withoutReplayPlace(readText(replayed)));
  for (const fs::path& path : {trace, replayed, recording}) fs::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceSolutionTest,
                         ::testing::Values("stage1-touch.txt", "stage1-pad.txt"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                           return std::string(test.param).substr(7, 3) == "tou" ? "touch" : "pad";
                         });

TEST(FullGameSolution, ClearsEveryStageInTurnAndComesBackToTheTeamLogo) {
  const std::vector<SceneRun> runs = playScript("full-game.txt", 8600);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().scene, "teamLogoFrame");
  size_t at = 0;
  constexpr int stages = 8;
  for (int stage = 0; stage < stages; stage++) {
    const int cleared = findClearAfterPlay(runs, at, stage);
    ASSERT_GE(cleared, 0) << "stage " << stage << " not cleared in turn\n" << describe(runs);
    at = cleared + 1;
  }
  const int ending = findRun(runs, at, "endingFrame", stages);
  ASSERT_GE(ending, 0) << describe(runs);
  EXPECT_GE(findRun(runs, ending + 1, "teamLogoFrame", 0), 0) << describe(runs);
  EXPECT_FALSE(anyFailure(runs)) << describe(runs);
}

}  // namespace
