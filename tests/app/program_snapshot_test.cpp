// The whole program's snapshot, in the test's own process on the whole game's script: saved at a
// flip of every kind of screen, the run goes on; put back, it runs the same flips again with the
// same trace lines and the same sound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program_reset.h"
#include "app/program_snapshot.h"
#include "app/run_loop.h"
#include "input/event_front.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "tests/support/text_file.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Turns the loop until the flip count reaches `flips`.
void runTo(uint64_t flips) {
  while (flipCount() < flips) ASSERT_TRUE(loopTurn()) << "the run ended at flip " << flipCount();
}

TEST(ProgramSnapshotTest, RestoredAtAFlipOfEveryScreenTheRunGoesOnAsItDidTheFirstTime) {
  const fs::path trace =
      fs::temp_directory_path() / ("aura-program-snapshot-" + std::to_string(getpid()) + ".jsonl");
  const std::string script = std::string(AURA_SOURCE_DIR) + "/content/solutions/full-game.txt";
  std::vector<std::string> words = {"aura-tactics", "--headless", "--seed", "1", "--input", script,
                                    "--trace", trace.string(), "--audio-out", "/dev/null"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  registerHeadlessBackend();
  installEventFront();
  std::string fault;
  ASSERT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), &fault)) << fault;
  makePathsAbsolute();
  const fs::path previous = fs::current_path();
  fs::current_path(AURA_CONTENT_DIR);
  ASSERT_TRUE(startGame());

  // The title, a stage's message, its play, its clear, the final message, the ending with its
  // music, and the team logo after it.
  struct Point {
    uint64_t flip;
    const char* scene;
  };
  const Point points[] = {{215, "titleFrame"},      {300, "stageStartFrame"},
                          {600, "playFrame"},       {750, "stageClearFrame"},
                          {7200, "finalMessageFrame"}, {7500, "endingFrame"},
                          {8200, "teamLogoFrame"}};
  constexpr uint64_t span = 60;
  for (const Point& point : points) {
    SCOPED_TRACE(point.scene);
    runTo(point.flip);
    ProgramSnapshot snapshot;
    saveProgram(&snapshot, nullptr);
    const size_t linesBefore = linesOf(readTextFile(trace)).size();
    const size_t soundBefore = headlessAudio().size();
    runTo(point.flip + span);
    const std::vector<std::string> first = linesOf(readTextFile(trace));
    const std::vector<int16_t> firstSound(headlessAudio().begin() + soundBefore,
                                          headlessAudio().end());
    ASSERT_NE(first[linesBefore - 1].find(point.scene), std::string::npos) << first[linesBefore - 1];

    restoreProgram(snapshot);
    EXPECT_EQ(flipCount(), point.flip);
    const size_t soundAgain = headlessAudio().size();
    runTo(point.flip + span);
    const std::vector<std::string> all = linesOf(readTextFile(trace));
    ASSERT_EQ(all.size(), first.size() + span);
    EXPECT_EQ(std::vector<std::string>(all.begin() + first.size(), all.end()),
              std::vector<std::string>(first.begin() + linesBefore, first.end()));
    const std::vector<int16_t> again(headlessAudio().begin() + soundAgain, headlessAudio().end());
    EXPECT_EQ(again, firstSound);
  }
  endGame();
  resetProgram();
  fs::current_path(previous);
  fs::remove(trace);
}

}  // namespace
