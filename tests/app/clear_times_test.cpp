// The times after a clear in a headless run: drawn over the cleared screen only with --show-times,
// never over play, and the run itself (its trace) the same either way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/game_run.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;

TEST(ClearTimes, HeadlessFramesShowThemOverTheClearOnlyWhenAsked) {
  std::string pattern = (fs::temp_directory_path() / "aura-times-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  // Flip 700 is in the first stage's play, 1000 on its cleared screen (from flip 960).
  const auto run = [&](const std::string& name, const std::string& extra) {
    fs::create_directories(dir / name);
    const GameRun game = runGame(
        "--headless --content " + std::string(AURA_CONTENT_DIR) + " --seed 1 --input " +
        std::string(AURA_SOURCE_DIR) + "/content/solutions/stage1.txt --frames 1000 --trace " +
        (dir / name / "trace").string() + " --screenshot-at 700,1000 --screenshot-dir " +
        (dir / name).string() + extra);
    EXPECT_EQ(game.status, 0) << game.output;
  };
  run("plain", "");
  run("times", " --show-times");
  EXPECT_EQ(readTextFile(dir / "times/trace"), readTextFile(dir / "plain/trace"));
  EXPECT_NE(readTextFile(dir / "times/trace").find("\"scene\":\"stageClearFrame\""),
            std::string::npos);
  EXPECT_EQ(readTextFile(dir / "times/flip-700.png"), readTextFile(dir / "plain/flip-700.png"));
  EXPECT_FALSE(readTextFile(dir / "plain/flip-1000.png").empty());
  EXPECT_NE(readTextFile(dir / "times/flip-1000.png"), readTextFile(dir / "plain/flip-1000.png"));
  fs::remove_all(dir);
}

}  // namespace
