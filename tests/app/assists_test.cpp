// The assists in whole runs of the built game: a stage cleared by clicks alone and its recording
// replayed without the assist, the assist speed's recordings, the spoken lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/game_run.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The first stage as its solution reaches it: through the title, then key 1.
const char* const intoStageOne =
    "seed 1\n210 key Space down\n212 key Space up\n214 key Space down\n216 key Space up\n"
    "218 key Space down\n220 key Space up\n482 key 1 down\n484 key 1 up\n";

class AssistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("aura-assists-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  std::string headless() const { return std::string("--headless --content ") + AURA_CONTENT_DIR; }

  fs::path dir;
};

TEST_F(AssistsTest, ClicksAloneClearTheFirstStageAndTheRecordingVerifiesWithoutTheAssist) {
  // Each unit clicked, then its place clicked: the pointer never moves while a button is held.
  const fs::path script =
      write("clicks.txt", std::string(intoStageOne) +
                              "744 mouse 195 225\n744 button left down\n745 button left up\n"
                              "746 mouse 345 240\n746 button left down\n747 button left up\n"
                              "748 mouse 195 315\n748 button left down\n749 button left up\n"
                              "750 mouse 360 340\n750 button left down\n751 button left up\n"
                              "800 mouse 332 237\n800 button right down\n801 button right up\n"
                              "802 mouse 348 337\n802 button right down\n803 button right up\n");
  const std::string run = headless() + " --input " + script.string() + " --frames 1100";
  const fs::path recording = dir / "clicks.rec";
  GameRun byClick = runGame(run + " --set send=click --record " + recording.string());
  ASSERT_EQ(byClick.status, 0) << byClick.output;
  const std::string recorded = readText(recording);
  EXPECT_NE(recorded.find("cleared 0:"), std::string::npos) << recorded;
  // The recording holds the game's press and release, so it plays back with no assist.
  GameRun verified = runGame(headless() + " --verify " + recording.string());
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("\"verdict\":\"match\""), std::string::npos) << verified.output;
  // Without the assist the same clicks send nobody, and the stage is not cleared.
  const fs::path plain = dir / "plain.rec";
  GameRun dragged = runGame(run + " --record " + plain.string());
  ASSERT_EQ(dragged.status, 0) << dragged.output;
  EXPECT_EQ(readText(plain).find("cleared 0:"), std::string::npos);
}

TEST_F(AssistsTest, AnAssistSpeedIsRecordedAndVerifiedAsAssistedAndPlaysTheSameFrames) {
  const fs::path script = write("solution.txt", std::string(intoStageOne) +
                                                    "744 mouse 195 225\n744 button left down\n"
                                                    "745 mouse 345 240\n745 button left up\n");
  const std::string run = headless() + " --input " + script.string() + " --frames 900";
  GameRun full = runGame(run + " --trace " + (dir / "full.jsonl").string());
  ASSERT_EQ(full.status, 0) << full.output;
  const fs::path recording = dir / "slow.rec";
  GameRun slow = runGame(run + " --set speed=50 --trace " + (dir / "slow.jsonl").string() +
                         " --record " + recording.string());
  ASSERT_EQ(slow.status, 0) << slow.output;
  // Headless, the clock is the frames': the rules see the same at any pace.
  EXPECT_EQ(readText(dir / "slow.jsonl"), readText(dir / "full.jsonl"));
  EXPECT_NE(readText(recording).find("\nassist speed 50\n"), std::string::npos);
  GameRun verified = runGame(headless() + " --verify " + recording.string());
  EXPECT_EQ(verified.status, 0) << verified.output;
  EXPECT_NE(verified.output.find("\"verdict\":\"match\",\"assisted\":\"speed 50\""),
            std::string::npos)
      << verified.output;
  // A run at full speed is not assisted.
  const fs::path plain = dir / "plain.rec";
  ASSERT_EQ(runGame(run + " --record " + plain.string()).status, 0);
  EXPECT_EQ(readText(plain).find("assist"), std::string::npos);
  EXPECT_EQ(runGame(headless() + " --verify " + plain.string()).output.find("assisted"),
            std::string::npos);
}

}  // namespace
