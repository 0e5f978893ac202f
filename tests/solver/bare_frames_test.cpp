// The solver's frames have no back buffer and are never shown, and the play frame then leaves out
// what only draws. Each stage's solution is played here frame by frame in lockstep: every frame
// is run drawn and shown, then from the same state (world, input, flip count, clock) bare, and
// the two must end in the same world record and the same trace line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenes.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "input/script.h"
#include "play/play.h"
#include "scene/scene.h"
#include "stage/stage.h"
#include "tests/support/solution_play.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

std::string traceLine() {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* memory = open_memstream(&text, &size);
  std::fprintf(memory, "{\"stage\":%d,\"seconds\":%d", stageIndex, playSeconds);
  writePlayTrace(memory);
  std::fclose(memory);
  std::string line(text, size);
  std::free(text);
  return line;
}

struct FrameState {
  WorldState world;
  InputSnapshot input;
  uint64_t flip;
};

FrameState before, drawnAfter;

void saveFrameState(FrameState* state) {
  state->world = world;
  saveInput(&state->input);
  state->flip = flipCount();
}

void restoreFrameState(const FrameState& state) {
  world = state.world;
  restoreInput(state.input);
  setFlipCount(state.flip);
}

class BareFramesTest : public StagePlayTest {};

TEST_P(BareFramesTest, BareFramesLeaveTheSameWorldAsDrawnOnes) {
  const int32_t stage = GetParam();
  const std::string path = std::string(AURA_SOURCE_DIR) + "/content/solutions/stage" +
                           std::to_string(stage + 1) + ".txt";
  ParsedScript script;
  std::string error;
  ASSERT_TRUE(parseInputScript(readTextFile(path), &script, &error)) << error;
  const uint64_t start = playStart(path, stage);
  ASSERT_GT(start, 0u) << "no play of stage " << stage + 1;

  enterStagePlay(stage, script.seed);
  ASSERT_EQ(currentScene, playFrame);

  Surface* const screen = backBuffer;
  size_t next = 0;
  int32_t changes = 0;
  uint64_t frame = 1;
  std::string last;
  for (; frame < 20000 && currentScene == playFrame; frame++) {
    // The script's events of this frame's flip, as playback gives them.
    const uint64_t flip = start + frame - 1;
    while (next < script.events.size() && script.events[next].flip < flip) next++;
    for (; next < script.events.size() && script.events[next].flip == flip; next++) {
      const ScriptEvent& event = script.events[next];
      if (event.type == ScriptEvent::mouseEvent) inputMouseMotion(event.x, event.y);
      if (event.type == ScriptEvent::keyEvent || event.type == ScriptEvent::buttonEvent)
        inputKeyEvent(event.key, event.down);
    }
    replayClock(true, static_cast<uint32_t>(100000 + frame * 1000 / 60));
    saveFrameState(&before);

    playFrame();
    const SceneRoutine drawnScene = currentScene;
    const std::string drawnLine = traceLine();
    saveFrameState(&drawnAfter);

    restoreFrameState(before);
    currentScene = playFrame;
    showFrames(false);
    backBuffer = nullptr;
    playFrame();
    backBuffer = screen;
    showFrames(true);

    ASSERT_EQ(currentScene, drawnScene) << "frame " << frame;
    ASSERT_EQ(traceLine(), drawnLine) << "frame " << frame;
    ASSERT_TRUE(world == drawnAfter.world) << "frame " << frame;
    ASSERT_EQ(flipCount(), drawnAfter.flip) << "frame " << frame;
    if (drawnLine != last) changes++;
    last = drawnLine;
  }
  EXPECT_GT(changes, 50) << "the play hardly moved";
  // Stages 1 to 6 start here as in the game's run, and their solutions clear them; stages 7 and 8
  // are reached through the stages before, whose random pushes this play leaves out.
  if (stage < 6) {
    EXPECT_EQ(stageResult, stageCleared) << "after " << frame << " frames";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, BareFramesTest, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int32_t>& test) {
                           return "stage" + std::to_string(test.param + 1);
                         });

}  // namespace
