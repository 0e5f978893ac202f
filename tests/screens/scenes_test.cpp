// The scene sequencer: the stage counter, the slots each tear-down empties, the sound reset,
// a stage the content lacks, the screens' reset, and the scene routines by identifier and name.
#include "app/scenes.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/editor.h"
#include "platform/devices.h"
#include "platform/headless/headless.h"
#include "play/play.h"
#include "screens/screens.h"
#include "stage/stage.h"
#include "tests/screens/screen_fixture.h"
#include "world/world.h"

namespace {

// leaveStageClear is called directly, without the main loop, so each case checks a single step.
// With 3 stages, index 2 becomes 3, equals the count and leads to the final message. Index 4
// becomes 5, which is already past the count, and still leads to enterStageStart: reaching the
// count exactly is what ends the run.
TEST(Sequencer, StageClearedAdvancesUntilTheLastStage) {
  const struct {
    int32_t count, index;
    SceneRoutine next;
  } cases[] = {{3, 0, enterStageStart},
               {3, 1, enterStageStart},
               {3, 2, enterFinalMessage},
               {1, 0, enterFinalMessage},
               {3, 4, enterStageStart}};
  startScreens(makeScreenContent());
  for (const auto& c : cases) {
    stageCount = c.count;
    stageIndex = c.index;
    // Gives the tear-down surfaces to release, so that the null checks below have something to
    // prove in each case.
    createMessageSurfaces();
    leaveStageClear();
    EXPECT_EQ(stageIndex, c.index + 1);
    EXPECT_EQ(currentScene, c.next) << "stage " << c.index << " of " << c.count;
    EXPECT_EQ(surfaceSlotA, nullptr);
    EXPECT_EQ(surfaceSlotB, nullptr);
    EXPECT_EQ(surfaceSlotC, nullptr);
  }
  // startScreens stops the devices as well before it starts them, so tests that end without this
  // call do not disturb the next scenario.
  stopHeadlessDevices();
}

// Each tear-down is called directly and has to choose the next routine itself. The logo and the
// title also bring pan and volume back to 0, while the two message screens must leave both as they
// found them.
TEST(Sequencer, TearDownsEmptyTheirSlotsAndCentreTheSound) {
  const struct {
    const char* name;
    SceneRoutine leave, next;
  } cases[] = {{"team logo", leaveTeamLogo, enterTitle},
               {"title", leaveTitle, enterStageStart},
               {"stage start", leaveStageStart, enterPlay},
               {"final message", leaveFinalMessage, enterEnding}};
  startScreens(makeScreenContent());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    createSlotSurface(surfaceSlotA, 8, 8, surfaceOffscreenPlain, true);
    // Only the message screens fill all three slots. For the logo and the title, B and C stay
    // empty from the start, and the checks below just confirm that.
    if (c.leave == leaveStageStart || c.leave == leaveFinalMessage) {
      createSlotSurface(surfaceSlotB, 8, 8, surfaceOffscreenPlain, true);
      createSlotSurface(surfaceSlotC, 8, 8, surfaceOffscreenPlain, true);
    }
    // Values other than 0 make a reset and a missing reset both visible. They are set again for
    // each case because the logo and title cases end at 0.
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
  // Runs a second time with its slots already empty; the test passes here simply by coming back.
  leaveTitle();
  stopHeadlessDevices();
}

// A stage-jump key can name a stage the content does not hold; it is never loaded and the run
// goes on to the final message.
TEST(Sequencer, StageTheContentLacksLeadsToTheFinalMessage) {
  std::string content = makeScreenContent();
  startScreens(content);
  // Has to follow startScreens, which makes the content directory the current one.
  readConfiguration();  // the directory holds no configuration: no stage at all
  stageIndex = 5;
  // Guards the premise: if stage 5 were available, the rest would test an ordinary stage start
  // instead.
  ASSERT_FALSE(stageAvailable(stageIndex));
  goToScene(SceneId::enterStageStart);
  // Calls the routine once by hand. That one call must both divert to the final message and set it
  // up, since the next routine is already finalMessageFrame and slot C is filled.
  currentScene();
  EXPECT_EQ(currentScene, finalMessageFrame);
  // The diversion leaves the requested index as it was and does not clamp it to the stage count.
  EXPECT_EQ(stageIndex, 5);
  EXPECT_NE(surfaceSlotC, nullptr);
}

// A screen left half-way (a test that stops early) starts over from its program-start values
// once the screens are reset: its first showing is as long as in a fresh program.
TEST(ScreenReset, AScreenLeftHalfWayStartsOver) {
  // Each screen runs to about half its length, is abandoned, and is then shown in full after a new
  // startScreens. For the cleared and final screens the length reveals leftover state, because a
  // later showing without a reset is one flip shorter (180 instead of 181, 240 instead of 241).
  const struct {
    const char* name;
    SceneId setUp;
    SceneRoutine frame, next;
    int64_t firstLength;
  } cases[] = {
      {"team logo", SceneId::enterTeamLogo, teamLogoFrame, leaveTeamLogo, 209},
      {"stage cleared", SceneId::enterStageClear, stageClearFrame, leaveStageClear, 181},
      {"stage failed", SceneId::enterStageFailed, stageFailedFrame, enterStageStart, 30},
      {"final message", SceneId::enterFinalMessage, finalMessageFrame, leaveFinalMessage, 241},
      {"ending", SceneId::enterEnding, endingFrame, leaveEnding, 835}};
  std::string content = makeScreenContent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startScreens(content);
    goToScene(c.setUp);
    // Integer division: 209 gives 104 and 835 gives 417, so the loop stops well before the
    // hand-over.
    const size_t halfWay = static_cast<size_t>(c.firstLength / 2);
    runLoop([halfWay] { return flips.size() >= halfWay; });
    // Resets the screens and also clears the log, so the count below covers the second showing
    // alone.
    startScreens(content);
    goToScene(c.setUp);
    SceneRoutine next = c.next;
    runLoop([next] { return currentScene == next; });
    EXPECT_EQ(flipsOf(c.frame), c.firstLength);
  }
}

