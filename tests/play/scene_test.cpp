// Entering and leaving the play scene, and the play fields of a trace line.
#include <string>

#include "play_fixture.h"

namespace {

using PlaySceneTest = PlayTest;

// Calls enterPlay and leavePlay directly and reads back the globals they change: three surface
// slots and currentScene. The trace test fills the world's records by hand, lets traceOf catch the
// text of writePlayTrace in memory, and compares it with a literal.
TEST_F(PlaySceneTest, EnterCreatesTheThreeSurfacesAndLeaveReleasesWhatIsThere) {
  // Emptied first, so that what the checks find afterwards was put there by enterPlay.
  releaseSlot(surfaceSlotA);
  releaseSlot(surfaceSlotB);
  releaseSlot(surfaceSlotC);
  currentScene = nullptr;
  enterPlay();
  EXPECT_EQ(currentScene, playFrame);
  ASSERT_NE(surfaceSlotA, nullptr);
  ASSERT_NE(surfaceSlotB, nullptr);
  ASSERT_NE(surfaceSlotC, nullptr);
  EXPECT_EQ(surfaceSlotA->width, 540);
  EXPECT_EQ(surfaceSlotA->height, 150);
  EXPECT_FALSE(surfaceSlotA->hasSourceKey);
  EXPECT_EQ(surfaceSlotB->width, 640);
  EXPECT_EQ(surfaceSlotB->height, 600);
  EXPECT_TRUE(surfaceSlotB->hasSourceKey);
  EXPECT_EQ(surfaceSlotB->keyLow, 254);
  EXPECT_EQ(surfaceSlotB->keyHigh, 254);
  EXPECT_EQ(surfaceSlotC->width, 400);
  EXPECT_EQ(surfaceSlotC->height, 4800);
  EXPECT_TRUE(surfaceSlotC->hasSourceKey);

  // Leaves leavePlay one empty slot between two filled ones.
  releaseSlot(surfaceSlotB);
  leavePlay();
  EXPECT_EQ(surfaceSlotA, nullptr);
  EXPECT_EQ(surfaceSlotC, nullptr);
  EXPECT_EQ(currentScene, enterStageClear);
  leavePlay();  // a second call finds nothing to release
  EXPECT_EQ(currentScene, enterStageClear);
}

std::string traceOf() {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* memory = open_memstream(&text, &size);
  writePlayTrace(memory);
  // Closing makes text and size valid, so it comes before they are read; the malloc'd buffer is
  // the caller's to free.
  std::fclose(memory);
  std::string result(text, size);
  std::free(text);
  return result;
}

TEST_F(PlaySceneTest, TraceListsTheStateUpToTheFirstEmptyRecord) {
  scrollX = 14;
  scrollY = 7;
  currentSpell = 2;
  stageResult = stageCleared;
  addUnit(kindStriker, 100.5, 200).order = orderSelected;
  addUnit(kindLeader, 0.1, 3).state = unitDead;
  units[3] = makeUnit(kindGuard, 50, 50);  // after the first empty record: not listed
  addObject(kindGoal, 300, 400).state = objectDestroyed;
  blasts[0] = Blast{1, 11.0f, Rect{1, 2, 3, 4}};
  spellStocks[3].remaining = 0;
  // Doubles carry up to 17 significant digits: 0.1 becomes 0.10000000000000001, while 100.5 is
  // exact and stays short.
  EXPECT_EQ(traceOf(),
            ",\"scroll\":[14,7],\"spell\":2,\"result\":1,"
            "\"units\":[[100.5,200,3,500,2],[0.10000000000000001,3,2,1000,0]],"
            "\"objects\":[[300,400,100,180,0]],\"blasts\":[[11,1,2,3,4]],\"stocks\":[9,9,9,0]");
  resetWorld(worldStage);  // the stage part holds the outcome too
  // Scroll, spell and stocks survive this reset; the records and the result do not.
  EXPECT_EQ(traceOf(),
            ",\"scroll\":[14,7],\"spell\":2,\"result\":0,\"units\":[],\"objects\":[],"
            "\"blasts\":[],\"stocks\":[9,9,9,0]");
}

}  // namespace
