// The ending: its pages and their lines, its fades, the pan and volume of each page, Space, and
// what a later showing inherits.
#include <gtest/gtest.h>

#include <array>

#include "platform/devices.h"
#include "platform/input.h"
#include "screens/screens.h"
#include "tests/screens/screen_fixture.h"
#include "world/world.h"

namespace {

constexpr int32_t lineX[9] = {163, 134, 194, 158, 166, 73, 260, 184, 270};
constexpr int32_t rows[3] = {100, 200, 300};

// The line shown in each of the three rows (-1 for none); the test picture fills line n with
// index 200 + n.
void sampleEnding(FlipRecord& f) {
  f.samples.assign(3, -1);
  for (int32_t row = 0; row < 3; row++)
    for (int32_t line = 0; line < 9; line++)
      if (framePixel(lineX[line] + 2, rows[row] + 2) == 200 + line) f.samples[row] = line;
}

using PageLines = std::vector<int32_t>;
const PageLines pageLines[5] = {{0, 3, 4}, {1, 3, 4}, {2, 5, -1}, {6, 7, -1}, {-1, 8, -1}};

// Strength of the installed palette in fiftieths, or -1 when it is no such fade of the picture.
int32_t fadeStrength(const FlipRecord& f) {
  for (int32_t k = 0; k <= 50; k++) {
    bool match = true;
    for (int32_t i = 0; i < 256 && match; i++) {
      PaletteEntry full = contentColour(i);
      match = f.palette[i].red == full.red * k / 50 && f.palette[i].green == full.green * k / 50 &&
              f.palette[i].blue == full.blue * k / 50;
    }
    if (match) return k;
  }
  return -1;
}

void startEnding(const std::string& content, const std::vector<KeyEvent>& keys) {
  startScreens(content);
  clearFlips();
  flipSampler = sampleEnding;
  scheduleKeys(keys);
  goToScene(SceneId::enterEnding);
}

void runEnding() {
  runLoop([] { return currentScene == leaveEnding; });
}

TEST(Ending, FivePagesPanRightLeftBackAndFadeTheVolume) {
  std::string content = makeScreenContent();
  startEnding(content, {});
  runEnding();
  ASSERT_EQ(flips.size(), 835u);
  EXPECT_EQ(flipsOf(endingFrame), 835);
  for (int32_t page = 0; page < 5; page++) {
    size_t first = 167 * static_cast<size_t>(page) + 1;
    SCOPED_TRACE("page " + std::to_string(page));
    for (size_t n = first; n < first + 167; n++)
      ASSERT_EQ(flips[n - 1].samples, pageLines[page]) << "flip " << n;
    // In 50 flips, held 67, out 50.
    const std::array<std::pair<size_t, int32_t>, 6> strengths = {
        {{0, 0}, {49, 49}, {50, 49}, {116, 49}, {117, 50}, {166, 1}}};
    for (auto [offset, strength] : strengths)
      EXPECT_EQ(fadeStrength(flips[first - 1 + offset]), strength) << "flip " << first + offset;
  }
  // Pan +10 a flip on page 0, -10 on pages 1 and 2, +10 on page 3; then the volume falls.
  const struct {
    size_t flip;
    int32_t pan, volume;
  } sound[] = {{1, 10, 0},      {167, 1670, 0}, {168, 1660, 0}, {334, 0, 0},     {501, -1670, 0},
               {502, -1660, 0}, {668, 0, 0},    {669, 0, -10},  {834, 0, -1660}, {835, 0, 0}};
  for (const auto& s : sound) {
    EXPECT_EQ(flips[s.flip - 1].pan, s.pan) << "flip " << s.flip;
    EXPECT_EQ(flips[s.flip - 1].volume, s.volume) << "flip " << s.flip;
  }
  // Heard: the right channel louder late on page 0, the left late on page 2, and page 4
  // fading out.
  EXPECT_GT(channelLevel(120, 167, 1), 2 * channelLevel(120, 167, 0));
  EXPECT_GT(channelLevel(450, 501, 0), 2 * channelLevel(450, 501, 1));
  EXPECT_GT(channelLevel(670, 700, 0), 3 * channelLevel(800, 834, 0));
  EXPECT_GT(channelLevel(800, 834, 0), 0);
}

TEST(Ending, SpaceHeldFromTheStartShowsOnlyTheLastPage) {
  std::string content = makeScreenContent();
  startEnding(content, {{0, keySpace, true}});
  runEnding();
  ASSERT_EQ(flips.size(), 167u);
  EXPECT_EQ(flips[0].samples, pageLines[0]) << "the first flip still draws page 0";
  EXPECT_EQ(fadeStrength(flips[0]), 0);
  EXPECT_EQ(flips[0].pan, 10);
  for (size_t n = 2; n <= 166; n++) {
    ASSERT_EQ(flips[n - 1].samples, pageLines[4]) << "flip " << n;
    ASSERT_EQ(flips[n - 1].volume, -10 * static_cast<int32_t>(n - 1)) << "flip " << n;
    ASSERT_EQ(flips[n - 1].pan, 10) << "flip " << n;
  }
  EXPECT_EQ(flips.back().volume, 0);
  EXPECT_EQ(flips.back().pan, 0);
}

// A later showing keeps the pan value but turns the volume down from full again; Space held in
// the final frame starts it on the last page.
TEST(Ending, LaterShowingsCarryThePanAndStartTheVolumeFromFull) {
  std::string content = makeScreenContent();
  startEnding(content, {{0, keySpace, true}});
  runEnding();
  ASSERT_EQ(flips.size(), 167u);
  releaseSlot(surfaceSlotB);
  releaseSlot(soundSlotA);

  // Space still down in the final frame: the next showing opens on page 4.
  clearFlips();
  scheduleKeys({{1, keySpace, false}});
  goToScene(SceneId::enterEnding);
  runEnding();
  ASSERT_EQ(flips.size(), 167u);
  EXPECT_EQ(flips[0].samples, pageLines[4]);
  EXPECT_EQ(flips[0].volume, -10);
  EXPECT_EQ(flips[0].pan, 0);
  releaseSlot(surfaceSlotB);
  releaseSlot(soundSlotA);

  // A full showing after that: page 0 pans on from the value the last showing left (10).
  clearFlips();
  goToScene(SceneId::enterEnding);
  runEnding();
  ASSERT_EQ(flips.size(), 835u);
  EXPECT_EQ(flips[0].pan, 20);
  EXPECT_EQ(flips[668].volume, -10);
}

TEST(Ending, TearDownReloadsTheFirstStageAndReturnsToTheTeamLogo) {
  std::string content = makeScreenContent();
  startEnding(content, {{0, keySpace, true}});
  runEnding();
  EXPECT_NE(surfaceSlotB, nullptr);
  EXPECT_NE(soundSlotA, nullptr);
  stageIndex = 3;
  leaveEnding();
  EXPECT_EQ(stageIndex, 0);
  EXPECT_EQ(surfaceSlotB, nullptr);
  EXPECT_EQ(soundSlotA, nullptr);
  EXPECT_EQ(currentScene, enterTeamLogo);
}

}  // namespace