// Every identifier leads to its own routine, under the name that traces write.
TEST(Sequencer, NamesEverySceneRoutine) {
  // The routines are compared but not called in this test, so installing the table is enough and
  // no devices are started.
  installScenes();
  const struct {
    SceneRoutine routine;
    // The rows must stand in the order of SceneId, because the loop below casts the row number to
    // an identifier. A row left out at the end would be null and fail the comparisons.
    const char* name;
  } scenes[sceneCount] = {{enterTeamLogo, "enterTeamLogo"},
                          {teamLogoFrame, "teamLogoFrame"},
                          {leaveTeamLogo, "leaveTeamLogo"},
                          {enterTitle, "enterTitle"},
                          {titleFrame, "titleFrame"},
                          {leaveTitle, "leaveTitle"},
                          {enterStageStart, "enterStageStart"},
                          {stageStartFrame, "stageStartFrame"},
                          {leaveStageStart, "leaveStageStart"},
                          {enterPlay, "enterPlay"},
                          {playFrame, "playFrame"},
                          {leavePlay, "leavePlay"},
                          {finishGame, "finishGame"},
                          {enterStageClear, "enterStageClear"},
                          {stageClearFrame, "stageClearFrame"},
                          {leaveStageClear, "leaveStageClear"},
                          {enterStageFailed, "enterStageFailed"},
                          {stageFailedFrame, "stageFailedFrame"},
                          {leaveStageFailed, "leaveStageFailed"},
                          {enterFinalMessage, "enterFinalMessage"},
                          {finalMessageFrame, "finalMessageFrame"},
                          {leaveFinalMessage, "leaveFinalMessage"},
                          {enterEnding, "enterEnding"},
                          {endingFrame, "endingFrame"},
                          {leaveEnding, "leaveEnding"},
                          {enterEditor, "enterEditor"},
                          {editorFrame, "editorFrame"},
                          {leaveEditor, "leaveEditor"},
                          {enterPlayTest, "enterPlayTest"},
                          {playTestFrame, "playTestFrame"},
                          {leavePlayTest, "leavePlayTest"}};
  for (int32_t i = 0; i < sceneCount; i++) {
    SceneId id = static_cast<SceneId>(i);
    SCOPED_TRACE(scenes[i].name);
    EXPECT_EQ(sceneRoutine(id), scenes[i].routine);
    EXPECT_STREQ(sceneName(scenes[i].routine), scenes[i].name);
    EXPECT_STREQ(sceneIdName(id), scenes[i].name);
    goToScene(id);
    EXPECT_EQ(currentScene, scenes[i].routine);
  }
  // createMessageSurfaces can be passed as a scene routine but has no identifier, so it stands for
  // a function outside the table. The lookups by identifier are tried with sceneCount, the first
  // value past the last scene.
  EXPECT_STREQ(sceneName(createMessageSurfaces), "unknown");
  EXPECT_STREQ(sceneName(nullptr), "unknown");
  EXPECT_STREQ(sceneIdName(static_cast<SceneId>(sceneCount)), "unknown");
  EXPECT_EQ(sceneRoutine(static_cast<SceneId>(sceneCount)), nullptr);
}

}  // namespace
