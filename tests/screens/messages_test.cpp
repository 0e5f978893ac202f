// The stage message screens: their lengths in flips, when their pictures appear, the stage
// number and time limit figures, and the slots they fill and empty.
#include <gtest/gtest.h>

#include "platform/devices.h"
#include "screens/screens.h"
#include "tests/screens/screen_fixture.h"
#include "world/world.h"

namespace {

// Pixels inside each caption of the word sheet (the test sheet fills them with 20..26): stage
// heading, second heading (two places), start word, clear word (two places), failure word, time
// line, minutes label.
void sampleCaptions(FlipRecord& f) {
  f.samples = {framePixel(230, 145), framePixel(230, 165), framePixel(235, 335),
               framePixel(235, 265), framePixel(235, 205), framePixel(232, 305),
               framePixel(207, 265), framePixel(247, 205), framePixel(600, 41)};
}

enum Caption {
  stageHeading,
  secondHeading,
  startWord,
  clearWordLow,
  wordHigh,
  timeLine,
  minutes,
  digit,
  panelFill
};

void startMessages(const std::string& content) {
  startScreens(content);
  stageIndex = 0;
  timeLimit = 300;
  clearFlips();
  flipSampler = sampleCaptions;
}

// Set-up for the start screen without a stage load (that is the sequencer's part).
void enterStartScreenOnly() {
  createMessageSurfaces();
  goToScene(SceneId::stageStartFrame);
}

TEST(MessageScreens, LastTheirFlipsAndShowTheirPicturesOnTime) {
  const struct {
    const char* name;
    SceneRoutine setUp, frame, next, release;  // release: what empties the slots afterwards
    int64_t firstLength, laterLength;
    // flip, caption, pixel expected there (0 where the caption is not drawn yet: the map shows).
    std::vector<std::tuple<size_t, Caption, int32_t>> pictures;
  } screens[] = {
      {"stage start",
       enterStartScreenOnly,
       stageStartFrame,
       leaveStageStart,
       leaveStageStart,
       261,
       260,
       {{60, stageHeading, 1},
        {61, stageHeading, 20},
        {61, digit, 150},
        {120, timeLine, 1},
        {121, timeLine, 25},
        {121, minutes, 26},
        {200, startWord, 1},
        {201, startWord, 22},
        {1, panelFill, 255}}},
      {"stage cleared",
       enterStageClear,
       stageClearFrame,
       leaveStageClear,
       releaseSceneSurfaces,
       181,
       180,
       {{60, stageHeading, 1},
        {61, stageHeading, 20},
        {61, digit, 150},
        {120, clearWordLow, 1},
        {121, clearWordLow, 23},
        {181, timeLine, 1}}},
      {"stage failed",
       enterStageFailed,
       stageFailedFrame,
       enterStageStart,
       nullptr,
       30,
       30,
       {{1, secondHeading, 21}, {1, wordHigh, 24}, {30, stageHeading, 1}}},
      {"final message",
       enterFinalMessage,
       finalMessageFrame,
       leaveFinalMessage,
       leaveFinalMessage,
       241,
       240,
       {{30, secondHeading, 1},
        {31, secondHeading, 21},
        {31, wordHigh, 23},
        {241, stageHeading, 1}}},
  };
  std::string content = makeScreenContent();
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    startMessages(content);
    for (int showing = 0; showing < 2; showing++) {
      clearFlips();
      currentScene = s.setUp;
      SceneRoutine next = s.next;
      runLoop([next] { return currentScene == next; });
      EXPECT_EQ(flipsOf(s.frame), showing == 0 ? s.firstLength : s.laterLength);
      if (showing == 0) {
        for (auto [flip, caption, pixel] : s.pictures)
          EXPECT_EQ(flips.at(flip - 1).samples[caption], pixel)
              << "flip " << flip << " caption " << caption;
      }
      // The failed screen empties its slots itself; the others leave that to the next routine.
      if (s.release) s.release();
      EXPECT_EQ(surfaceSlotA, nullptr);
      EXPECT_EQ(surfaceSlotB, nullptr);
      EXPECT_EQ(surfaceSlotC, nullptr);
    }
  }
}

// The figures of the start and cleared screens. The test sheet fills large digit d with 150 + d
// (its columns 95..96 with 140) and small digit d with 170 + d.
TEST(MessageScreens, DrawTheStageNumberAndWholeMinutes) {
  const struct {
    int32_t stageIndex, timeLimit;
    int32_t tens, units;              // large digits at x 245 and 265
    int32_t minuteTens, minuteUnits;  // small digits at x 160 and 180 (1: not drawn, the map)
  } cases[] = {
      {0, 300, 150, 151, 1, 175}, {11, 600, 151, 152, 171, 170}, {3, 90, 150, 154, 1, 171},
      {4, 59, 150, 155, 1, 170},  {1, 6000, 150, 152, 179, 179}, {2, -120, 150, 153, 1, 170},
  };
  std::string content = makeScreenContent();
  startMessages(content);
  for (const auto& c : cases) {
    SCOPED_TRACE("stage index " + std::to_string(c.stageIndex) + ", limit " +
                 std::to_string(c.timeLimit));
    stageIndex = c.stageIndex;
    timeLimit = c.timeLimit;
    clearFlips();
    flipSampler = [](FlipRecord& f) {
      f.samples = {framePixel(245, 205), framePixel(265, 205), framePixel(161, 268),
                   framePixel(181, 268), framePixel(265 + 17, 205)};
    };
    currentScene = enterStartScreenOnly;
    runLoop([] { return currentScene == leaveStageStart; });
    const std::vector<int32_t>& shown = flips.at(130).samples;
    EXPECT_EQ(shown[0], c.tens);
    EXPECT_EQ(shown[1], c.units);
    EXPECT_EQ(shown[2], c.minuteTens);
    EXPECT_EQ(shown[3], c.minuteUnits);
    leaveStageStart();
  }
}

// The large 5 starts at column 97 on the start screen and at 95 on the cleared screen.
TEST(MessageScreens, LargeFiveHasTwoLeftEdges) {
  std::string content = makeScreenContent();
  startMessages(content);
  stageIndex = 4;
  flipSampler = [](FlipRecord& f) {
    f.samples = {framePixel(265, 205), framePixel(265 + 16, 205), framePixel(265 + 17, 205),
                 framePixel(265 + 18, 205)};
  };
  const struct {
    SceneRoutine setUp, next;
    std::vector<int32_t> pixels;
  } cases[] = {{enterStartScreenOnly, leaveStageStart, {155, 155, 1, 1}},
               {enterStageClear, leaveStageClear, {140, 155, 155, 155}}};
  for (const auto& c : cases) {
    clearFlips();
    currentScene = c.setUp;
    SceneRoutine next = c.next;
    runLoop([next] { return currentScene == next; });
    EXPECT_EQ(flips.at(100).samples, c.pixels);
    releaseSceneSurfaces();
  }
}

}  // namespace
