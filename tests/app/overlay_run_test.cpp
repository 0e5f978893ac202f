// The program's own keys, run headless on the stage 1 solution: P, F1 and a lost focus freeze
// play (the trace stands still and the rest of the run is the same, later); a tap shorter than a
// frame on the title still moves it on; M and Minus scale the sound that is mixed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/replay_trace.h"
#include "tests/support/text_file.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> readLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// A trace line without its flip number: {"flip":N,... becomes {...
std::string withoutFlip(const std::string& line) {
  const std::string prefix = "{\"flip\":";
  if (line.compare(0, prefix.size(), prefix) != 0) return line;
  size_t end = prefix.size();
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') end++;
  if (end == prefix.size() || end == line.size() || line[end] != ',') return line;
  return std::string("{").append(line, end + 1);
}

class OverlayRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("aura-overlay-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the game headless on a script; returns the exit status.
  int run(const std::string& script, const std::string& name, const std::string& extra) {
    std::ofstream(dir / (name + ".txt")) << script;
    const std::string command = std::string(AURA_GAME_PATH) + " --headless " + "--content " +
                                AURA_CONTENT_DIR + " --input " + (dir / (name + ".txt")).string() +
                                " " + extra + " >" + (dir / (name + ".log")).string() + " 2>&1";
    return std::system(command.c_str());
  }

  // The stage 1 solution with every event from flip `from` on moved `by` flips later.
  static std::string shiftedSolution(uint64_t from, uint64_t by) {
    std::istringstream lines(
        readTextFile(fs::path(AURA_SOURCE_DIR) / "content/solutions/stage1.txt"));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
      uint64_t flip = 0;
      size_t digits = 0;
      while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
        flip = flip * 10 + static_cast<uint64_t>(line[digits] - '0');
        digits++;
      }
      if (digits > 0 && flip >= from) line = std::to_string(flip + by) + line.substr(digits);
      text += line + "\n";
    }
    return text;
  }

  fs::path dir;
};

