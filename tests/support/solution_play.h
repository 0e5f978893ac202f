// For tests that play a stage's solution frame by frame in the test's own process: where the
// game's own run of the script starts the stage's play, and the stage entered as it is there.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/program_reset.h"
#include "app/scenes.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "play/play.h"
#include "scene/scene.h"
#include "stage/stage.h"
#include "tests/support/text_file.h"
#include "world/world.h"

// The first flip of the last stretch of play of `stage` in the game's own run of the script.
inline uint64_t playStart(const std::string& script, int32_t stage) {
  const std::filesystem::path trace = std::filesystem::temp_directory_path() /
                                      ("aura-play-start-" + std::to_string(getpid()) + ".trace");
  const std::string command = std::string(AURA_GAME_PATH) + " --headless --content " +
                              AURA_CONTENT_DIR + " --input " + script + " --frames 4000 --trace " +
                              trace.string() + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::istringstream lines(readTextFile(trace));
  std::filesystem::remove(trace);
  const std::string inPlay = "\"scene\":\"playFrame\",\"stage\":" + std::to_string(stage) + ",";
  uint64_t start = 0;
  bool playing = false;
  for (std::string line; std::getline(lines, line);) {
    const bool here = line.find(inPlay) != std::string::npos;
    if (here && !playing) start = std::strtoull(line.c_str() + 8, nullptr, 10);
    playing = here;
  }
  return start;
}

// A fresh world with the script's seed, the stage started and its play entered (one frame run).
inline void enterStagePlay(int32_t stage, uint32_t seed) {
  resetWorld();
  seedRandom(seed);
  stageIndex = stage;
  startStage();
  enterPlay();
  runScene(SceneId::playFrame);  // enterPlay names the frame; nothing drawn yet
}

// Headless devices in the built content folder, the scenes and the configuration, for a test
// that plays each stage (its parameter); the frames shown and the clock given back afterwards.
class StagePlayTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(AURA_CONTENT_DIR);
    HeadlessOptions options;
    options.captureAudio = false;
    startHeadlessDevices(options);
    installScenes();
    readConfiguration();
  }
  void TearDown() override {
    resetProgram();
    std::filesystem::current_path(previous_);
  }

 private:
  std::filesystem::path previous_;
};
