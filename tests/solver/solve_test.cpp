// --solve on small stages of its own: one it must clear in a few seconds with a script that
// clears the stage again when the game plays it, one whose goal is walled off that must end
// with no solution and leave the out file alone, and the options it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/game_run.h"
#include "tests/support/text_file.h"
#include "tests/support/tiny_stage.h"

namespace {

namespace fs = std::filesystem;

// The small stage of tests/support/tiny_stage.h; each test writes its map.
class SolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aura-solve-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    ASSERT_TRUE(tinyStage::writeContent(AURA_CONTENT_DIR, dir_))
        << "no content in " << AURA_CONTENT_DIR << ": build the content target first";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  GameRun solve(int32_t seconds) {
    return runGame("--content " + dir_.string() + " --solve 0 --seconds " +
                   std::to_string(seconds) + " --threads 2 --out " + out().string());
  }
  fs::path out() const { return dir_ / "solution.txt"; }

  fs::path dir_;
};

TEST_F(SolveTest, ATinyStageIsSolvedAndTheScriptClearsItWhenPlayed) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(false));
  const GameRun run = solve(60);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("aura-tactics: stage 1 cleared in "), std::string::npos) << run.output;
  const std::string script = readTextFile(out());
  ASSERT_EQ(script.rfind("# Clears stage 1: found by the solver (--solve 0)", 0), 0u) << script;
  EXPECT_NE(script.find("\nseed 1\n"), std::string::npos) << script;

  // The game given the script alone reaches the stage's cleared screen.
  const fs::path trace = dir_ / "trace.txt";
  const GameRun played = runGame("--headless --content " + dir_.string() + " --input " +
                                 out().string() + " --frames 12000 --trace " + trace.string());
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_NE(readTextFile(trace).find("\"scene\":\"stageClearFrame\",\"stage\":0,"),
            std::string::npos);

  // A recording of the script's run is one that --verify accepts.
  const fs::path recording = dir_ / "run.rec";
  ASSERT_EQ(runGame("--headless --content " + dir_.string() + " --input " + out().string() +
                    " --frames 12000 --record " + recording.string())
                .status,
            0);
  const GameRun verified =
      runGame("--content " + dir_.string() + " --verify " + recording.string());
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("\"verdict\":\"match\""), std::string::npos) << verified.output;
}

TEST_F(SolveTest, AWalledOffGoalEndsWithNoSolutionAndKeepsTheOutFile) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(true));
  tinyStage::writeText(out(), "kept\n");
  const GameRun run = solve(2);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("aura-tactics: no solution found in 2 seconds\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("cleared"), std::string::npos) << run.output;
  EXPECT_EQ(readTextFile(out()), "kept\n");
}

// The editor's F6 runs the solver on the saved stage in the background while the editor goes on;
// the solution it saves beside the stage files clears the stage when the game plays it.
TEST_F(SolveTest, TheEditorsF6SavesASolutionThatClearsTheStage) {
  tinyStage::writeText(dir_ / "map.txt", tinyStage::mapText(false));
  const fs::path script = dir_ / "f6.txt";
  tinyStage::writeText(script, "10 key F6 down\n12 key F6 up\n");
  const GameRun edited = runGame("--headless --content " + dir_.string() + " --edit 0 --input " +
                                 script.string() + " --frames 60000");
  ASSERT_EQ(edited.status, 0) << edited.output;
  EXPECT_NE(edited.output.find("aura-tactics: editor: solver: searching stage 1"),
            std::string::npos)
      << edited.output;
  ASSERT_NE(edited.output.find("aura-tactics: editor: solver: stage 1 can be won: "
                               "solutions/stage1.txt"),
            std::string::npos)
      << edited.output;
  const fs::path solution = dir_ / "solutions" / "stage1.txt";
  ASSERT_TRUE(fs::exists(solution));
  const fs::path trace = dir_ / "trace.txt";
  const GameRun played = runGame("--headless --content " + dir_.string() + " --input " +
                                 solution.string() + " --frames 12000 --trace " + trace.string());
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_NE(readTextFile(trace).find("\"scene\":\"stageClearFrame\",\"stage\":0,"),
            std::string::npos);
}

TEST(SolveOptions, RefusesWhatItCannotRun) {
  struct Case {
    const char* arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"--solve 0", 2, "aura-tactics: --solve needs --out FILE\n"},
      {"--solve 0 --out /nonexistent/s.txt --threads 0", 2,
       "aura-tactics: option --threads does not take \"0\"\n"},
      {"--solve 0 --out /nonexistent/s.txt --threads 65", 2,
       "aura-tactics: option --threads does not take \"65\"\n"},
      {"--solve 0 --out /nonexistent/s.txt --seconds 0", 2,
       "aura-tactics: option --seconds does not take \"0\"\n"},
      {"--solve first --out /nonexistent/s.txt", 2,
       "aura-tactics: option --solve does not take \"first\"\n"},
      {"--solve 0 --out", 2, "aura-tactics: option --out needs a value\n"},
      {"--solve 99 --out /nonexistent/s.txt", 1,
       "aura-tactics: the content has no stage 99 (stages 0 to 7)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const GameRun run = runGame(std::string("--content ") + AURA_CONTENT_DIR + " " + c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(run.output.rfind(c.message, 0), 0u) << run.output;
  }
}

}  // namespace