TEST_F(OverlayRunTest, PauseHelpAndALostFocusFreezePlayAndTheRestOfTheRunFollowsLater) {
  // Stage 1's play runs from flip 744; the freeze starts with the frame after flip 850.
  constexpr uint64_t at = 850, length = 300, flips = 1900;
  ASSERT_EQ(run(shiftedSolution(0, 0), "plain",
                "--frames 1900 --trace " + (dir / "plain.trace").string()),
            0);
  const std::vector<std::string> plain = readLines(dir / "plain.trace");
  ASSERT_EQ(plain.size(), flips);
  ASSERT_NE(plain[at - 1].find("\"playFrame\""), std::string::npos);
  struct {
    const char* name;
    const char* freeze;  // events at flip `at`, and at the end of the freeze
    const char* thaw;
  } cases[] = {
      {"pause", "key P down\n%d key P up\n", "key P down\n%d key P up\n"},
      {"help", "key F1 down\n%d key F1 up\n", "key F1 down\n%d key F1 up\n"},
      {"focus", "focus lost\n", "key P down\n%d key P up\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    char freeze[64], thaw[64];
    std::snprintf(freeze, sizeof freeze, c.freeze, static_cast<int>(at + 2));
    std::snprintf(thaw, sizeof thaw, c.thaw, static_cast<int>(at + length + 2));
    const std::string script = shiftedSolution(at + 1, length) + std::to_string(at) + " " + freeze +
                               std::to_string(at + length) + " " + thaw;
    const fs::path trace = dir / (std::string(c.name) + ".trace");
    const fs::path recording = dir / (std::string(c.name) + ".rec");
    ASSERT_EQ(run(script, c.name,
                  "--frames " + std::to_string(flips + length) + " --trace " + trace.string() +
                      " --record " + recording.string()),
              0);
    const std::vector<std::string> frozen = readLines(trace);
    ASSERT_EQ(frozen.size(), flips + length);
    for (uint64_t i = 0; i < at; i++) ASSERT_EQ(frozen[i], plain[i]) << "flip " << i + 1;
    // The frozen flips show the world and the clock as the last frame before the freeze.
    for (uint64_t i = at; i < at + length; i++)
      ASSERT_EQ(withoutFlip(frozen[i]), withoutFlip(plain[at - 1])) << "flip " << i + 1;
    for (uint64_t i = at; i < flips; i++)
      ASSERT_EQ(withoutFlip(frozen[i + length]), withoutFlip(plain[i])) << "flip " << i + 1;
    // The stage is cleared after the freeze, as without it.
    EXPECT_NE(frozen.back().find("\"stage\":1"), std::string::npos);

    // The recording of the run replays to the same trace.
    const std::string replay = std::string(AURA_GAME_PATH) + " --headless " + "--content " +
                               AURA_CONTENT_DIR + " --replay " + recording.string() + " --frames " +
                               std::to_string(flips + length) + " --trace " +
                               (dir / "replay.trace").string();
    ASSERT_EQ(std::system(replay.c_str()), 0);
    EXPECT_EQ(withoutReplayPlace(readTextFile(dir / "replay.trace")), readTextFile(trace));
  }
}

TEST_F(OverlayRunTest, ATapShorterThanAFrameMovesTheTitleOn) {
  // Space goes down and up between the same two frames, three times: opening, prompt, start.
  ASSERT_EQ(run("215 key Space down\n215 key Space up\n225 key Space down\n225 key Space up\n"
                "235 key Space down\n235 key Space up\n",
                "taps", "--frames 300 --trace " + (dir / "taps.trace").string()),
            0);
  const std::string trace = readTextFile(dir / "taps.trace");
  EXPECT_NE(trace.find("\"scene\":\"stageStartFrame\""), std::string::npos);
}

// The mean size of the samples of a 44100 Hz stereo WAV file from second `from` to `to`.
double loudness(const fs::path& wave, double from, double to) {
  const std::string data = readTextFile(wave);
  const size_t first = 44 + 4 * static_cast<size_t>(from * 44100);
  const size_t last = std::min(data.size(), 44 + 4 * static_cast<size_t>(to * 44100));
  double sum = 0;
  size_t count = 0;
  for (size_t at = first; at + 1 < last; at += 2, count++) {
    const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(data[at]) |
                                                (static_cast<uint8_t>(data[at + 1]) << 8));
    sum += std::fabs(sample);
  }
  return count ? sum / static_cast<double>(count) : 0;
}

TEST_F(OverlayRunTest, MuteAndMinusScaleTheMixAfterTheGamesOwnVolume) {
  // The title hums from flip 210 on (7 s); the keys act at flip 300 (10 s).
  const std::string extra = "--seed 1 --frames 500 --audio-out ";
  ASSERT_EQ(run("", "loud", extra + (dir / "loud.wav").string()), 0);
  ASSERT_EQ(run("300 key M down\n302 key M up\n", "muted", extra + (dir / "muted.wav").string()),
            0);
  std::string quieter;
  for (int step = 0; step < 5; step++)
    quieter += std::to_string(300 + 4 * step) + " key Minus down\n" +
               std::to_string(302 + 4 * step) + " key Minus up\n";
  ASSERT_EQ(run(quieter, "half", extra + (dir / "half.wav").string()), 0);
  const double before = loudness(dir / "loud.wav", 7.5, 9.5);
  const double after = loudness(dir / "loud.wav", 11.0, 16.0);
  ASSERT_GT(before, 100.0);
  ASSERT_GT(after, 100.0);
  EXPECT_EQ(loudness(dir / "muted.wav", 7.5, 9.5), before);
  EXPECT_EQ(loudness(dir / "muted.wav", 11.0, 16.0), 0.0);
  // Five steps down: half the volume, a quarter of the amplitude.
  EXPECT_NEAR(loudness(dir / "half.wav", 11.0, 16.0) / after, 0.25, 0.01);
}

}  // namespace
