// The end of a stage: clear, the three ways to fail, and the stage-jump keys.
#include "play_fixture.h"
#include "screens/screens.h"

namespace {

using EndOfStageTest = PlayTest;

// One state of the stage, judged after a single frame. The leader and the two other units make up
// the whole party.
struct EndCase {
  const char* name;
  int32_t clearRule;
  bool goalDestroyed;
  int8_t leaderState;
  int8_t otherStates[2];
  int32_t expectResult;
};

// The stage fails when the leader is dead or lost, or when the dead and lost among the others
// reach unitCount - 1. A taken unit is not counted, so dead plus taken gives 1 of the 2 needed and
// play goes on.
TEST_F(EndOfStageTest, ClearAndFailureRules) {
  const EndCase cases[] = {
      {"goal destroyed", 1, true, unitNormal, {unitNormal, unitNormal}, stageCleared},
      {"only the low byte of the rule counts",
       0x101,
       true,
       unitNormal,
       {unitNormal, unitNormal},
       stageCleared},
      {"no clear rule", 2, true, unitNormal, {unitNormal, unitNormal}, stagePlaying},
      {"goal standing", 1, false, unitNormal, {unitNormal, unitNormal}, stagePlaying},
      {"leader dead", 0, false, unitDead, {unitNormal, unitNormal}, stageFailed},
      {"leader lost", 0, false, unitLost, {unitNormal, unitNormal}, stageFailed},
      {"every other unit lost", 0, false, unitNormal, {unitDead, unitLost}, stageFailed},
      {"one other unit left", 0, false, unitNormal, {unitDead, unitNormal}, stagePlaying},
      {"a taken unit is no loss", 0, false, unitNormal, {unitDead, unitTaken}, stagePlaying},
      {"failure overrides a clear", 1, true, unitNormal, {unitLost, unitLost}, stageFailed},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed case has released the play surfaces, so the next one needs this call to create them
    // again.
    startFieldStage();
    clearRule = c.clearRule;
    // The block takes slot 0 and puts the goal in slot 1, so looking at the first object alone
    // would not find it.
    addObject(kindBlock, 1000, 1000);
    addObject(kindGoal, 1200, 1200).state = c.goalDestroyed ? objectDestroyed : objectActive;
    addUnit(kindLeader, 100, 100).state = c.leaderState;
    addUnit(kindStriker, 200, 100).state = c.otherStates[0];
    addUnit(kindGuard, 300, 100).state = c.otherStates[1];
    // addUnit fills a table entry but leaves this count alone, so the test has to set it to match.
    unitCount = 3;
    // Non-zero control values, so that the reset at the end of a stage can be told from values
    // that were never touched.
    currentSpell = 2;
    zKeyLatch = 1;
    unitHover[1] = 1;
    playFrame();
    EXPECT_EQ(stageResult, c.expectResult);
    if (c.expectResult == stagePlaying) {
      EXPECT_EQ(currentScene, playFrame);
      EXPECT_EQ(currentSpell, 2);
      EXPECT_NE(surfaceSlotB, nullptr);
      continue;
    }
    // The controls are reset; the outcome stays readable until the next stage load.
    EXPECT_EQ(currentSpell, 0);
    EXPECT_EQ(zKeyLatch, 0);
    EXPECT_EQ(unitHover[1], 0);
    if (c.expectResult == 1) {
      // The slots are released by the next scene step.
      EXPECT_EQ(currentScene, leavePlay);
      EXPECT_NE(surfaceSlotB, nullptr);
    } else {
      // Failure gives up the surfaces within the same frame, unlike a clear.
      EXPECT_EQ(currentScene, enterStageFailed);
      EXPECT_EQ(surfaceSlotA, nullptr);
      EXPECT_EQ(surfaceSlotB, nullptr);
      EXPECT_EQ(surfaceSlotC, nullptr);
    }
  }
}

// Destruction lasts three pictures of 20 frames, 60 in all. The clear comes in the very frame that
// ends it, so the end check has to see the result of that frame's object pass.
TEST_F(EndOfStageTest, ABrokenGoalClearsTheStageWhenItsDestructionEnds) {
  clearRule = 1;
  Actor& goal = addObject(kindGoal, 300, 300);
  goal.state = objectBreaking;
  goal.box = Rect{-45, -45, 45, 45};
  addUnit(kindLeader, 100, 100);
  // A leader without company would fail the stage at once, hence the second unit.
  addUnit(kindStriker, 150, 100);
  unitCount = 2;
  frames(59);
  EXPECT_EQ(goal.state, objectBreaking);
  EXPECT_EQ(stageResult, stagePlaying);
  playFrame();
  EXPECT_EQ(goal.state, objectDestroyed);
  EXPECT_EQ(stageResult, stageCleared);
}

// The stage must still be playing for as long as fewer than 2 seconds are counted. The cap of 1000
// frames stops the loop if the limit is never met.
TEST_F(EndOfStageTest, TheTimeLimitIsMetOnlyByEquality) {
  addUnit(kindLeader, 100, 100);
  addUnit(kindStriker, 150, 100);
  unitCount = 2;
  timeLimit = 2;
  int32_t frameCount = 0;
  while (currentScene == playFrame && frameCount < 1000) {
    playFrame();
    frameCount++;
    if (playSeconds < 2) {
      EXPECT_EQ(stageResult, stagePlaying);
    }
  }
  EXPECT_EQ(playSeconds, 2);
  EXPECT_EQ(stageResult, stageFailed);
  EXPECT_EQ(currentScene, enterStageFailed);

  // A limit that the clock has already passed is never met.
  startFieldStage();
  addUnit(kindLeader, 100, 100);
  addUnit(kindStriker, 150, 100);
  unitCount = 2;
  playSeconds = 5;
  timeLimit = 3;
  // These frames must carry the clock past 5, or the check on the scene would prove nothing.
  frames(200);
  EXPECT_GT(playSeconds, 5);
  EXPECT_EQ(currentScene, playFrame);
}

// With unitCount 1 the losses needed are 1 - 1 = 0, and that is met before anything has happened.
TEST_F(EndOfStageTest, TheLeaderAloneFailsInTheFirstFrame) {
  addUnit(kindLeader, 100, 100);
  unitCount = 1;
  playFrame();
  EXPECT_EQ(stageResult, stageFailed);
}

// Digit n stands for stage index n - 1 and works only below stageCount: with 3 stages, 5 gives
// index 4 and is ignored, 3 gives index 2. A jump releases the surfaces in the same frame.
TEST_F(EndOfStageTest, StageJumpKeysGoToAvailableStagesOnly) {
  stageCount = 3;
  stageIndex = 0;
  key(key0 + 5, true);  // stage 4 is not in the content
  playFrame();
  EXPECT_EQ(currentScene, playFrame);
  EXPECT_NE(surfaceSlotA, nullptr);
  key(key0 + 3, true);  // both held: the later key tested decides, the unavailable one is ignored
  playFrame();
  EXPECT_EQ(stageIndex, 2);
  EXPECT_EQ(currentScene, enterStageStart);
  EXPECT_EQ(surfaceSlotA, nullptr);
  EXPECT_EQ(surfaceSlotC, nullptr);

  // Starting afresh also lifts the keys still held from above and puts stageCount back to 8.
  startFieldStage();
  key(key0 + 1, true);
  key(key0 + 2, true);
  playFrame();
  EXPECT_EQ(stageIndex, 1);
  EXPECT_EQ(currentScene, enterStageStart);

  // "0" goes to the final message at once and leaves the stage counter alone.
  startFieldStage();
  // A value other than 0, so that a reset of the counter would show.
  stageIndex = 2;
  key(key0, true);
  playFrame();
  EXPECT_EQ(currentScene, finalMessageFrame);
  EXPECT_EQ(stageIndex, 2);
}

}  // namespace
