// World snapshots: each stage's solution played to flip K, the world saved, play run on to flip M,
// the world restored and play run to M again gives the same trace, flip for flip. The input of
// each flip and the clock are functions of the flip alone, so the world record is all that a
// restore has to bring back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "platform/clock.h"
#include "platform/devices.h"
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

// The input state after the script's events up to a flip: the cursor, the keys held, and the
// keys that went down and up again within that flip (a tap reads as down for one frame).
struct FlipInput {
  Point cursor{0, 0};
  std::vector<bool> held = std::vector<bool>(keyCount, false);
  std::vector<int32_t> tapped;
};

FlipInput inputAfter(const std::vector<ScriptEvent>& events, uint64_t flip) {
  FlipInput input;
  std::vector<bool> downThisFlip(keyCount, false);
  for (const ScriptEvent& event : events) {
    if (event.flip > flip) break;
    if (event.type == ScriptEvent::mouseEvent) input.cursor = Point{event.x, event.y};
    if (event.type != ScriptEvent::keyEvent && event.type != ScriptEvent::buttonEvent) continue;
    if (event.key < 0 || event.key >= keyCount) continue;
    if (event.flip == flip && event.down) downThisFlip[event.key] = true;
    if (event.flip == flip && !event.down && downThisFlip[event.key]) {
      input.tapped.push_back(event.key);
    }
    input.held[event.key] = event.down;
  }
  return input;
}

class SnapshotTest : public StagePlayTest {
 protected:
  // Plays frame `frame` of the stretch: the input of its flip and a clock of 60 flips a second,
  // then the play frame; returns its trace line, or "" once play has ended.
  std::string playFrameOf(uint64_t frame) {
    if (currentScene != playFrame) return "";
    const FlipInput input = inputAfter(script.events, start + frame - 1);
    inputReset();
    inputMouseMotion(input.cursor.x, input.cursor.y);
    for (int32_t key = 0; key < keyCount; key++) {
      if (input.held[key]) inputKeyEvent(key, true);
    }
    for (int32_t key : input.tapped) {
      inputKeyEvent(key, true);
      inputKeyEvent(key, false);
    }
    replayClock(true, static_cast<uint32_t>(100000 + frame * 1000 / 60));
    playFrame();
    char* text = nullptr;
    size_t size = 0;
    std::FILE* memory = open_memstream(&text, &size);
    std::fprintf(memory, "{\"frame\":%llu,\"stage\":%d,\"seconds\":%d",
                 static_cast<unsigned long long>(frame), stageIndex, playSeconds);
    writePlayTrace(memory);
    std::fclose(memory);
    std::string line(text, size);
    std::free(text);
    return line;
  }

  ParsedScript script;
  bool cleared = false;
  uint64_t start = 0;
};

TEST_P(SnapshotTest, RestoringTheWorldReplaysTheSameFlips) {
  const int32_t stage = GetParam();
  const std::string path = std::string(AURA_SOURCE_DIR) + "/content/solutions/stage" +
                           std::to_string(stage + 1) + ".txt";
  std::string error;
  ASSERT_TRUE(parseInputScript(readTextFile(path), &script, &error)) << error;
  start = playStart(path, stage);
  ASSERT_GT(start, 0u) << "no play of stage " << stage + 1;

  enterStagePlay(stage, script.seed);
  ASSERT_EQ(currentScene, playFrame);

  // Several save points, each played on for a stretch, then replayed from the restored world;
  // play goes on from the end of the replayed stretch (the same state either way).
  const uint64_t saves[] = {1, 320, 640, 960, 1280};
  const uint64_t stretch = 300;
  uint64_t frame = 1;
  int32_t activeStretches = 0;
  for (uint64_t save : saves) {
    while (frame < save && !playFrameOf(frame).empty()) frame++;
    if (currentScene != playFrame) break;
    SCOPED_TRACE("saved at frame " + std::to_string(save));
    const WorldState saved = world;
    std::vector<std::string> first, second;
    for (uint64_t f = save; f < save + stretch; f++) first.push_back(playFrameOf(f));
    const SceneRoutine after = currentScene;
    world = saved;
    currentScene = playFrame;
    for (uint64_t f = save; f < save + stretch; f++) second.push_back(playFrameOf(f));
    EXPECT_EQ(currentScene, after);
    for (size_t i = 0; i < first.size(); i++) {
      ASSERT_EQ(first[i], second[i]) << "frame " << save + i;
    }
    if (first.front() != first.back()) activeStretches++;
    frame = save + stretch;
  }
  cleared = stageResult == stageCleared;
  EXPECT_GT(activeStretches, 0) << "nothing moved in any stretch";
  // Stages 1 to 6 start here as in the game's run: their solutions clear them. Stages 7 and 8
  // are reached through the stages before them, whose random pushes this play leaves out.
  if (stage < 6) {
    EXPECT_TRUE(cleared) << "the solution did not clear its stage";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, SnapshotTest, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int32_t>& test) {
                           return "stage" + std::to_string(test.param + 1);
                         });

}  // namespace
