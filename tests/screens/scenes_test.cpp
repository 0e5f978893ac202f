// The scene sequencer: the stage counter, the slots each tear-down empties, the sound reset,
// a stage the content lacks, and the names of the scene routines.
#include "app/scenes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "play/play.h"
#include "world/world.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "tests/screens/screen_fixture.h"

namespace {

TEST(Sequencer, StageClearedAdvancesUntilTheLastStage) {
  const struct {
    int32_t count, index;
    SceneRoutine next;
  } cases[] = {{3, 0, enterStageStart},
               {3, 1, enterStageStart},
               {3, 2, enterFinalMessage},
               {1, 0, enterFinalMessage},
               {3, 4, enterStageStart}};
  std::string content = makeScreenContent();
  ASSERT_EQ(chdir(content.c_str()), 0);
  startHeadlessDevices();
  for (const auto& c : cases) {
    stageCount = c.count;
    stageIndex = c.index;
    createMessageSurfaces();
    leaveStageClear();
    EXPECT_EQ(stageIndex, c.index + 1);
    EXPECT_EQ(currentScene, c.next) << "stage " << c.index << " of " << c.count;
    EXPECT_EQ(surfaceSlotA, nullptr);
    EXPECT_EQ(surfaceSlotB, nullptr);
    EXPECT_EQ(surfaceSlotC, nullptr);
  }
  stopHeadlessDevices();
}

TEST(Sequencer, TearDownsEmptyTheirSlotsAndCentreTheSound) {
  const struct {
    const char* name;
    SceneRoutine leave, next;
  } cases[] = {{"team logo", leaveTeamLogo, enterTitle},
               {"title", leaveTitle, enterStageStart},
               {"stage start", leaveStageStart, enterPlay},
               {"final message", leaveFinalMessage, enterEnding}};
  startHeadlessDevices();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    createSlotSurface(surfaceSlotA, 8, 8, surfaceOffscreenPlain, true);
    if (c.leave == leaveStageStart || c.leave == leaveFinalMessage) {
      createSlotSurface(surfaceSlotB, 8, 8, surfaceOffscreenPlain, true);
      createSlotSurface(surfaceSlotC, 8, 8, surfaceOffscreenPlain, true);
    }
    setSoundPan(primarySoundBuffer, -500);
    setSoundVolume(primarySoundBuffer, -700);
    c.leave();
    EXPECT_EQ(currentScene, c.next);
    EXPECT_EQ(surfaceSlotA, nullptr);
    EXPECT_EQ(surfaceSlotB, nullptr);
    EXPECT_EQ(surfaceSlotC, nullptr);
    bool withSound = c.leave == leaveTeamLogo || c.leave == leaveTitle;
    EXPECT_EQ(soundPan(primarySoundBuffer), withSound ? 0 : -500);
    EXPECT_EQ(soundVolume(primarySoundBuffer), withSound ? 0 : -700);
  }
  // Releasing empty slots is harmless.
  releaseSceneSurfaces();
  leaveTitle();
  stopHeadlessDevices();
}

// A stage-jump key can name a stage the content does not hold; it is never loaded and the run
// goes on to the final message.
TEST(Sequencer, StageTheContentLacksLeadsToTheFinalMessage) {
  std::string content = makeScreenContent();
  inFreshProcess([&] {
    startScreens(content);
    readConfiguration();  // the directory holds no configuration: no stage at all
    stageIndex = 5;
    ASSERT_FALSE(stageAvailable(stageIndex));
    currentScene = enterStageStart;
    currentScene();
    EXPECT_EQ(currentScene, finalMessageFrame);
    EXPECT_EQ(stageIndex, 5);
    EXPECT_NE(surfaceSlotC, nullptr);
  });
}

TEST(Sequencer, NamesEverySceneRoutine) {
  const SceneRoutine routines[] = {
      enterTeamLogo,     teamLogoFrame,     leaveTeamLogo,    enterTitle,       titleFrame,
      leaveTitle,        enterStageStart,   stageStartFrame,  leaveStageStart,  enterPlay,
      playFrame,         leavePlay,         finishGame,       enterStageClear,  stageClearFrame,
      leaveStageClear,   enterStageFailed,  stageFailedFrame, leaveStageFailed, enterFinalMessage,
      finalMessageFrame, leaveFinalMessage, enterEnding,      endingFrame,      leaveEnding};
  std::set<std::string> names;
  for (SceneRoutine r : routines) {
    std::string name = sceneName(r);
    EXPECT_NE(name, "unknown");
    names.insert(name);
  }
  EXPECT_EQ(names.size(), std::size(routines));
  EXPECT_STREQ(sceneName(teamLogoFrame), "teamLogoFrame");
  EXPECT_STREQ(sceneName(finishGame), "finishGame");
  EXPECT_STREQ(sceneName(createMessageSurfaces), "unknown");
  EXPECT_STREQ(sceneName(nullptr), "unknown");
}

}  // namespace
