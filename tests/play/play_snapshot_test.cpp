// A restored play snapshot undoes a change to any of its parts, and play goes on from it as it
// did the first time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "play/play_snapshot.h"
#include "tests/play/play_fixture.h"

namespace {

class PlaySnapshotTest : public PlayTest {};

// Everything of the snapshot's parts that the cases plant, read back.
std::string observed() {
  Point cursor;
  getCursorPos(&cursor);
  const int32_t shown = showCursor(true) - 1;
  showCursor(false);
  return "scroll " + std::to_string(scrollX) + " key " + std::to_string(isKeyDown(keySpace)) +
         " cursor " + std::to_string(cursor.x) + " shown " + std::to_string(shown) + " flips " +
         std::to_string(flipCount()) + " clock " + std::to_string(millisecondClock()) +
         " virtual " + std::to_string(virtualClockMicros()) + " scene " +
         std::to_string(currentScene == playFrame);
}

TEST_F(PlaySnapshotTest, RestoreUndoesAChangeToEachPart) {
  currentScene = playFrame;
  PlaySnapshot snapshot;
  savePlay(&snapshot);
  const std::string before = observed();
  struct Plant {
    const char* part;
    std::function<void()> change;
  };
  const std::vector<Plant> plants = {
      {"world", [] { scrollX += 17; }},
      {"input key", [] { inputKeyEvent(keySpace, true); }},
      {"input cursor", [] { inputMouseMotion(123, 45); }},
      {"input show counter", [] { showCursor(false); }},
      {"input focus loss", [] { inputFocusLost(); }},
      {"flips", [] { setFlipCount(flipCount() + 99); }},
      {"clock", [] { replayClock(true, 4242); }},
      {"virtual clock", [] { headlessAdvanceClock(250000); }},
      {"scene", [] { currentScene = nullptr; }},
  };
  for (const Plant& plant : plants) {
    SCOPED_TRACE(plant.part);
    plant.change();
    restorePlay(snapshot);
    EXPECT_EQ(observed(), before);
    EXPECT_FALSE(takeFocusLoss());
  }
}

TEST_F(PlaySnapshotTest, PlayFromARestoredSnapshotRepeatsItself) {
  currentScene = playFrame;
  auto run = [] {
    std::string frames;
    for (int32_t frame = 0; frame < 30; frame++) {
      if (frame == 3) inputMouseMotion(200, 200);
      if (frame == 5) inputKeyEvent(keyRight, true);
      playFrame();
      frames += std::to_string(scrollX) + "," + std::to_string(millisecondClock()) + ";";
    }
    inputKeyEvent(keyRight, false);
    return frames;
  };
  PlaySnapshot snapshot;
  savePlay(&snapshot);
  const std::string first = run();
  restorePlay(snapshot);
  EXPECT_EQ(run(), first);
}

}  // namespace

namespace {

// The leader's four-picture cycle is a rule of the play frame: 110 frames a picture, shown or not,
// never while taken; a counter out of range starts over.
class LeaderCycleTest : public PlayTest {};

TEST_F(LeaderCycleTest, EachPlayFrameMovesTheCycleOnDrawnOrNot) {
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "drawn" : "undrawn");
    startFieldStage();
    units[0] = makeUnit(kindLeader, 300, 300);
    units[0].animFrame = 7;  // out of range: starts over
    Surface* const screen = backBuffer;
    if (!drawn) backBuffer = nullptr;
    for (int32_t frame = 0; frame < 890; frame++) {
      ASSERT_EQ(units[0].animFrame, frame == 0 ? 7 : frame / 110 % 4) << frame;
      ASSERT_EQ(units[0].animTick, frame % 110) << frame;
      if (frame == 300) {
        units[0].state = unitTaken;
        playFrame();
        EXPECT_EQ(units[0].animTick, 300 % 110);
        units[0].state = unitNormal;
      }
      playFrame();
    }
    backBuffer = screen;
  }
}

}  // namespace
